// The saver's one top-level window: override-redirect so no window manager
// frames or moves it, no background so the server never paints over the
// picture, and the keyboard and pointer grabbed so input reaches the saver
// and no other window.
#include <time.h>

#include <algorithm>

#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// Another client may hold a grab for a moment (a menu, a key binding that
// started us): ask again for this long before going on without it.
constexpr DWORD kGrabPatienceMs = 1000;
constexpr long kGrabRetryNs = 20 * 1000 * 1000;

constexpr long kWindowEvents = KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask | FocusChangeMask |
                               VisibilityChangeMask | StructureNotifyMask;
constexpr unsigned kPointerEvents = ButtonPressMask | PointerMotionMask;

HWND g_window = nullptr;
Window g_xwindow = 0;
// Under the saver's window, what the screen grew by since it started.
Window g_cover = 0;
unsigned g_coveredWidth = 0, g_coveredHeight = 0;

void NameWindow(Window window, const char* instance = "zellvane") {
    XStoreName(g_x11.display, window, "Zellvane");
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>("Zellvane")};
    XSetClassHint(g_x11.display, window, &hint);
    // Compositors that honour it show the window directly, without
    // repainting the screen for each tick's pixels.
    long bypass = 1;
    XChangeProperty(g_x11.display, window, XInternAtom(g_x11.display, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&bypass), 1);
}

void GrabInput(Window window) {
    DWORD start = MonotonicMilliseconds();
    bool keyboard = false, pointer = false;
    for (;;) {
        if (!keyboard)
            keyboard =
                XGrabKeyboard(g_x11.display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!pointer)
            pointer = XGrabPointer(g_x11.display, window, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                                   None, CurrentTime) == GrabSuccess;
        if ((keyboard && pointer) || MonotonicMilliseconds() - start >= kGrabPatienceMs) break;
        timespec pause{0, kGrabRetryNs};
        nanosleep(&pause, nullptr);
    }
    if (!keyboard) {
        // The window still takes the focus, so keys reach it unless the holder keeps them.
        XSetInputFocus(g_x11.display, window, RevertToParent, CurrentTime);
        Notice("another program holds the keyboard; keys may not reach the saver");
    }
    if (!pointer) Notice("another program holds the pointer; the mouse may not reach the saver");
}

// A host's window is drawn in as it is: the host keeps the input, the cursor
// and the stacking, and ends the saver with a signal. Only its exposures,
// its size and its end are ours to hear. Our own window also hears a key, a
// click and the window manager's close; a mouse move over it is no reason to
// end.
bool AdoptHostWindow(HWND window, int width, int height) {
    long events = ExposureMask | StructureNotifyMask;
    if (g_x11.ownWindow) events |= KeyPressMask | ButtonPressMask;
    XSelectInput(g_x11.display, g_x11.host, events);
    g_window = window;
    g_xwindow = g_x11.host;
    StartPresenting(g_x11.host);
    if (g_x11.ownWindow)
        XMapRaised(g_x11.display, g_x11.host);
    else
        PaintRect(0, 0, width, height);
    XFlush(g_x11.display);
    return true;
}

}  // namespace

// Every window the saver shows covers the screen; one at a time.
bool X11ShowWindow(HWND window, DWORD, DWORD, int x, int y, int width, int height) {
    if (g_xwindow || width <= 0 || height <= 0) return false;
    if (g_x11.host) return AdoptHostWindow(window, width, height);
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.override_redirect = True;
    a.event_mask = kWindowEvents;
    Window xwindow = XCreateWindow(g_x11.display, g_x11.root, x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWEventMask, &a);
    if (!xwindow) return false;
    g_window = window;
    g_xwindow = xwindow;
    g_coveredWidth = static_cast<unsigned>(x + width);
    g_coveredHeight = static_cast<unsigned>(y + height);
    NameWindow(xwindow);
    ApplyCursor(xwindow);
    StartPresenting(xwindow);
    // The screen may grow while the saver runs (RandR).
    XSelectInput(g_x11.display, g_x11.root, StructureNotifyMask);
    XMapRaised(g_x11.display, xwindow);
    PaintCapturedPicture();
    XFlush(g_x11.display);
    GrabInput(xwindow);
    ConvertPicture();
    XFlush(g_x11.display);
    return true;
}

void X11HideWindow(HWND window) {
    if (!g_xwindow || window != g_window) return;
    if (g_xwindow == g_x11.host) {
        // The window stays the host's; it may already be gone.
        TrapErrors();
        XSelectInput(g_x11.display, g_xwindow, NoEventMask);
        StopPresenting();
        UntrapErrors();
        g_window = nullptr;
        g_xwindow = 0;
        return;
    }
    XUngrabPointer(g_x11.display, CurrentTime);
    XUngrabKeyboard(g_x11.display, CurrentTime);
    XSelectInput(g_x11.display, g_x11.root, NoEventMask);
    StopPresenting();
    ApplyCursor(0);
    if (g_cover) XDestroyWindow(g_x11.display, g_cover);
    g_cover = 0;
    XDestroyWindow(g_x11.display, g_xwindow);
    XFlush(g_x11.display);
    g_window = nullptr;
    g_xwindow = 0;
}

void HideAllWindows() { X11HideWindow(g_window); }

HWND WindowOf(Window window) { return window && window == g_xwindow ? g_window : nullptr; }

// Topmost: whatever comes over the window is put back under it.
void KeepOnTop(Window window) {
    if (window == g_xwindow) XRaiseWindow(g_x11.display, window);
}

// The screen grew while the saver runs (an output added or enabled through
// RandR): the new area is covered at once with the picture it shows as it
// comes, frozen until the saver ends, by a window under the saver's that the
// server paints itself from that picture. The effects stay on the saver's
// own window, whose size and picture are those of the start.
void CoverGrownScreen(unsigned width, unsigned height) {
    if (!g_xwindow || g_xwindow == g_x11.host || (width <= g_coveredWidth && height <= g_coveredHeight)) return;
    width = std::max(width, g_coveredWidth);
    height = std::max(height, g_coveredHeight);
    unsigned depth = static_cast<unsigned>(DefaultDepth(g_x11.display, g_x11.screen));
    Pixmap picture = XCreatePixmap(g_x11.display, g_x11.root, width, height, depth);
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(g_x11.display, picture, GCSubwindowMode, &values);
    XCopyArea(g_x11.display, g_x11.root, picture, gc, 0, 0, width, height, 0, 0);
    XFreeGC(g_x11.display, gc);
    XSetWindowAttributes a{};
    a.background_pixmap = picture;
    a.border_pixel = 0;
    a.override_redirect = True;
    Window cover = XCreateWindow(g_x11.display, g_x11.root, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixmap | CWBorderPixel | CWOverrideRedirect, &a);
    XFreePixmap(g_x11.display, picture);
    NameWindow(cover, "zellvane-cover");
    XMapWindow(g_x11.display, cover);
    XRaiseWindow(g_x11.display, g_xwindow);
    if (g_cover) XDestroyWindow(g_x11.display, g_cover);
    g_cover = cover;
    g_coveredWidth = width;
    g_coveredHeight = height;
    XFlush(g_x11.display);
}

HWND ShownWindow() { return g_window; }
