// Control kinds, tab order and control state, the same in every backend.
#include "platform/dialog_controls.h"

#include <cstdlib>

#include "platform/user.h"

namespace {

constexpr DWORD kTypeMask = 0x000F;

bool IsClass(const DialogControl& control, LPCSTR name) {
    return control.className && lstrcmpi(control.className, name) == 0;
}

}  // namespace

ControlKind KindOfControl(const DialogControl& control) {
    DWORD type = control.style & kTypeMask;
    if (IsClass(control, "static")) {
        switch (type) {
        case SS_LEFT: return CONTROL_TEXT;
        case SS_LEFTNOWORDWRAP: return CONTROL_TEXT_NOWRAP;
        case SS_ICON: return CONTROL_ICON;
        case SS_BLACKRECT: return CONTROL_BLACK_RECT;
        default: return CONTROL_UNKNOWN;
        }
    }
    if (IsClass(control, "button")) {
        switch (type) {
        case BS_PUSHBUTTON: return CONTROL_PUSH_BUTTON;
        case BS_DEFPUSHBUTTON: return CONTROL_DEFAULT_BUTTON;
        case BS_AUTOCHECKBOX: return CONTROL_CHECK_BOX;
        default: return CONTROL_UNKNOWN;
        }
    }
    if (IsClass(control, "combobox") && type == CBS_DROPDOWNLIST) return CONTROL_DROPDOWN_LIST;
    return CONTROL_UNKNOWN;
}

bool IsPushButton(ControlKind kind) { return kind == CONTROL_PUSH_BUTTON || kind == CONTROL_DEFAULT_BUTTON; }

bool IsTabStop(const DialogControl& control) {
    return (control.style & WS_TABSTOP) && (control.style & WS_VISIBLE);
}

int FirstTabStop(const DialogTemplate* t) {
    for (size_t i = 0; i < t->controlCount; ++i)
        if (IsTabStop(t->controls[i])) return static_cast<int>(i);
    return -1;
}

int NextTabStop(const DialogTemplate* t, int from, bool backward) {
    auto n = static_cast<int>(t->controlCount);
    if (n == 0) return -1;
    int i = from < 0 ? (backward ? 0 : n - 1) : from;
    for (int step = 0; step < n; ++step) {
        i = backward ? (i + n - 1) % n : (i + 1) % n;
        if (IsTabStop(t->controls[i])) return i;
    }
    return -1;
}

int ControlIndexOf(const DialogTemplate* t, int id) {
    for (size_t i = 0; i < t->controlCount; ++i)
        if (t->controls[i].id == id) return static_cast<int>(i);
    return -1;
}

WORD EnterCommand(const DialogTemplate* t, int focus) {
    if (focus >= 0 && IsPushButton(KindOfControl(t->controls[focus])))
        return static_cast<WORD>(t->controls[focus].id);
    for (size_t i = 0; i < t->controlCount; ++i)
        if (KindOfControl(t->controls[i]) == CONTROL_DEFAULT_BUTTON) return static_cast<WORD>(t->controls[i].id);
    return IDOK;
}

UINT IconIdOfControl(const DialogControl& control) {
    LPCSTR text = control.text;
    if (!text) return 0;
    if (*text == '#') ++text;
    char* end = nullptr;
    long id = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && id > 0 && id <= 0xFFFF ? static_cast<UINT>(id) : 0;
}

ControlState NewControlState(const DialogControl& control) { return ControlState{KindOfControl(control), {}, -1, 0}; }

namespace {

LRESULT ListMessage(ControlState* list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto index = static_cast<int16_t>(wParam);
    auto count = static_cast<int>(list->items.size());
    switch (message) {
    case CB_INSERTSTRING: {
        LPCSTR text = TextOfParam(lParam);
        if (!text || index < -1 || index > count) return CB_ERR;
        int at = index == -1 ? count : index;
        list->items.insert(list->items.begin() + at, text);
        // The selected entry stays selected when one is put before it.
        if (list->selection >= at) ++list->selection;
        return at;
    }
    case CB_SETCURSEL:
        // An index outside the list clears the selection.
        list->selection = index >= 0 && index < count ? index : -1;
        return list->selection >= 0 ? list->selection : CB_ERR;
    case CB_GETCURSEL:
        return list->selection >= 0 ? list->selection : CB_ERR;
    default:
        return 0;
    }
}

LRESULT CheckBoxMessage(ControlState* box, UINT message, WPARAM wParam) {
    switch (message) {
    case BM_SETCHECK: box->check = wParam ? 1 : 0; return 0;
    case BM_GETCHECK: return box->check;
    default: return 0;
    }
}

}  // namespace

LRESULT ControlMessage(ControlState* control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (control->kind) {
    case CONTROL_DROPDOWN_LIST: return ListMessage(control, message, wParam, lParam);
    case CONTROL_CHECK_BOX: return CheckBoxMessage(control, message, wParam);
    default: return 0;
    }
}
