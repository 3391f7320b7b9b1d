// The real display: the saver on an X server. Capture, window, input, clock,
// the dialogs and the first-instance check live behind this one entry of the
// start-up table; nothing of X is seen above platform/.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_x11Backend;
