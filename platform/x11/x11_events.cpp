// Waiting for the next thing to do: X events and termination signals,
// watched together with poll() for at most the time left to the next timer.
// X input becomes the messages the saver window expects; a signal asks the
// window to close, as a user's key would, so the run ends the usual way.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/ending_signals.h"
#include "platform/input_codes.h"
#include "platform/user.h"
#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>

namespace {

WPARAM MouseKeys(unsigned state) {
    WPARAM keys = 0;
    if (state & Button1Mask) keys |= MK_LBUTTON;
    if (state & Button2Mask) keys |= MK_MBUTTON;
    if (state & Button3Mask) keys |= MK_RBUTTON;
    if (state & ShiftMask) keys |= MK_SHIFT;
    if (state & ControlMask) keys |= MK_CONTROL;
    return keys;
}

void OnKeyPress(HWND window, XKeyEvent& e) {
    KeySym key = XLookupKeysym(&e, 0);
    bool alt = (e.state & Mod1Mask) || IsAltKeysym(static_cast<uint32_t>(key));
    LPARAM lParam = 1 | static_cast<LPARAM>((e.keycode & 0xFF) << 16) | (alt ? kKeyAltDown : 0);
    PostMessage(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VirtualKeyOfKeysym(static_cast<uint32_t>(key)), lParam);
}

// Buttons 1 to 3 are the left, middle and right buttons. Any other (wheel
// turns, side buttons) is a hand on the mouse too and closes the saver like
// the middle button, on whose wheel most of them sit.
void OnButtonPress(HWND window, const XButtonEvent& e) {
    UINT message = e.button == Button1 ? WM_LBUTTONDOWN : e.button == Button3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    PostMessage(window, message, MouseKeys(e.state), PointLParam(e.x, e.y));
}

// Focus gone elsewhere, or our keyboard grab lost, is a deactivation. Focus
// events that only follow the pointer are not.
void OnFocusOut(HWND window, const XFocusChangeEvent& e) {
    if (e.detail == NotifyInferior || e.detail == NotifyPointer || e.detail == NotifyPointerRoot ||
        e.detail == NotifyDetailNone)
        return;
    PostMessage(window, WM_ACTIVATE, 0, 0);
}

void Translate(XEvent& e) {
    if (HandleSelectionEvent(e)) return;
    if (e.type == MappingNotify) {
        XRefreshKeyboardMapping(&e.xmapping);
        return;
    }
    if (e.type == ConfigureNotify && e.xconfigure.window == g_x11.root && g_x11.root != g_x11.host) {
        CoverGrownScreen(static_cast<unsigned>(e.xconfigure.width), static_cast<unsigned>(e.xconfigure.height));
        return;
    }
    HWND window = WindowOf(e.xany.window);
    if (!window) return;
    switch (e.type) {
    case KeyPress: OnKeyPress(window, e.xkey); break;
    case ButtonPress: OnButtonPress(window, e.xbutton); break;
    case MotionNotify:
        PostMessage(window, WM_MOUSEMOVE, MouseKeys(e.xmotion.state), PointLParam(e.xmotion.x, e.xmotion.y));
        break;
    case FocusOut: OnFocusOut(window, e.xfocus); break;
    case Expose: PaintExposure(e.xexpose); break;
    case VisibilityNotify:
        if (e.xvisibility.state != VisibilityUnobscured) KeepOnTop(e.xany.window);
        break;
    // Only a host's window can go while we draw in it: nothing is left to draw on.
    case DestroyNotify:
        AskForNewRun(false);
        PostMessage(window, WM_CLOSE, 0, 0);
        break;
    case ConfigureNotify: HostWindowResized(e.xconfigure.width, e.xconfigure.height); break;
    // The window manager's close of our own window.
    case ClientMessage:
        if (IsCloseRequest(e.xclient)) PostMessage(window, WM_CLOSE, 0, 0);
        break;
    default: break;
    }
}

// Only the last of several queued moves matters: the mouse rule reads where
// the cursor is, not how it got there.
bool AnotherMoveQueued() {
    if (XEventsQueued(g_x11.display, QueuedAlready) == 0) return false;
    XEvent next;
    XPeekEvent(g_x11.display, &next);
    return next.type == MotionNotify;
}

void TranslatePendingEvents() {
    while (XPending(g_x11.display)) {
        XEvent e;
        XNextEvent(g_x11.display, &e);
        if (e.type == MotionNotify && AnotherMoveQueued()) continue;
        Translate(e);
    }
}

void TakeSignals() {
    TakeEndingSignal();
    AskForNewRun(false);
    if (HWND window = ShownWindow())
        PostMessage(window, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

}  // namespace

// Ten times a second this is all the saver does between ticks, so it asks
// the kernel no more than it must.
bool X11WaitEvents(int32_t timeoutMs) {
    bool events = XEventsQueued(g_x11.display, QueuedAfterFlush) > 0;
    if (!events && !EndingSignalSeen()) {
        pollfd watched[2] = {{ConnectionNumber(g_x11.display), POLLIN, 0}, {EndingSignalFd(), POLLIN, 0}};
        events = poll(watched, 2, timeoutMs < 0 ? -1 : timeoutMs) > 0 && watched[0].revents != 0;
    }
    if (EndingSignalSeen()) TakeSignals();
    if (events) TranslatePendingEvents();
    return true;
}
