// The X11 backend's dialog entries: the module of the dialogs, loaded when
// configuration mode opens the display.
#include "platform/module.h"
#include "platform/x11/x11_dialogs.h"
#include "platform/x11/x11_internal.h"

namespace {

// Stays null until a load succeeds and is not reset by CloseDialogs, so the entries below test it
// first.
const X11DialogModule* g_dialogs = nullptr;

}  // namespace

bool OpenDialogs(Display* display, std::string* why) {
    // A failed load leaves the pointer null, so a later call tries again.
    if (!g_dialogs)
        g_dialogs =
            static_cast<const X11DialogModule*>(ModuleEntry("zellvane-x11-dialogs.so", "zellvane_x11_dialogs", why));
    if (!g_dialogs) return false;
    g_dialogs->UseDisplay(display);
    return true;
}

// Call this while the display is still open: the release reads the connection's descriptor to stop
// FLTK watching it.
void CloseDialogs() {
    if (g_dialogs) g_dialogs->ReleaseDisplay();
}

// Without the module this gives -1, as for a dialog that cannot be shown.
int X11RunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
    return g_dialogs ? g_dialogs->Run(instance, t, owner, proc) : -1;
}

BOOL X11EndDialog(HWND dialog, int result) { return g_dialogs ? g_dialogs->End(dialog, result) : FALSE; }

LRESULT X11SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_dialogs ? g_dialogs->SendItemMessage(dialog, id, message, wParam, lParam) : 0;
}
