// The dialogs' records: a dialog's handle above platform/ is the address of
// its record, which knows the system's dialog beside it. The dialog
// procedure gets the platform's messages, and its SendDlgItemMessage calls
// become the system's own control messages.
#include <memory>

#include "platform/dialog_controls.h"
#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_native.h"
#include "platform/window_record.h"

namespace {

struct Win32Dialog {
    WindowRecord record;
    DLGPROC proc;
    uintptr_t native;
};

// The open dialogs, the innermost last.
std::vector<Win32Dialog*> g_open;
unsigned long g_ownerRequest = 0;

Win32Dialog* Find(HWND dialog) {
    for (Win32Dialog* d : g_open)
        if (&d->record == dialog) return d;
    return nullptr;
}

}  // namespace

void SetDialogOwner(unsigned long window) { g_ownerRequest = window; }

int Win32RunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
    if (!t || !proc) return -1;
    auto d = std::make_unique<Win32Dialog>(
        Win32Dialog{{nullptr, 0, t->style, 0, 0, 0, 0, owner, instance, true, "#32770"}, proc, 0});
    // Our own dialog, or a window of another program (the one "/c" opens over).
    uintptr_t nativeOwner = 0;
    if (owner) {
        Win32Dialog* inner = Find(owner);
        nativeOwner = inner ? inner->native : NativeOwnerWindow(g_ownerRequest);
    }
    std::vector<uint16_t> bytes = BuildDialogTemplate(*t);
    g_open.push_back(d.get());
    int result = NativeRunDialog(bytes, nativeOwner, d.get());
    g_open.pop_back();
    d->record.alive = false;
    return result;
}

bool Win32DialogInit(void* context, uintptr_t dialog) {
    auto* d = static_cast<Win32Dialog*>(context);
    d->native = dialog;
    return d->proc(&d->record, WM_INITDIALOG, 0, 0) != 0;
}

bool Win32DialogCommand(void* context, uint16_t id, uint16_t notification) {
    auto* d = static_cast<Win32Dialog*>(context);
    return d->proc(&d->record, WM_COMMAND, id, CommandParam(notification)) != 0;
}

BOOL Win32EndDialog(HWND dialog, int result) {
    Win32Dialog* d = Find(dialog);
    if (!d || !d->native) return FALSE;
    return NativeEndDialog(d->native, result) ? TRUE : FALSE;
}

LRESULT Win32SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Dialog* d = Find(dialog);
    if (!d || !d->native) return 0;
    auto index = static_cast<int16_t>(wParam);
    switch (message) {
    case CB_INSERTSTRING: {
        LPCSTR text = TextOfParam(lParam);
        return text ? NativeControl(d->native, id, LIST_INSERT, index, text) : CB_ERR;
    }
    case CB_SETCURSEL: return NativeControl(d->native, id, LIST_SELECT, index, nullptr);
    case CB_GETCURSEL: return NativeControl(d->native, id, LIST_SELECTION, 0, nullptr);
    case BM_SETCHECK: return NativeControl(d->native, id, CHECK_SET, wParam ? 1 : 0, nullptr);
    case BM_GETCHECK: return NativeControl(d->native, id, CHECK_GET, 0, nullptr);
    default: return 0;
    }
}
