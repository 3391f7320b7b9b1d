// The real dialogs: FLTK windows built from the templates. The X11 backend
// puts these three into its table.
#pragma once
#include "platform/dialog.h"

#include <X11/Xlib.h>

// The dialogs run on the backend's own connection to the display; release
// it before the backend closes it.
void UseDialogDisplay(Display* display);
void ReleaseDialogDisplay();

// Runs the dialog modally; returns the value given to EndFltkDialog, or -1
// when it cannot be shown.
int RunFltkDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
BOOL EndFltkDialog(HWND dialog, int result);
LRESULT FltkSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
