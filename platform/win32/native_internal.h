// What the files that include the system's headers share. Only
// platform/win32/native_*.cpp include it.
#pragma once
#include <windows.h>

#include "platform/win32/win32_native.h"

// native_window.cpp: the saver's window, while it is shown.
HWND NativeWindow();
// native_capture.cpp: paints the window's exposed part from the picture.
void NativePaint(HWND window);
// Fills the whole window from the picture, for its background: so the
// window shows the picture the moment it shows, not the system's first fill.
void NativeErase(HWND window, HDC dc);
