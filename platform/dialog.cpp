// Dialog templates are found in the instance's module and run by the backend.
#include "platform/dialog.h"

#include "platform/backend.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

// A text handed to a message is read while the message is handled, so a few
// slots reused in turn are enough, even for messages sent from a handler.
constexpr LPARAM kTextSlots = 16;
LPCSTR g_textSlots[kTextSlots];
LPARAM g_nextTextSlot = 0;

LPARAM TextParam(LPCSTR text) {
    if (!text) return 0;
    LPARAM slot = g_nextTextSlot;
    g_nextTextSlot = (slot + 1) % kTextSlots;
    g_textSlots[slot] = text;
    return slot + 1;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName) {
    const ModuleDefinition* m = ModuleOf(instance);
    if (!m || !templateName) return nullptr;
    for (size_t i = 0; i < m->dialogCount; ++i) {
        const DialogTemplate* t = m->dialogs[i];
        if (IS_INTRESOURCE(templateName)) {
            if (!t->name && t->id == static_cast<WORD>(reinterpret_cast<uintptr_t>(templateName))) return t;
        } else if (t->name && lstrcmpi(t->name, templateName) == 0) {
            return t;
        }
    }
    return nullptr;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    const DialogTemplate* t = FindDialogTemplate(instance, templateName);
    if (!t || !proc) return -1;
    return g_backend->RunDialog(instance, t, owner, proc);
}

BOOL EndDialog(HWND dialog, int result) { return g_backend->EndDialog(dialog, result); }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_backend->SendDlgItemMessage(dialog, id, message, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPCSTR text) {
    return SendDlgItemMessage(dialog, id, message, wParam, TextParam(text));
}

LPCSTR TextOfParam(LPARAM param) { return param >= 1 && param <= kTextSlots ? g_textSlots[param - 1] : nullptr; }
