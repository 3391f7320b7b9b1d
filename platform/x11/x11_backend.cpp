// The X11 backend exists so that the saver runs on a real Linux desktop: it
// freezes the picture of the screen, shows it in a topmost window that only
// the saver's pixels change, and turns X input into the messages the saver's
// window procedure expects. The headless backend does the same in memory.
#include "platform/x11/x11.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/x11/dialogs.h"
#include "platform/x11/x11_internal.h"

#include <X11/extensions/XShm.h>

X11Display g_x11{};

namespace {

// The saver's 16-bit coordinates reach this far.
constexpr int kMaxScreenSide = 32767;

// Stands for the saver that already runs on the display; it belongs to
// another process and is only ever tested against null.
const HINSTANCE kOtherInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1));

char g_why[256];
bool g_errorSeen = false;

const PlatformBackend g_x11Backend = {
    "x11", X11Screen, X11Present, X11ShowWindow, X11HideWindow, X11WaitEvents, X11Now, X11CursorPos,
    X11MoveCursor, X11ShowCursor,
    // Dialogs: FLTK windows built from the templates.
    RunFltkDialog, EndFltkDialog, FltkSendDlgItemMessage,
    // The dialog of "/c" opens over whichever window is active on the display.
    [] { return true; },
};

// A failed request (a shared segment the server cannot attach, a window
// gone) is noted and the saver goes on; Xlib's default would exit(1).
int OnXError(Display*, XErrorEvent*) {
    g_errorSeen = true;
    return 0;
}

// The server went away: nothing can be shown or closed any more, so the
// program ends here, as a saver that finished. Xlib must not get control back.
[[noreturn]] int OnIOError(Display*) {
    static const char kLost[] = "zellvane: lost the connection to the X display; the saver stopped\n";
    ssize_t ignored = write(STDERR_FILENO, kLost, sizeof kLost - 1);
    (void)ignored;
    _exit(0);
}

bool OpenDisplay(bool saverMode, const char** why) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);
        if (!name || !*name) name = "(DISPLAY is not set)";
        std::snprintf(g_why, sizeof g_why, "cannot open the X display %s; %s", name,
                      saverMode ? "the saver cannot start" : "the configuration dialog cannot be shown");
        *why = g_why;
        return false;
    }
    int screen = DefaultScreen(display);
    g_x11 = {display, screen, RootWindow(display, screen), DefaultVisual(display, screen),
             DefaultDepth(display, screen), DisplayWidth(display, screen), DisplayHeight(display, screen), false,
             0, RootWindow(display, screen)};
    return true;
}

// A picture we cannot address or cannot read back as colours is refused
// before anything appears.
bool ScreenFits(const char** why) {
    if (g_x11.width > kMaxScreenSide || g_x11.height > kMaxScreenSide) {
        std::snprintf(g_why, sizeof g_why,
                      "the screen is %dx%d pixels, more than the %d a side that the saver's 16-bit "
                      "coordinates reach; the saver cannot start",
                      g_x11.width, g_x11.height, kMaxScreenSide);
        *why = g_why;
        return false;
    }
    if (g_x11.visual->c_class != TrueColor) {
        *why = "the display does not show true colour (its default visual is not TrueColor); the saver cannot start";
        return false;
    }
    return true;
}

void CloseDisplay() {
    if (g_x11.display) XCloseDisplay(g_x11.display);
    g_x11 = {};
}

}  // namespace

DWORD X11Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

void TrapErrors() {
    XSync(g_x11.display, False);
    g_errorSeen = false;
}

bool UntrapErrors() {
    XSync(g_x11.display, False);
    bool seen = g_errorSeen;
    g_errorSeen = false;
    return seen;
}

namespace {

// In a host's window every saver the host starts runs (one per monitor, a
// preview beside the real one), so no display-wide claim is made there.
bool StartInHostWindow(const X11HostWindow& host, const char** why) {
    if (!UseHostWindow(host, why) || !ScreenFits(why)) {
        CloseDisplay();
        return false;
    }
    prctl(PR_SET_DUMPABLE, 0);
    if (!InstallSignalHandlers()) {
        *why = "cannot watch for signals; the saver cannot start";
        StopX11Backend();
        return false;
    }
    SetPixelFormat(g_x11.visual);
    g_x11.shm = XShmQueryExtension(g_x11.display);
    if (!TakeHostPicture(why)) {
        StopX11Backend();
        return false;
    }
    return true;
}

}  // namespace

bool StartX11Backend(bool saverMode, HINSTANCE* previousInstance, const char** why, const X11HostWindow* host) {
    *previousInstance = nullptr;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
    if (!OpenDisplay(saverMode, why)) return false;
    InstallBackend(&g_x11Backend);
    if (!saverMode) return true;
    if (host) return StartInHostWindow(*host, why);

    if (!ScreenFits(why)) {
        CloseDisplay();
        return false;
    }
    // A core file would hold the picture of the user's desktop.
    prctl(PR_SET_DUMPABLE, 0);
    bool other = false;
    if (!ClaimSaverSelection(&other)) {
        *why = "cannot claim the display for the saver; the saver cannot start";
        CloseDisplay();
        return false;
    }
    if (other) {
        *previousInstance = kOtherInstance;
        return true;
    }
    if (!InstallSignalHandlers()) {
        *why = "cannot watch for signals; the saver cannot start";
        StopX11Backend();
        return false;
    }
    SetPixelFormat(g_x11.visual);
    g_x11.shm = XShmQueryExtension(g_x11.display);
    if (!CaptureScreen(why)) {
        StopX11Backend();
        return false;
    }
    return true;
}

void StopX11Backend() {
    if (!g_x11.display) return;
    HideAllWindows();
    FreeCursor();
    FreeScreen();
    ReleaseSaverSelection();
    RemoveSignalHandlers();
    CloseDisplay();
}
