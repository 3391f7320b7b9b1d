// The real dialogs: FLTK windows built from the templates. The X11 backend
// puts these three into its table.
#pragma once
#include "platform/dialog.h"

// Runs the dialog modally; returns the value given to EndFltkDialog, or -1
// when it cannot be shown.
int RunFltkDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
BOOL EndFltkDialog(HWND dialog, int result);
LRESULT FltkSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
