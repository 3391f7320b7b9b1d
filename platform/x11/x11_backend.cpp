// The X11 backend exists so that the saver runs on a real Linux desktop: it
// freezes the picture of the screen, shows it in a topmost window that only
// the saver's pixels change, and turns X input into the messages the saver's
// window procedure expects. The headless backend does the same in memory.
#include "platform/x11/x11.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/x11/x11_internal.h"

#include <X11/extensions/XShm.h>

X11Display g_x11{};

namespace {

// The saver's 16-bit coordinates reach this far.
constexpr int kMaxScreenSide = 32767;

bool g_errorSeen = false;

// A failed request (a shared segment the server cannot attach, a window
// gone) is noted and the saver goes on; Xlib's default would exit(1).
int OnXError(Display*, XErrorEvent*) {
    g_errorSeen = true;
    return 0;
}

// The server went away: nothing can be shown or closed any more, so the
// program ends here with the exit code of the mode that ran. Xlib must not
// get control back.
[[noreturn]] int OnIOError(Display*) {
    static const char kSaverLost[] = "zellvane: lost the connection to the X display; the saver stopped\n";
    static const char kDialogLost[] =
        "zellvane: lost the connection to the X display; the configuration dialog closed\n";
    bool saver = g_x11.saverMode;
    const char* text = saver ? kSaverLost : kDialogLost;
    size_t size = saver ? sizeof kSaverLost - 1 : sizeof kDialogLost - 1;
    ssize_t ignored = write(STDERR_FILENO, text, size);
    (void)ignored;
    _exit(saver ? 0 : 1);
}

const char* WhatCannotGoOn(bool saverMode) {
    return saverMode ? "the saver cannot start" : "the configuration dialog cannot be shown";
}

bool OpenDisplay(bool saverMode, std::string* why) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);
        if (!name || !*name) name = "(DISPLAY is not set)";
        *why = std::string("cannot open the X display ") + name + "; " + WhatCannotGoOn(saverMode);
        return false;
    }
    int screen = DefaultScreen(display);
    g_x11 = {display,
             screen,
             RootWindow(display, screen),
             DefaultVisual(display, screen),
             DefaultDepth(display, screen),
             DisplayWidth(display, screen),
             DisplayHeight(display, screen),
             false,
             0,
             RootWindow(display, screen),
             saverMode,
             0,
             0,
             false};
    return true;
}

// A picture we cannot address or cannot read back as colours is refused
// before anything appears.
bool ScreenFits(std::string* why) {
    if (g_x11.width > kMaxScreenSide || g_x11.height > kMaxScreenSide) {
        *why = "the screen is " + std::to_string(g_x11.width) + "x" + std::to_string(g_x11.height) +
               " pixels, more than the " + std::to_string(kMaxScreenSide) +
               " a side that the saver's 16-bit coordinates reach; the saver cannot start";
        return false;
    }
    if (g_x11.visual->c_class != TrueColor) {
        *why = "the display does not show true colour (its default visual is not TrueColor); the saver cannot start";
        return false;
    }
    return true;
}

void CloseDisplay() {
    CloseDialogs();
    if (g_x11.display) XCloseDisplay(g_x11.display);
    g_x11 = {};
}

void Stop() {
    if (!g_x11.display) return;
    HideAllWindows();
    CloseOwnWindow();
    FreeCursor();
    FreeScreen();
    ReleaseSaverSelection();
    UnwatchEndingSignals();
    CloseDisplay();
}

// Signals, the pixel format and the picture: what a saver run needs once it
// knows where it draws.
StartAnswer TakePicture(bool fromHost, std::string* why) {
    // A core file would hold the picture of the user's desktop.
    prctl(PR_SET_DUMPABLE, 0);
    if (!WatchEndingSignals()) {
        *why = "cannot watch for signals; the saver cannot start";
        Stop();
        return START_FAILED;
    }
    SetPixelFormat(g_x11.visual);
    g_x11.shm = XShmQueryExtension(g_x11.display);
    if (!(fromHost ? TakeHostPicture(why) : CaptureScreen(why))) {
        Stop();
        return START_FAILED;
    }
    return START_READY;
}

// In a host's window every saver the host starts runs (one per monitor, a
// preview beside the real one), so no display-wide claim is made there.
StartAnswer StartInHostWindow(const StartRequest& request, std::string* why) {
    if (!UseHostWindow(request, why) || !ScreenFits(why)) {
        CloseDisplay();
        return START_FAILED;
    }
    return TakePicture(true, why);
}

// An ordinary window of our own is no screen saver either: no claim.
StartAnswer StartInOwnWindow(const StartRequest& request, std::string* why) {
    if (!ScreenFits(why) || !OpenOwnWindow(request, why)) {
        CloseDisplay();
        return START_FAILED;
    }
    return TakePicture(true, why);
}

StartAnswer StartSaver(std::string* why) {
    if (!ScreenFits(why)) {
        CloseDisplay();
        return START_FAILED;
    }
    bool other = false;
    if (!ClaimSaverSelection(&other)) {
        *why = "cannot claim the display for the saver; the saver cannot start";
        CloseDisplay();
        return START_FAILED;
    }
    if (other) return START_OTHER_SAVER;
    return TakePicture(false, why);
}

// Wherever an X server is named; the default while no other backend is wanted.
bool Wanted(const StartRequest&) { return true; }

StartAnswer Start(const StartRequest& request, std::string* why) {
    if (!OpenDisplay(request.saverMode, why)) return START_FAILED;
    InstallBackend(&g_x11Backend);
    // The dialogs share the connection; FLTK sets handlers of its own on
    // it, so ours are set after.
    if (!request.saverMode && !OpenDialogs(g_x11.display, why)) {
        *why += "; the configuration dialog cannot be shown";
        CloseDisplay();
        return START_FAILED;
    }
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
    if (!request.saverMode) return START_READY;
    ShowRate(request.showRate);
    if (request.ownWindow) return StartInOwnWindow(request, why);
    if (request.inHostWindow) return StartInHostWindow(request, why);
    return StartSaver(why);
}

// The dialog of "/c" opens over whichever window is active on the display.
bool OtherActiveWindow() { return true; }

}  // namespace

const PlatformBackend g_x11Backend = {
    .name = "x11",
    .userHelp =
        "an X server (also XWayland): the default but for the saver under WAYLAND_DISPLAY, "
        "and always the configuration dialog's",
    .Wanted = Wanted,
    .Start = Start,
    .Stop = Stop,
    .Screen = X11Screen,
    .Present = X11Present,
    .ShowWindow = X11ShowWindow,
    .HideWindow = X11HideWindow,
    .WaitEvents = X11WaitEvents,
    .CursorPos = X11CursorPos,
    .MoveCursor = X11MoveCursor,
    .ShowCursor = X11ShowCursor,
    // Dialogs: FLTK windows built from the templates, in a module of their own.
    .RunDialog = X11RunDialog,
    .EndDialog = X11EndDialog,
    .SendDlgItemMessage = X11SendDlgItemMessage,
    .OtherActiveWindow = OtherActiveWindow,
};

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
