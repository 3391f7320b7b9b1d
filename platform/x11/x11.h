// The real display: the saver on an X server. Capture, window, input, clock
// and the first-instance check live behind these two calls; nothing of X is
// seen above platform/.
#pragma once
#include "platform/types.h"

// Opens the display and installs the X11 backend. In saver mode it also
// claims the display for this saver (*previousInstance is set when another
// saver already runs there) and, when it is the first, takes the picture of
// the screen. False, with a reason in *why, when the program cannot go on.
bool StartX11Backend(bool saverMode, HINSTANCE* previousInstance, const char** why);

// Gives back the window, grabs, picture and connection.
void StopX11Backend();
