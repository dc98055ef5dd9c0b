/* Waits until a pixel of the screen shows a page's dark background (neither
 * the bare root's black nor an unpainted view's white) and prints the moment,
 * in nanoseconds of CLOCK_REALTIME, so that a start-up can be timed to within
 * a few milliseconds (a screenshot tool takes a tenth of a second a look).
 *   paint_probe X Y TIMEOUT_MS        (DISPLAY from the environment)
 * Exits 1 when the pixel does not change in time. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ns(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: paint_probe X Y TIMEOUT_MS\n");
        return 2;
    }
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    const long long deadline = now_ns(CLOCK_MONOTONIC) + atoll(argv[3]) * 1000000LL;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "paint_probe: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const struct timespec pause = {0, 2 * 1000000L};
    while (now_ns(CLOCK_MONOTONIC) < deadline) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            const unsigned sum = ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
            if (sum > 30 && sum < 700) {
                printf("%lld\n", now_ns(CLOCK_REALTIME));
                XCloseDisplay(display);
                return 0;
            }
        }
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(display);
    return 1;
}
