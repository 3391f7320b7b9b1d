// The dropped-down part of a drop-down list, and the keys of FLTK events as
// the platform's virtual keys. Only the dialog files of platform/x11/ include it.
#pragma once
#include <functional>

#include <FL/Enumerations.H>

#include "platform/dialog_controls.h"

// The key of the FLTK keyboard event being handled, as a virtual key with
// the shift keys held; false for a key no dialog uses.
bool VirtualKeyOfEvent(WPARAM* key, UINT* modifiers);

// Where the list drops down: the closed box on the screen, the largest
// height the template gives the open list, whether it asks for a scroll bar
// (WS_VSCROLL), and its text.
struct DropDownPlace {
    int x, y, width, height;
    int listHeight;
    bool scrollBar;
    Fl_Font font;
    Fl_Fontsize size;
};

// A key that closes the list and then goes on to the dialog.
struct PassedKey {
    bool passed;
    WPARAM key;
    UINT modifiers;
};

// Shows the list's entries under its box (over it where the screen has no
// room below), the selected one marked, until the user picks an entry or
// leaves; returns the entry picked, or -1. Each entry a key marks is
// selected at once through select; a key the dialog takes next is left in
// *passed.
int DropDownList(const DropDownPlace& place, const ControlState& list, const std::function<void(int)>& select,
                 PassedKey* passed);
