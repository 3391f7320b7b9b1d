// Drawing in a window a screen saver host made for us. The surface takes the
// window's size and visual; the picture is the desktop the host grabbed for
// its savers (a pixmap named by a property of the window) or, without one,
// what the window shows now.
#include <cstdio>
#include <string>

#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>

namespace {

std::string WindowName(Window window) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(window));
    return hex;
}

// The pixmap the host left on the window, when it has one that covers the
// window in the window's depth.
Pixmap ScreenshotPixmap() {
    Atom name = XInternAtom(g_x11.display, "_SCREENSAVER_SCREENSHOT", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    TrapErrors();
    int status = XGetWindowProperty(g_x11.display, g_x11.host, name, 0, 1, False, XA_PIXMAP, &type, &format,
                                    &count, &after, &data);
    bool failed = UntrapErrors() || status != Success;
    Pixmap pixmap = None;
    if (!failed && data && type == XA_PIXMAP && format == 32 && count == 1)
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    if (!pixmap) return None;

    Window root;
    int x, y;
    unsigned width, height, border, depth;
    TrapErrors();
    Status known = XGetGeometry(g_x11.display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    if (UntrapErrors() || !known) return None;
    bool fits = static_cast<int>(width) >= g_x11.width && static_cast<int>(height) >= g_x11.height &&
                static_cast<int>(depth) == g_x11.depth;
    return fits ? pixmap : None;
}

}  // namespace

bool UseHostWindow(const StartRequest& request, std::string* why) {
    Window window = request.hostRoot ? g_x11.root : static_cast<Window>(request.hostWindow);
    XWindowAttributes a{};
    TrapErrors();
    Status got = window ? XGetWindowAttributes(g_x11.display, window, &a) : 0;
    if (UntrapErrors() || !got) {
        *why = "there is no window " + WindowName(window) + " on the display; the saver cannot start";
        return false;
    }
    if (a.c_class != InputOutput) {
        *why = "window " + WindowName(window) + " cannot be drawn in; the saver cannot start";
        return false;
    }
    g_x11.screen = XScreenNumberOfScreen(a.screen);
    g_x11.root = a.root;
    g_x11.visual = a.visual;
    g_x11.depth = a.depth;
    g_x11.width = a.width;
    g_x11.height = a.height;
    g_x11.host = window;
    g_x11.source = window;
    return true;
}

// The host's picture first, then the window's own contents (which cannot be
// read while the window is unmapped or partly off the screen); failing both
// the saver starts on black rather than not at all.
bool TakeHostPicture(std::string* why) {
    if (Pixmap shot = ScreenshotPixmap()) {
        g_x11.source = shot;
        if (CaptureScreen(why)) return true;
    }
    g_x11.source = g_x11.host;
    if (CaptureScreen(why)) return true;
    Notice("cannot read the picture in window " + WindowName(g_x11.host) + "; starting from black");
    g_x11.source = None;
    return CaptureScreen(why);
}
