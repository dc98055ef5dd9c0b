/* A stand-in for the client in installer tests: it says which installed
 * version it is, read from the VERSION file its installation holds, and marks
 * its start good as the client does once its interface has loaded (removing
 * the launcher's note). Built with FAKE_CLIENT_BROKEN it answers --version
 * but ends at once, like a build that cannot show its interface. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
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
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        printf("Kelvaro %s", version);
        return 0;
    }
#ifdef FAKE_CLIENT_BROKEN
    return 1;
#else
    strcpy(slash, "/../../../launches/pending");
    remove(path);
    printf("started %s", version);
    /* Started without a terminal, it tells the tests through this file. */
    const char *log = getenv("FAKE_CLIENT_LOG");
    FILE *out = log != NULL ? fopen(log, "a") : NULL;
    if (out != NULL) {
        fprintf(out, "started %s", version);
        fclose(out);
    }
    return 0;
#endif
}
