// Watches the display for the first window mapped over the whole screen and
// reads the screen from the moment the map is known, as often as it can for
// a while: the window's first frames. Prints the most pixels that were black
// in any of them. "watching" on stdout says the watch is set.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr long kWatchMs = 400;

long CountBlack(XImage* image, int width, int height) {
    long black = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) black += (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
    return black;
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window root = DefaultRootWindow(display);
    int width = DisplayWidth(display, DefaultScreen(display));
    int height = DisplayHeight(display, DefaultScreen(display));
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::puts("watching");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) continue;
        // The screen first, then whether the window was the one looked for.
        XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
        Window ignored;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        bool whole = XGetGeometry(display, event.xmap.window, &ignored, &x, &y, &w, &h, &border, &depth) && x <= 0 &&
                     y <= 0 && static_cast<int>(w) >= width && static_cast<int>(h) >= height;
        if (!image || !whole) {
            if (image) XDestroyImage(image);
            continue;
        }
        // Then the frames that follow for a while, as fast as they can be read.
        long most = 0;
        timespec start{}, now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (long elapsedMs = 0; elapsedMs < kWatchMs;) {
            most = std::max(most, CountBlack(image, width, height));
            XDestroyImage(image);
            image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
            if (!image) return 1;
            clock_gettime(CLOCK_MONOTONIC, &now);
            elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        }
        XDestroyImage(image);
        std::printf("%ld\n", most);
        XCloseDisplay(display);
        return 0;
    }
}
