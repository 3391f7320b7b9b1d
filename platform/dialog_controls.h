// What both backends' dialogs share: the kinds of control a template holds,
// the order of the tab stops, and the state of the controls with the
// messages that read and change it. Not for the code above platform/.
#pragma once
#include <string>
#include <vector>

#include "platform/dialog.h"

enum ControlKind {
    CONTROL_TEXT,          // static, left-aligned, wrapped at word boundaries
    CONTROL_TEXT_NOWRAP,   // static, left-aligned, one line
    CONTROL_ICON,          // static showing an icon resource
    CONTROL_BLACK_RECT,    // static filled with black
    CONTROL_PUSH_BUTTON,
    CONTROL_DEFAULT_BUTTON,
    CONTROL_CHECK_BOX,     // automatic: a click toggles it
    CONTROL_DROPDOWN_LIST, // combo box without an edit field
    CONTROL_UNKNOWN,
};

ControlKind KindOfControl(const DialogControl& control);
bool IsPushButton(ControlKind kind);
bool IsTabStop(const DialogControl& control);

// Indexes into the template's controls; -1 when there is none.
int FirstTabStop(const DialogTemplate* t);
int NextTabStop(const DialogTemplate* t, int from, bool backward);
int ControlIndexOf(const DialogTemplate* t, int id);

// The command Enter gives: the focused push button's, else the default
// button's, else IDOK.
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

inline LPARAM CommandParam(WORD notification) { return static_cast<LPARAM>(static_cast<DWORD>(notification) << 16); }
