/* Records what the screen shows during a start-up: looks at a region of the
 * screen every few milliseconds and writes each look that differs from the
 * one before as a PPM file named by its milliseconds since the tool started,
 * so a series shows every change of the window (a flash, a jump) in order.
 *   screen_series X Y WIDTH HEIGHT EVERY_MS DURATION_MS OUT_DIR   (DISPLAY from the environment)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000LL + t.tv_nsec / 1000000LL;
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: screen_series X Y WIDTH HEIGHT EVERY_MS DURATION_MS OUT_DIR\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const unsigned w = (unsigned)atoi(argv[3]), h = (unsigned)atoi(argv[4]);
    const long every = atol(argv[5]);
    const long long duration = atoll(argv[6]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "screen_series: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    unsigned char* last = calloc((size_t)w * h * 3, 1);
    unsigned char* look = malloc((size_t)w * h * 3);
    const long long start = now_ms();
    const struct timespec pause = {0, every * 1000000L};
    int saved = 0;
    while (now_ms() - start < duration) {
        const long long at = now_ms() - start;
        XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
        if (image) {
            for (unsigned j = 0; j < h; j++) {
                for (unsigned i = 0; i < w; i++) {
                    const unsigned long p = XGetPixel(image, (int)i, (int)j);
                    unsigned char* o = look + ((size_t)j * w + i) * 3;
                    o[0] = (unsigned char)(p >> 16);
                    o[1] = (unsigned char)(p >> 8);
                    o[2] = (unsigned char)p;
                }
            }
            XDestroyImage(image);
            if (saved == 0 || memcmp(look, last, (size_t)w * h * 3) != 0) {
                char name[4096];
                snprintf(name, sizeof name, "%s/%06lld.ppm", argv[7], at);
                FILE* f = fopen(name, "wb");
                if (f) {
                    fprintf(f, "P6\n%u %u\n255\n", w, h);
                    fwrite(look, 1, (size_t)w * h * 3, f);
                    fclose(f);
                }
                memcpy(last, look, (size_t)w * h * 3);
                saved++;
            }
        }
        nanosleep(&pause, NULL);
    }
    printf("%d distinct looks\n", saved);
    free(last);
    free(look);
    XCloseDisplay(display);
    return 0;
}
