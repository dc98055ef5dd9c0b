/* A stand-in for the client in installer tests: it says which installed
 * version it is, read from the VERSION file its installation holds. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(void) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 32);
    if (n <= 0) {
        return 1;
    }
    path[n] = '\0';
    char *slash = strrchr(path, '/');
    if (slash == NULL) {
        return 1;
    }
    strcpy(slash, "/../VERSION");
    FILE *file = fopen(path, "r");
    char version[64] = "";
    if (file == NULL || fgets(version, sizeof version, file) == NULL) {
        return 1;
    }
    fclose(file);
    printf("started %s", version);
    return 0;
}
