// Wayland desktops: the saver on compositors that offer the wlroots
// protocols (screencopy for the picture, layer-shell for the window). Capture,
// windows, input, clock and the one-saver lock live behind this one entry of
// the start-up table; nothing of Wayland is seen above platform/.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_waylandBackend;
