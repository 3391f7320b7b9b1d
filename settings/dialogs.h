// The configuration dialog and the About box.
#pragma once
#include "platform/types.h"

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD PrepareDialogClasses(HINSTANCE instance);
