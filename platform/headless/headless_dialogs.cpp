// Headless dialogs: no window, only the state of the controls. A test stands
// in for the user and produces the messages that clicks and keys would.
#include <memory>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/headless/headless.h"
#include "platform/window_record.h"

namespace {

// The address of window is the dialog's HWND, so the record must stay in one place while the
// dialog is open. The entries of controls match t->controls one for one; focus and dropped index
// both arrays.
struct HeadlessDialog {
    WindowRecord window;
    const DialogTemplate* t;
    HWND owner;
    DLGPROC proc;
    std::vector<ControlState> controls;
    int focus;      // index of the focused control, -1: none
    int dropped;    // index of the dropped-down list, -1: none
    int highlight;  // the entry marked in the dropped-down list
    bool ended;
    int result;
};

// The open dialogs, the innermost last.
std::vector<HeadlessDialog*> g_open;
// One callback serves every dialog, a nested one included, and stays set until
// SetHeadlessDialogUser replaces it.
void (*g_user)(HWND, void*) = nullptr;
void* g_userContext = nullptr;

// Finds outer dialogs and ended ones too, as long as HeadlessRunDialog has not returned, so their
// state can still be read.
HeadlessDialog* Find(HWND dialog) {
    for (HeadlessDialog* d : g_open)
        if (&d->window == dialog) return d;
    return nullptr;
}

// The dialog that takes the user's input now: the innermost, until it ends.
HeadlessDialog* Active(HWND dialog) {
    // An outer dialog gets no input while a nested one is open, and an ended one gets none while
    // its record is still on the stack.
    if (g_open.empty() || &g_open.back()->window != dialog || g_open.back()->ended) return nullptr;
    return g_open.back();
}

// Null for an id the template lacks. The pointer goes into a vector that no longer grows once
// HeadlessRunDialog has filled it.
ControlState* Control(HeadlessDialog* d, int id) {
    int i = ControlIndexOf(d->t, id);
    return i < 0 ? nullptr : &d->controls[static_cast<size_t>(i)];
}

// Calls the procedure directly, so it may end the dialog or run a nested one before this returns.
// Callers therefore update the control's state first.
void Command(HeadlessDialog* d, WORD id, WORD notification) {
    d->proc(&d->window, WM_COMMAND, id, CommandParam(notification));
}

bool Click(HeadlessDialog* d, int index) {
    ControlState& c = d->controls[static_cast<size_t>(index)];
    // Other kinds refuse the click before the focus moves.
    if (c.kind != CONTROL_CHECK_BOX && !IsPushButton(c.kind)) return false;
    d->focus = index;
    if (c.kind == CONTROL_CHECK_BOX) c.check = c.check ? 0 : 1;
    Command(d, static_cast<WORD>(d->t->controls[index].id), BN_CLICKED);
    return true;
}

// The list's selection becomes the entry; the dialog hears of a change.
void Select(HeadlessDialog* d, int index, int entry) {
    ControlState& list = d->controls[static_cast<size_t>(index)];
    // Choosing the current entry again sends nothing.
    if (entry == list.selection) return;
    list.selection = entry;
    Command(d, static_cast<WORD>(d->t->controls[index].id), CBN_SELCHANGE);
}

// Marks the current selection and sends no message; a list left open elsewhere simply stops being
// the dropped one.
void DropDown(HeadlessDialog* d, int index) {
    d->dropped = index;
    d->highlight = d->controls[static_cast<size_t>(index)].selection;
}

// The dropped-down list takes every key until it closes; true when the key
// then goes on to the dialog.
bool DroppedKey(HeadlessDialog* d, WPARAM key, UINT modifiers) {
    // Copied because a pick clears d->dropped before Select needs the index.
    int index = d->dropped;
    DroppedListResult r = DroppedListKey(d->controls[static_cast<size_t>(index)], d->highlight, key, modifiers);
    switch (r.action) {
    case DROPPED_MOVE:
        // Moving the mark selects at once, so a later cancel keeps the entry moved to: from 1 to
        // 2, then cancel, leaves 2 selected.
        d->highlight = r.entry;
        Select(d, index, r.entry);
        break;
    case DROPPED_PICK:
    case DROPPED_PICK_AND_PASS:
        // Closed before Select, so that the procedure finds the list shut when it handles
        // CBN_SELCHANGE.
        d->dropped = -1;
        // A negative entry closes the list and leaves the selection alone.
        if (r.entry >= 0) Select(d, index, r.entry);
        break;
    case DROPPED_CANCEL: d->dropped = -1; break;
    case DROPPED_NOTHING: break;
    }
    return r.action == DROPPED_PICK_AND_PASS;
}

}  // namespace

int HeadlessRunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
    auto d = std::make_unique<HeadlessDialog>(
        HeadlessDialog{{nullptr, 0, t->style, t->x, t->y, t->cx, t->cy, owner, instance, true, "#32770"},
                       t,
                       owner,
                       proc,
                       {},
                       -1,
                       -1,
                       -1,
                       false,
                       0});
    // Filled before WM_INITDIALOG, during which the procedure may already send messages to its
    // controls.
    for (size_t i = 0; i < t->controlCount; ++i) d->controls.push_back(NewControlState(t->controls[i]));
    // Must precede WM_INITDIALOG as well: HeadlessEndDialog and the other calls find the dialog
    // only through g_open.
    g_open.push_back(d.get());
    // Nonzero asks the dialog manager to focus the first tab stop.
    if (proc(&d->window, WM_INITDIALOG, 0, 0) && !d->ended) d->focus = FirstTabStop(t);
    // There is no message loop: the callback runs once and the dialog is over when it returns. A
    // dialog that ended in WM_INITDIALOG never reaches it.
    if (!d->ended && g_user) g_user(&d->window, g_userContext);
    // The last entry is this dialog again, since a nested run pops its own before it returns.
    g_open.pop_back();
    // -1 also when the user callback left without ending the dialog, or none was set.
    return d->ended ? d->result : -1;
}

// Only marks the dialog; HeadlessRunDialog returns the result once the callback is done. A second
// call replaces the result.
BOOL HeadlessEndDialog(HWND dialog, int result) {
    HeadlessDialog* d = Find(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

LRESULT HeadlessSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HeadlessDialog* d = Find(dialog);
    ControlState* c = d ? Control(d, id) : nullptr;
    return c ? ControlMessage(c, message, wParam, lParam) : 0;
}

void SetHeadlessDialogUser(void (*user)(HWND, void*), void* context) {
    g_user = user;
    g_userContext = context;
}

const DialogTemplate* HeadlessDialogTemplate(HWND dialog) {
    HeadlessDialog* d = Find(dialog);
    return d ? d->t : nullptr;
}

HWND HeadlessDialogOwner(HWND dialog) {
    HeadlessDialog* d = Find(dialog);
    return d ? d->owner : nullptr;
}

int HeadlessFocus(HWND dialog) {
    HeadlessDialog* d = Find(dialog);
    // The control's id, not its index.
    return d && d->focus >= 0 ? d->t->controls[d->focus].id : -1;
}

int HeadlessListCount(HWND dialog, int id) {
    HeadlessDialog* d = Find(dialog);
    ControlState* c = d ? Control(d, id) : nullptr;
    return c ? static_cast<int>(c->items.size()) : 0;
}

// The text belongs to the list: the pointer is good only until the items change or the dialog
// closes.
LPCSTR HeadlessListItem(HWND dialog, int id, int index) {
    HeadlessDialog* d = Find(dialog);
    ControlState* c = d ? Control(d, id) : nullptr;
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return nullptr;
    return c->items[static_cast<size_t>(index)].c_str();
}

// The answer depends on the focus, so it can change as the focus moves.
int HeadlessDefaultButton(HWND dialog) {
    HeadlessDialog* d = Find(dialog);
    int button = d ? DefaultButton(d->t, d->focus) : -1;
    return button >= 0 ? d->t->controls[button].id : -1;
}

bool HeadlessListDropped(HWND dialog, int id) {
    HeadlessDialog* d = Find(dialog);
    // Without the test for >= 0, an unknown id, whose index is negative, could match the -1 of a
    // closed list.
    return d && d->dropped >= 0 && d->dropped == ControlIndexOf(d->t, id);
}

// Stands for a whole mouse choice. It bypasses Select, so CBN_SELCHANGE goes out even when the
// entry was already selected.
bool HeadlessChooseListItem(HWND dialog, int id, int index) {
    HeadlessDialog* d = Active(dialog);
    int i = d ? ControlIndexOf(d->t, id) : -1;
    if (i < 0) return false;
    ControlState& list = d->controls[static_cast<size_t>(i)];
    if (list.kind != CONTROL_DROPDOWN_LIST || index < 0 || index >= static_cast<int>(list.items.size())) return false;
    d->focus = i;
    d->dropped = -1;
    list.selection = index;
    Command(d, static_cast<WORD>(id), CBN_SELCHANGE);
    return true;
}

bool HeadlessClickList(HWND dialog, int id) {
    HeadlessDialog* d = Active(dialog);
    int i = d ? ControlIndexOf(d->t, id) : -1;
    if (i < 0 || d->controls[static_cast<size_t>(i)].kind != CONTROL_DROPDOWN_LIST) return false;
    d->focus = i;
    // A second click on the same list closes it and keeps the selection.
    if (d->dropped == i)
        d->dropped = -1;
    else
        DropDown(d, i);
    return true;
}

bool HeadlessClickButton(HWND dialog, int id) {
    HeadlessDialog* d = Active(dialog);
    int i = d ? ControlIndexOf(d->t, id) : -1;
    if (i < 0) return false;
    // A click beside a dropped-down list only closes it.
    if (d->dropped >= 0) {
        d->dropped = -1;
        return true;
    }
    return Click(d, i);
}

// True means the key was used, even if nothing changed.
bool HeadlessPressKey(HWND dialog, WPARAM key, UINT modifiers) {
    HeadlessDialog* d = Active(dialog);
    if (!d) return false;
    // Only DROPPED_PICK_AND_PASS gets past this line, with the list already closed.
    if (d->dropped >= 0 && !DroppedKey(d, key, modifiers)) return true;
    const ControlState* focused = d->focus >= 0 ? &d->controls[static_cast<size_t>(d->focus)] : nullptr;
    DialogKeyResult r = DialogKey(d->t, d->focus, focused, key, modifiers);
    switch (r.action) {
    case KEY_NOT_HANDLED: return false;
    case KEY_NOTHING: return true;
    // The meaning of r.value depends on the action: a control index for KEY_FOCUS and KEY_CLICK, a
    // list entry for KEY_SELECT, a control id for KEY_COMMAND.
    case KEY_FOCUS: d->focus = r.value; return true;
    case KEY_SELECT: Select(d, d->focus, r.value); return true;
    case KEY_DROP_DOWN: DropDown(d, d->focus); return true;
    // Unlike KEY_CLICK, this leaves the focus where it is and needs no control with that id.
    case KEY_COMMAND: Command(d, static_cast<WORD>(r.value), BN_CLICKED); return true;
    case KEY_CLICK: return Click(d, r.value);
    }
    return false;
}
