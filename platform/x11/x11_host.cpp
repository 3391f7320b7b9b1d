// Drawing in a window a screen saver host made for us, or in an ordinary
// window of our own. The surface takes the window's size and visual; the
// picture is what the host's helper program gives its savers, else the
// desktop the host grabbed for them (a pixmap named by a property of the
// window, scaled to the window when it is the whole desktop) or, without
// one, what the window shows now. Our own window shows the desktop scaled.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/user.h"
#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

std::string WindowName(Window window) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(window));
    return hex;
}

struct Source {
    Drawable drawable;
    int width, height;
};

// The pixmap the host left on the window, when it has one in the window's depth.
Source ScreenshotPixmap() {
    Atom name = XInternAtom(g_x11.display, "_SCREENSAVER_SCREENSHOT", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    TrapErrors();
    int status = XGetWindowProperty(g_x11.display, g_x11.host, name, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                                    &after, &data);
    bool failed = UntrapErrors() || status != Success;
    Pixmap pixmap = None;
    if (!failed && data && type == XA_PIXMAP && format == 32 && count == 1)
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    if (!pixmap) return {None, 0, 0};

    Window root;
    int x, y;
    unsigned width, height, border, depth;
    TrapErrors();
    Status known = XGetGeometry(g_x11.display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    if (UntrapErrors() || !known || static_cast<int>(depth) != g_x11.depth) return {None, 0, 0};
    return {pixmap, static_cast<int>(width), static_cast<int>(height)};
}

bool CaptureFrom(Source source, std::string* why) {
    g_x11.source = source.drawable;
    g_x11.sourceWidth = source.width;
    g_x11.sourceHeight = source.height;
    return CaptureScreen(why);
}

void NameOwnWindow(Window window) {
    XStoreName(g_x11.display, window, "Zellvane");
    XClassHint hint{const_cast<char*>("zellvane"), const_cast<char*>("Zellvane")};
    XSetClassHint(g_x11.display, window, &hint);
    Atom closing = XInternAtom(g_x11.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(g_x11.display, window, &closing, 1);
}

// -geometry's -X and -Y, as X programs read them: the distance from the
// screen's right (bottom) edge to the window's, the gravity telling the
// window manager which corner to keep there.
void PlaceOwnWindow(const StartRequest& request, int* x, int* y, int* gravity) {
    *x = request.windowX;
    *y = request.windowY;
    if (request.windowXFromRight) *x = DisplayWidth(g_x11.display, g_x11.screen) - request.windowWidth - *x;
    if (request.windowYFromBottom) *y = DisplayHeight(g_x11.display, g_x11.screen) - request.windowHeight - *y;
    static constexpr int kGravity[2][2] = {{NorthWestGravity, NorthEastGravity}, {SouthWestGravity, SouthEastGravity}};
    *gravity = kGravity[request.windowYFromBottom][request.windowXFromRight];
}

// The run's picture is taken at one size: the window keeps it.
void FixSize(Window window, const StartRequest& request, int x, int y, int gravity) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | PSize | PMinSize | PMaxSize | USPosition | USSize | PWinGravity;
    hints->x = x;
    hints->y = y;
    hints->win_gravity = gravity;
    hints->width = hints->min_width = hints->max_width = request.windowWidth;
    hints->height = hints->min_height = hints->max_height = request.windowHeight;
    XSetWMNormalHints(g_x11.display, window, hints);
    XFree(hints);
}

// A host's window larger than the screen is seen only as far as the screen
// goes: the saver works on that part, from the corner where hosts place it,
// not on pixels nobody sees (nor with their memory).
int VisibleSide(int side, int screenSide) { return std::min(side, screenSide); }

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
    g_x11.width = VisibleSide(a.width, WidthOfScreen(a.screen));
    g_x11.height = VisibleSide(a.height, HeightOfScreen(a.screen));
    g_x11.host = window;
    g_x11.source = window;
    return true;
}

// Our own window: an ordinary top-level window, framed and placed by the
// window manager, showing the whole desktop scaled to it.
bool OpenOwnWindow(const StartRequest& request, std::string* why) {
    if (request.windowWidth <= 0 || request.windowHeight <= 0) {
        *why = "the window has no size; the saver cannot start";
        return false;
    }
    int x = 0, y = 0, gravity = 0;
    PlaceOwnWindow(request, &x, &y, &gravity);
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.border_pixel = 0;
    Window window = XCreateWindow(g_x11.display, g_x11.root, x, y, static_cast<unsigned>(request.windowWidth),
                                  static_cast<unsigned>(request.windowHeight), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixmap | CWBorderPixel, &a);
    NameOwnWindow(window);
    FixSize(window, request, x, y, gravity);
    g_x11.host = window;
    g_x11.ownWindow = true;
    g_x11.width = request.windowWidth;
    g_x11.height = request.windowHeight;
    return true;
}

void CloseOwnWindow() {
    if (!g_x11.ownWindow) return;
    XDestroyWindow(g_x11.display, g_x11.host);
    g_x11.host = 0;
    g_x11.ownWindow = false;
}

// A host's window that takes a new size needs a picture of that size: the
// run ends and the host program starts it again. Our own window keeps its
// size (the window manager was asked to keep it).
void HostWindowResized(int width, int height) {
    width = VisibleSide(width, DisplayWidth(g_x11.display, g_x11.screen));
    height = VisibleSide(height, DisplayHeight(g_x11.display, g_x11.screen));
    if (!g_x11.host || g_x11.ownWindow || (width == g_x11.width && height == g_x11.height)) return;
    AskForNewRun(true);
    if (HWND window = ShownWindow()) PostMessage(window, WM_CLOSE, 0, 0);
}

bool IsCloseRequest(const XClientMessageEvent& e) {
    return g_x11.ownWindow && e.message_type == XInternAtom(g_x11.display, "WM_PROTOCOLS", False) && e.format == 32 &&
           static_cast<Atom>(e.data.l[0]) == XInternAtom(g_x11.display, "WM_DELETE_WINDOW", False);
}

// The helper's picture first; a helper that fails leaves colour bars, as
// it alone knows whether the desktop may be shown. Without one, the host's
// screenshot, then the window's own contents (which cannot be read while the
// window is unmapped or partly off the screen); failing all the saver starts
// on black rather than not at all. Our own window shows the desktop.
bool TakeHostPicture(std::string* why) {
    if (g_x11.ownWindow) {
        return CaptureFrom(
            {g_x11.root, DisplayWidth(g_x11.display, g_x11.screen), DisplayHeight(g_x11.display, g_x11.screen)}, why);
    }
    Pixmap helped = None;
    HelperOutcome outcome = PictureFromHelper(&helped);
    if (outcome == HELPER_PICTURE) {
        bool got = CaptureFrom({helped, g_x11.width, g_x11.height}, why);
        XFreePixmap(g_x11.display, helped);
        if (got) return true;
    }
    if (outcome != HELPER_ABSENT) {
        if (!CaptureFrom({None, 0, 0}, why)) return false;
        PaintColorBars(X11Screen());
        return true;
    }
    Source shot = ScreenshotPixmap();
    if (shot.drawable && CaptureFrom(shot, why)) return true;
    if (CaptureFrom({g_x11.host, 0, 0}, why)) return true;
    Notice("cannot read the picture in window " + WindowName(g_x11.host) + "; starting from black");
    return CaptureFrom({None, 0, 0}, why);
}
