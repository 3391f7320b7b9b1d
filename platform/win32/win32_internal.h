// What the backend's own files (those that see no system header) share.
// Only platform/win32/ includes it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dialog.h"
#include "platform/win32/win32.h"

// win32_dialogs.cpp: the dialog entries of the backend.
int Win32RunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
BOOL Win32EndDialog(HWND dialog, int result);
LRESULT Win32SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The window a host named for the dialog of "/c:HWND"; 0: the foreground window.
void SetDialogOwner(unsigned long window);

// dialog_template.cpp: a template as the dialog manager reads it from memory
// (DLGTEMPLATE and its items, UTF-16 text).
std::vector<uint16_t> BuildDialogTemplate(const DialogTemplate& t);
