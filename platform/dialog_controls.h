// What the backends' dialogs share (headless, x11, win32): the kinds of
// control a template holds, the order of the tab stops, and the state of the
// controls with the messages that read and change it. Not for the code above
// platform/.
#pragma once
#include <string>
#include <vector>

#include "platform/dialog.h"

enum ControlKind {
    CONTROL_TEXT,         // static, left-aligned, wrapped at word boundaries
    CONTROL_TEXT_NOWRAP,  // static, left-aligned, one line
    CONTROL_ICON,         // static showing an icon resource
    CONTROL_BLACK_RECT,   // static filled with black
    CONTROL_PUSH_BUTTON,
    CONTROL_DEFAULT_BUTTON,
    CONTROL_CHECK_BOX,      // automatic: a click toggles it
    CONTROL_DROPDOWN_LIST,  // combo box without an edit field
    CONTROL_UNKNOWN,
};

ControlKind KindOfControl(const DialogControl& control);
bool IsPushButton(ControlKind kind);
bool IsTabStop(const DialogControl& control);
// Push buttons, check boxes and lists can hold the focus; static controls never.
bool TakesFocus(const DialogControl& control);

// Indexes into the template's controls; -1 when there is none.
int FirstTabStop(const DialogTemplate* t);
int NextTabStop(const DialogTemplate* t, int from, bool backward);
int ControlIndexOf(const DialogTemplate* t, int id);
// Where the arrow keys move the focus: to the next control of the focused
// one's group that can hold the focus, round to the group's start after its
// end. A group runs from a control with WS_GROUP up to the next such control.
// The focus itself when no other control of the group can take it.
int NextGroupItem(const DialogTemplate* t, int from, bool backward);

// The push button that has the default look and that Enter presses: the
// focused push button, else the template's default push button; -1: none.
int DefaultButton(const DialogTemplate* t, int focus);
// The command Enter gives: the default button's, else IDOK.
WORD EnterCommand(const DialogTemplate* t, int focus);

// The icon resource an icon control names ("#100" or "100"); 0 when none.
UINT IconIdOfControl(const DialogControl& control);

struct ControlState {
    ControlKind kind;
    std::vector<std::string> items;  // drop-down list
    int selection = -1;              // drop-down list; -1: none
    int check = 0;                   // check box: 0 or 1
};

ControlState NewControlState(const DialogControl& control);
// CB_ and BM_ messages on one control; the result the control gives.
LRESULT ControlMessage(ControlState* control, UINT message, WPARAM wParam, LPARAM lParam);

// The entry of a drop-down list that a key moves to, open or closed: Up and
// Left one back, Down and Right one on, Home the first, End the last, a
// letter or digit the next entry that starts with it. False for any other key.
bool ListKeyEntry(const ControlState& list, int from, WPARAM key, int* entry);

// What a key does in a dialog, decided by the dialog manager from the
// focused control (focus: its index, -1 for none; focused: its state).
enum DialogKeyAction {
    KEY_NOT_HANDLED,  // not a key of the dialog's
    KEY_NOTHING,      // the dialog's, but it changes nothing
    KEY_FOCUS,        // value: the control to focus
    KEY_SELECT,       // value: the entry the focused list selects
    KEY_DROP_DOWN,    // the focused list drops down
    KEY_COMMAND,      // value: the command to send
    KEY_CLICK,        // value: the control the key clicks
};
struct DialogKeyResult {
    DialogKeyAction action;
    int value;
};
DialogKeyResult DialogKey(const DialogTemplate* t, int focus, const ControlState* focused, WPARAM key, UINT modifiers);

// What a key does while a list is dropped down, its entry at highlight
// marked, as in the platform's own dialog manager: a key that moves the
// marker selects its entry too, so the closed box shows it at once; Enter,
// F4 or Alt with Up or Down pick the marked entry; Escape closes the list,
// the selection staying where the keys left it; Tab closes it with the
// marked entry picked, and then moves the focus as in the dialog.
enum DroppedListAction {
    DROPPED_NOTHING,
    DROPPED_MOVE,          // entry is marked and selected
    DROPPED_PICK,          // entry is picked; the list closes
    DROPPED_CANCEL,        // the list closes
    DROPPED_PICK_AND_PASS  // as DROPPED_PICK, and the key goes on to the dialog
};
struct DroppedListResult {
    DroppedListAction action;
    int entry;
};
DroppedListResult DroppedListKey(const ControlState& list, int highlight, WPARAM key, UINT modifiers);

// The top of a dropped-down list, so that all of it is on the screen: under
// its box where it fits, else over it, else as low as the screen allows.
int DropDownTop(int boxTop, int boxHeight, int listHeight, int screenTop, int screenHeight);

inline LPARAM CommandParam(WORD notification) { return static_cast<LPARAM>(static_cast<DWORD>(notification) << 16); }
