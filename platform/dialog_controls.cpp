// Control kinds, tab order and control state, the same in every backend.
#include "platform/dialog_controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/user.h"

namespace {

// The low four bits hold a control's type; the bits above them carry flags such as WS_TABSTOP and
// WS_GROUP.
constexpr DWORD kTypeMask = 0x000F;

bool IsClass(const DialogControl& control, LPCSTR name) {
    return control.className && lstrcmpi(control.className, name) == 0;
}

}  // namespace

// The type numbers overlap between classes, so the class is settled first: type 3 is an icon in a
// static, a check box in a button and a drop-down list in a combo box. A null class name matches
// none and gives CONTROL_UNKNOWN.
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

bool IsTabStop(const DialogControl& control) { return (control.style & WS_TABSTOP) && (control.style & WS_VISIBLE); }

bool TakesFocus(const DialogControl& control) {
    ControlKind kind = KindOfControl(control);
    return (control.style & WS_VISIBLE) &&
           (IsPushButton(kind) || kind == CONTROL_CHECK_BOX || kind == CONTROL_DROPDOWN_LIST);
}

int FirstTabStop(const DialogTemplate* t) {
    for (size_t i = 0; i < t->controlCount; ++i)
        if (IsTabStop(t->controls[i])) return static_cast<int>(i);
    return -1;
}

// Tries each control once, the starting one last, so a lone tab stop is returned as its own
// successor.
int NextTabStop(const DialogTemplate* t, int from, bool backward) {
    auto n = static_cast<int>(t->controlCount);
    if (n == 0) return -1;
    // With no focus the walk starts just outside the end it should reach first: of 5 controls,
    // forward starts at 4 and tries 0, backward starts at 0 and tries 4.
    int i = from < 0 ? (backward ? 0 : n - 1) : from;
    for (int step = 0; step < n; ++step) {
        // Adding n before subtracting keeps the left side of % from going negative: from 0 of 5,
        // (0 + 5 - 1) % 5 is 4.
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

// Finds the group's bounds around from, then walks it as a ring. With a group at 2 to 5, first is
// 2, end 6 and size 4: forward from 5 gives 2 + (3 + 1) % 4 = 2, backward from 2 gives 2 + (0 + 3)
// % 4 = 5.
int NextGroupItem(const DialogTemplate* t, int from, bool backward) {
    auto n = static_cast<int>(t->controlCount);
    if (from < 0 || from >= n) return -1;
    int first = from;
    while (first > 0 && !(t->controls[first].style & WS_GROUP)) --first;
    // The search starts after from, because from may itself carry the WS_GROUP that opens its
    // group.
    int end = from + 1;
    while (end < n && !(t->controls[end].style & WS_GROUP)) ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        int i = first + (from - first + (backward ? size - step : step)) % size;
        if (TakesFocus(t->controls[i])) return i;
    }
    return from;
}

// A focus that is not negative must be a valid index of the template; it is not checked against
// controlCount.
int DefaultButton(const DialogTemplate* t, int focus) {
    if (focus >= 0 && IsPushButton(KindOfControl(t->controls[focus]))) return focus;
    for (size_t i = 0; i < t->controlCount; ++i)
        if (KindOfControl(t->controls[i]) == CONTROL_DEFAULT_BUTTON) return static_cast<int>(i);
    return -1;
}

WORD EnterCommand(const DialogTemplate* t, int focus) {
    int button = DefaultButton(t, focus);
    return button >= 0 ? static_cast<WORD>(t->controls[button].id) : IDOK;
}

UINT IconIdOfControl(const DialogControl& control) {
    LPCSTR text = control.text;
    if (!text) return 0;
    if (*text == '#') ++text;
    char* end = nullptr;
    long id = std::strtol(text, &end, 10);
    // Only a whole number from 1 to 65535 counts: "#100" gives 100, while "#", "100x" and "70000"
    // give 0.
    return end != text && *end == '\0' && id > 0 && id <= 0xFFFF ? static_cast<UINT>(id) : 0;
}

ControlState NewControlState(const DialogControl& control) { return ControlState{KindOfControl(control), {}, -1, 0}; }

namespace {

LRESULT ListMessage(ControlState* list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Narrowing to 16 bits turns a -1 passed as 0xFFFF or 0xFFFFFFFF back into -1, which the
    // messages below give a meaning of its own.
    auto index = static_cast<int16_t>(wParam);
    auto count = static_cast<int>(list->items.size());
    switch (message) {
    case CB_INSERTSTRING: {
        LPCSTR text = TextOfParam(lParam);
        // An index of -1 or of count appends. TextOfParam gives null for a number that names no
        // text slot, and the list then stays as it was.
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
        // Clearing the selection answers CB_ERR too, even when the caller asked for it with -1.
        return list->selection >= 0 ? list->selection : CB_ERR;
    case CB_GETCURSEL: return list->selection >= 0 ? list->selection : CB_ERR;
    default: return 0;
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

// Kinds that keep no state here, such as push buttons and static controls, answer 0 to every
// message.
LRESULT ControlMessage(ControlState* control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (control->kind) {
    case CONTROL_DROPDOWN_LIST: return ListMessage(control, message, wParam, lParam);
    case CONTROL_CHECK_BOX: return CheckBoxMessage(control, message, wParam);
    default: return 0;
    }
}

namespace {

// Key codes of letters are upper-case characters, so lower-case ranges are not needed.
bool IsLetterOrDigit(WPARAM key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

// The next entry after from, round to the first, that starts with the key's character.
int EntryStartingWith(const ControlState& list, int from, WPARAM key) {
    auto count = static_cast<int>(list.items.size());
    for (int step = 1; step <= count; ++step) {
        // From 2 in a list of 4 the order is 3, 0, 1, 2; from -1 it begins at 0. Since from comes
        // last, repeated presses cycle through the entries that share a first letter. An empty
        // list never gets here, so count is not 0.
        int i = ((from < 0 ? -1 : from) + step) % count;
        const std::string& item = list.items[static_cast<size_t>(i)];
        // The cast matters for bytes above 127: toupper is undefined for a negative char.
        if (!item.empty() && std::toupper(static_cast<unsigned char>(item[0])) == static_cast<int>(key)) return i;
    }
    return from;
}

}  // namespace

// The arrows stop at the ends instead of wrapping, and with nothing selected each of them goes to
// the first entry.
bool ListKeyEntry(const ControlState& list, int from, WPARAM key, int* entry) {
    auto count = static_cast<int>(list.items.size());
    int last = count - 1;
    switch (key) {
    case VK_UP:
    case VK_LEFT: *entry = from < 0 ? 0 : std::max(from - 1, 0); break;
    case VK_DOWN:
    case VK_RIGHT: *entry = from < 0 ? 0 : std::min(from + 1, last); break;
    case VK_HOME: *entry = 0; break;
    case VK_END: *entry = last; break;
    default:
        if (!IsLetterOrDigit(key)) return false;
        *entry = EntryStartingWith(list, from, key);
        return true;
    }
    // In an empty list the cases above would give 0 or -1; handing back from tells the caller that
    // nothing moves, while the key still counts as the list's.
    if (count == 0) *entry = from;
    return true;
}

// Decides only, changing nothing: the caller carries out the action. The order of the tests
// matters, since a focused list gets its keys before the arrows are read as moves within a group.
DialogKeyResult DialogKey(const DialogTemplate* t, int focus, const ControlState* focused, WPARAM key, UINT modifiers) {
    if (modifiers & MOD_CONTROL) return {KEY_NOT_HANDLED, 0};
    bool alt = modifiers & MOD_ALT;
    ControlKind kind = focus >= 0 ? KindOfControl(t->controls[focus]) : CONTROL_UNKNOWN;
    bool onList = kind == CONTROL_DROPDOWN_LIST && focused;
    // This must come before Alt is turned away below, or Alt with Up or Down could not open a
    // list. Alt with F4 is not taken here and stays unhandled.
    if (onList && (alt ? key == VK_DOWN || key == VK_UP : key == VK_F4)) return {KEY_DROP_DOWN, focus};
    if (alt) return {KEY_NOT_HANDLED, 0};
    switch (key) {
    case VK_TAB: {
        int next = NextTabStop(t, focus, modifiers & MOD_SHIFT);
        return next >= 0 ? DialogKeyResult{KEY_FOCUS, next} : DialogKeyResult{KEY_NOTHING, 0};
    }
    case VK_RETURN: return {KEY_COMMAND, EnterCommand(t, focus)};
    case VK_ESCAPE: return {KEY_COMMAND, IDCANCEL};
    case VK_SPACE:
        return kind == CONTROL_CHECK_BOX || IsPushButton(kind) ? DialogKeyResult{KEY_CLICK, focus}
                                                               : DialogKeyResult{KEY_NOTHING, 0};
    default: break;
    }
    int entry = -1;
    // A key that leads back to the selected entry gives KEY_NOTHING, so no selection is reported
    // where none changed.
    if (onList && ListKeyEntry(*focused, focused->selection, key, &entry))
        return entry >= 0 && entry != focused->selection ? DialogKeyResult{KEY_SELECT, entry}
                                                         : DialogKeyResult{KEY_NOTHING, 0};
    if (key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT) {
        int next = NextGroupItem(t, focus, key == VK_UP || key == VK_LEFT);
        return next >= 0 && next != focus ? DialogKeyResult{KEY_FOCUS, next} : DialogKeyResult{KEY_NOTHING, 0};
    }
    return {KEY_NOT_HANDLED, 0};
}

// A key with no use here gives DROPPED_NOTHING rather than a refusal, so an open list swallows it.
DroppedListResult DroppedListKey(const ControlState& list, int highlight, WPARAM key, UINT modifiers) {
    bool alt = modifiers & MOD_ALT;
    if (key == VK_ESCAPE) return {DROPPED_CANCEL, highlight};
    if (key == VK_TAB && !alt) return {DROPPED_PICK_AND_PASS, highlight};
    if (key == VK_RETURN || key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN))) return {DROPPED_PICK, highlight};
    int entry = -1;
    // Reaching the end of the list, or a letter that only the marked entry starts with, leaves
    // entry equal to highlight and is no move.
    if (!alt && !(modifiers & MOD_CONTROL) && ListKeyEntry(list, highlight, key, &entry) && entry != highlight)
        return {DROPPED_MOVE, entry};
    return {DROPPED_NOTHING, highlight};
}

// On a screen from 0 to 600 with a box 20 high: a list of 80 under a box at 100 opens at 120; for
// a box at 550, 570 is past the lowest top of 520, so it opens above at 470. A list of 400 for a
// box at 300 fits neither way and is put at 200.
int DropDownTop(int boxTop, int boxHeight, int listHeight, int screenTop, int screenHeight) {
    int lowest = screenTop + screenHeight - listHeight;
    int below = boxTop + boxHeight;
    if (below >= screenTop && below <= lowest) return below;
    int above = boxTop - listHeight;
    if (above >= screenTop && above <= lowest) return above;
    // A list taller than the screen makes lowest smaller than screenTop; the outer max then keeps
    // its first entries visible.
    return std::max(screenTop, std::min(below, lowest));
}
