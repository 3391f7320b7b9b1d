// Windows: the saver as a screen saver file. The platform's own USER shows
// the window and brings the input, GDI captures the screen and shows the
// pixels, the dialog manager runs the dialogs; nothing of Windows is seen
// above platform/.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_win32Backend;
