// The real display: the saver on an X server. Capture, window, input, clock
// and the first-instance check live behind these two calls; nothing of X is
// seen above platform/.
#pragma once
#include "platform/types.h"

// A window another program gave the saver to draw in: a screen saver host
// runs savers in windows of its own, or the root window.
struct X11HostWindow {
    bool root;         // the root window of the default screen
    unsigned long id;  // otherwise this window
};

// Opens the display and installs the X11 backend. In saver mode it also
// claims the display for this saver (*previousInstance is set when another
// saver already runs there) and, when it is the first, takes the picture of
// the screen. With a host window the saver draws in that window instead:
// no claim, no window of its own, no grabs, and the picture is the one the
// host left for it or the window's own. False, with a reason in *why, when
// the program cannot go on.
bool StartX11Backend(bool saverMode, HINSTANCE* previousInstance, const char** why,
                     const X11HostWindow* host = nullptr);

// Gives back the window, grabs, picture and connection.
void StopX11Backend();
