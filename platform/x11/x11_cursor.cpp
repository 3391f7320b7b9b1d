// The pointer: where it is, moving it, and hiding it over the saver window
// with a cursor that has no visible pixel.
#include "platform/input_codes.h"
#include "platform/x11/x11_internal.h"

namespace {

bool g_hidden = false;
Cursor g_invisible = 0;
Window g_cursorWindow = 0;
POINT g_lastKnown{0, 0};

Cursor InvisibleCursor() {
    if (g_invisible) return g_invisible;
    static const char kNoBits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(g_x11.display, g_x11.root, kNoBits, 1, 1);
    if (!empty) return 0;
    XColor black{};
    g_invisible = XCreatePixmapCursor(g_x11.display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(g_x11.display, empty);
    return g_invisible;
}

}  // namespace

POINT X11CursorPos() {
    Window rootReturn, child;
    int rootX, rootY, windowX, windowY;
    unsigned mask;
    // False: the pointer is on another screen of the display; keep the last place seen here.
    // In a window of our own its corner is the saver's screen origin.
    Window frame = g_x11.ownWindow ? g_x11.host : g_x11.root;
    if (XQueryPointer(g_x11.display, frame, &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask))
        g_lastKnown = {ClipToScreen(windowX, g_x11.width), ClipToScreen(windowY, g_x11.height)};
    return g_lastKnown;
}

void X11MoveCursor(int x, int y) {
    Window frame = g_x11.ownWindow ? g_x11.host : g_x11.root;
    XWarpPointer(g_x11.display, None, frame, 0, 0, 0, 0, ClipToScreen(x, g_x11.width), ClipToScreen(y, g_x11.height));
    XFlush(g_x11.display);
}

// Called on every mouse move over the window; X is asked only when the state changes.
void X11ShowCursor(bool visible) {
    if (g_hidden == !visible) return;
    g_hidden = !visible;
    ApplyCursor(g_cursorWindow);
}

void ApplyCursor(Window window) {
    g_cursorWindow = window;
    if (!window) return;
    if (g_hidden)
        XDefineCursor(g_x11.display, window, InvisibleCursor());
    else
        XUndefineCursor(g_x11.display, window);
    XFlush(g_x11.display);
}

void FreeCursor() {
    if (g_invisible) XFreeCursor(g_x11.display, g_invisible);
    g_invisible = 0;
    g_cursorWindow = 0;
    g_hidden = false;
}
