// Plays a screen saver host for the e2e tests: makes a window for a saver to
// draw in, prints its id and waits to be killed.
//   host_window WxH+X+Y            the window shows a picture of its own
//   host_window WxH+X+Y screenshot the window is grey; the picture is a pixmap
//                                  named by the window's _SCREENSAVER_SCREENSHOT
//   host_window WxH+X+Y desktop    the same, the pixmap as large as the screen
//                                  (as a settings program's preview has it)
//   host_window close ID           asks the window manager's way that window ID close
// The picture: red follows x, green follows y, blue is 0.6 (0.3 in the pixmap).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

unsigned long Scaled(unsigned value, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long top = mask >> shift;
    return ((static_cast<unsigned long>(value) * top / 255) << shift) & mask;
}

unsigned long Pixel(const Visual* v, unsigned r, unsigned g, unsigned b) {
    return Scaled(r, v->red_mask) | Scaled(g, v->green_mask) | Scaled(b, v->blue_mask);
}

void Paint(Display* d, Drawable target, GC gc, Visual* visual, int depth, int w, int h, unsigned blue) {
    XImage* image = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 32, 0);
    std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h));
    image->data = data.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            XPutPixel(
                image, x, y,
                Pixel(visual, static_cast<unsigned>(25 + 205 * x / w), static_cast<unsigned>(25 + 205 * y / h), blue));
    XPutImage(d, target, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace

// WM_DELETE_WINDOW, as a window manager sends it when the user closes a window.
int AskToClose(const char* id) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(id, nullptr, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return AskToClose(argv[2]);
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    if (argc < 2 || !(XParseGeometry(argv[1], &x, &y, &w, &h) & WidthValue) || !w || !h) {
        std::fputs("usage: host_window WxH+X+Y [screenshot]\n", stderr);
        return 2;
    }
    bool desktop = argc > 2 && std::strcmp(argv[2], "desktop") == 0;
    bool screenshot = desktop || (argc > 2 && std::strcmp(argv[2], "screenshot") == 0);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    int depth = DefaultDepth(d, screen);
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.override_redirect = True;
    a.event_mask = ExposureMask | StructureNotifyMask;
    Window window = XCreateWindow(d, RootWindow(d, screen), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
    GC gc = XCreateGC(d, window, 0, nullptr);
    if (screenshot) {
        unsigned pw = desktop ? static_cast<unsigned>(DisplayWidth(d, screen)) : w;
        unsigned ph = desktop ? static_cast<unsigned>(DisplayHeight(d, screen)) : h;
        Pixmap shot = XCreatePixmap(d, window, pw, ph, static_cast<unsigned>(depth));
        Paint(d, shot, gc, visual, depth, static_cast<int>(pw), static_cast<int>(ph), 77);
        unsigned long id = shot;
        XChangeProperty(d, window, XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False), XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&id), 1);
    }
    XMapWindow(d, window);
    for (XEvent e; XNextEvent(d, &e), e.type != Expose;) {}
    if (screenshot) {
        XSetForeground(d, gc, Pixel(visual, 128, 128, 128));
        XFillRectangle(d, window, gc, 0, 0, w, h);
    } else {
        Paint(d, window, gc, visual, depth, static_cast<int>(w), static_cast<int>(h), 153);
    }
    XSync(d, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    // The saver draws from now on; the host leaves the window alone.
    for (XEvent e;;) XNextEvent(d, &e);
}
