// The configuration dialog and the About box.
#pragma once
#include "platform/types.h"

constexpr int IDC_MODE_LIST = 101;
constexpr int IDC_RANDOM_CHECK = 102;
constexpr int IDC_ABOUT = 114;

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD PrepareDialogClasses(HINSTANCE instance);
