// Turns a dialog template into an FLTK window with one widget per control.
// Only the two dialog files of platform/x11/ include it.
#pragma once
#include <memory>
#include <vector>

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Widget.H>
#include <X11/Xlib.h>

#include "platform/dialog_controls.h"

// The logical inch the templates' pixels are measured in.
constexpr int kLogicalDpi = 96;

// The dialog's font: the unit of its dialog units. Its letters are measured
// at its size for the logical inch, and the units grow from there in step
// with the display's inch, so that the whole template scales as one; the
// text is drawn at the size for the display's inch.
struct DialogFont {
    int face;
    int size;       // for the display's inch
    int charWidth;  // average width of the letters, in pixels of the logical inch
    int charHeight;
    int dpi;  // the display's inch
};

struct BuiltControl {
    const DialogControl* control;
    ControlState state;
    Fl_Widget* widget;               // owned by the window
    std::vector<Fl_Menu_Item> menu;  // the drop-down list's entries, shown by the widget
};

// What the user does, reported to the dialog that owns the window.
struct DialogInput {
    void (*Act)(void* dialog, int control);  // a click or a choice on a control
    // A key that no control took; true when the dialog used it.
    bool (*Key)(void* dialog, WPARAM key, UINT modifiers);
    void (*FocusMoved)(void* dialog);  // after any event: a click may have moved the focus
    bool (*Refocus)(void* dialog);     // the window got the focus back; true when a control took it
    void (*Close)(void* dialog);       // the window's close button
};

struct BuiltDialog {
    std::unique_ptr<Fl_Double_Window> window;
    std::vector<BuiltControl> controls;
    DialogFont font;
};

// The display's dots per inch for dialogs: Xft.dpi from the resource
// database, else the screen's physical size rounded to quarters of the
// logical inch, at least the logical inch.
int DialogDpi(Display* display, int screen);
// Needs the display open.
DialogFont ChooseDialogFont(const DialogTemplate* t);
// A length in pixels of the logical inch, on this display.
int ScaledPixels(const DialogFont& font, int pixels);
// Dialog units to pixels, rounded as the platform's MulDiv rounds.
int DialogUnitsX(const DialogFont& font, int units);
int DialogUnitsY(const DialogFont& font, int units);

// Builds the window at (x, y) on the screen, not yet shown.
void BuildDialog(HINSTANCE instance, const DialogTemplate* t, int x, int y, const DialogInput* input, void* dialog,
                 BuiltDialog* built);
// Shows a control's state in its widget, and reads the user's change back.
void ShowControlState(BuiltControl* c);
void ReadControlState(BuiltControl* c);
// Gives the push button at this index the default look, and takes it from the others.
void ShowDefaultButton(BuiltDialog* built, int index);
// What a click does: a check box toggles; the widget's callback runs.
void ClickControl(BuiltControl* c);
// Drops a drop-down list down; a pick runs its callback.
void DropDownControl(BuiltControl* c);
