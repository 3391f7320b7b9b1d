// The real dialogs: FLTK windows built from the templates. They are the
// module zellvane-x11-dialogs.so, which the X11 backend loads for the
// configuration dialog only (x11_dialogs_entry.cpp): a saver run never loads
// FLTK, Xft, fontconfig or freetype.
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

// What the module gives the backend.
struct X11DialogModule {
    void (*UseDisplay)(Display* display);
    void (*ReleaseDisplay)();
    int (*Run)(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
    BOOL (*End)(HWND dialog, int result);
    LRESULT (*SendItemMessage)(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
};
extern "C" const X11DialogModule zellvane_x11_dialogs;
