// Real dialogs: an FLTK window per dialog, run modally on the one thread.
// The dialog procedure sees only the platform's messages; this file turns
// clicks, choices and keys into them, as the platform's dialog manager does.
#include "platform/x11/x11_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/profile.h"
#include "platform/window_record.h"
#include "platform/x11/dialog_builder.h"

namespace {

struct FltkDialog {
    WindowRecord record;  // the dialog's handle is its address
    const DialogTemplate* t;
    DLGPROC proc;
    BuiltDialog built;
    int focus;  // the control with the focus, -1: none
    bool ended;
    int result;
};

// The open dialogs, the innermost last.
std::vector<FltkDialog*> g_open;

FltkDialog* Find(HWND dialog) {
    for (FltkDialog* d : g_open)
        if (&d->record == dialog) return d;
    return nullptr;
}

void Command(FltkDialog* d, WORD id, WORD notification) {
    if (!d->ended) d->proc(&d->record, WM_COMMAND, id, CommandParam(notification));
}

// The control whose widget has FLTK's focus; -1 when none has.
int FocusedWidget(FltkDialog* d) {
    const auto& controls = d->built.controls;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].widget && controls[i].widget == Fl::focus()) return static_cast<int>(i);
    return -1;
}

BuiltControl& ControlAt(FltkDialog* d, int index) { return d->built.controls[static_cast<size_t>(index)]; }

// The default look goes with the focus.
void Focus(FltkDialog* d, int index) {
    Fl_Widget* widget = ControlAt(d, index).widget;
    if (!widget || !widget->take_focus()) return;
    d->focus = index;
    ShowDefaultButton(&d->built, DefaultButton(d->t, index));
}

void OnAct(void* dialog, int index) {
    auto* d = static_cast<FltkDialog*>(dialog);
    BuiltControl& c = ControlAt(d, index);
    ReadControlState(&c);
    Command(d, static_cast<WORD>(c.control->id), c.state.kind == CONTROL_DROPDOWN_LIST ? CBN_SELCHANGE : BN_CLICKED);
}

bool OnKey(void* dialog, WPARAM key, UINT modifiers) {
    auto* d = static_cast<FltkDialog*>(dialog);
    const ControlState* focused = d->focus >= 0 ? &ControlAt(d, d->focus).state : nullptr;
    DialogKeyResult r = DialogKey(d->t, d->focus, focused, key, modifiers);
    switch (r.action) {
    case KEY_NOT_HANDLED: return false;
    case KEY_NOTHING: break;
    case KEY_FOCUS: Focus(d, r.value); break;
    case KEY_SELECT: {
        BuiltControl& list = ControlAt(d, d->focus);
        list.state.selection = r.value;
        ShowControlState(&list);
        Command(d, static_cast<WORD>(list.control->id), CBN_SELCHANGE);
        break;
    }
    case KEY_DROP_DOWN: DropDownControl(&ControlAt(d, d->focus)); break;
    case KEY_COMMAND: Command(d, static_cast<WORD>(r.value), BN_CLICKED); break;
    case KEY_CLICK: ClickControl(&ControlAt(d, r.value)); break;
    }
    return true;
}

// A click on a control gives it FLTK's focus; the dialog follows.
void OnFocusMoved(void* dialog) {
    auto* d = static_cast<FltkDialog*>(dialog);
    int focused = FocusedWidget(d);
    if (focused >= 0 && focused != d->focus) {
        d->focus = focused;
        ShowDefaultButton(&d->built, DefaultButton(d->t, focused));
    }
}

bool OnRefocus(void* dialog) {
    auto* d = static_cast<FltkDialog*>(dialog);
    Fl_Widget* widget = d->focus >= 0 ? ControlAt(d, d->focus).widget : nullptr;
    return widget && widget->take_focus();
}

void OnClose(void* dialog) { Command(static_cast<FltkDialog*>(dialog), IDCANCEL, BN_CLICKED); }

const DialogInput kInput = {OnAct, OnKey, OnFocusMoved, OnRefocus, OnClose};

// The window that is active on the display: the one a dialog owned by a
// window outside this program opens over.
Window ActiveWindow() {
    Atom property = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), property, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    if (active == None) {
        int revert = 0;
        XGetInputFocus(fl_display, &active, &revert);
        if (active == PointerRoot) active = None;
    }
    return active;
}

// Where the owner's client area starts on the screen, and the X window the
// dialog stays above; the screen's corner and none without an owner.
void FindOwner(HWND owner, int* x, int* y, Window* above) {
    *x = *y = 0;
    *above = None;
    if (!owner) return;
    if (FltkDialog* d = Find(owner)) {
        *x = d->built.window->x();
        *y = d->built.window->y();
        *above = d->built.window->shown() ? fl_xid(d->built.window.get()) : None;
        return;
    }
    Window active = ActiveWindow();
    Window child = None;
    if (active != None &&
        XTranslateCoordinates(fl_display, active, RootWindow(fl_display, fl_screen), 0, 0, x, y, &child))
        *above = active;
}

// A dialog that would reach past the screen's right or bottom edge moves back onto it.
int OnScreen(int position, int size, int screenSize) { return std::max(0, std::min(position, screenSize - size)); }

void ShowDialog(FltkDialog* d, Window above, bool focusFirstTabStop) {
    Fl_Double_Window* window = d->built.window.get();
    window->show();
    if (above != None) XSetTransientForHint(fl_display, fl_xid(window), above);
    int first = focusFirstTabStop ? FirstTabStop(d->t) : -1;
    if (first >= 0) Focus(d, first);
}

}  // namespace

namespace {

// FLTK reads its options from a preferences file under $HOME/.fltk and
// writes that file back; it is kept in the saver's own configuration
// folder instead, beside the profile, where the user keeps settings.
void ReadToolkitOptions() {
    std::string folder = ProfileFolder();
    const char* home = std::getenv("HOME");
    if (folder.empty() || !home) {
        Fl::option(Fl::OPTION_VISIBLE_FOCUS);
        return;
    }
    std::string savedHome = home;
    setenv("HOME", folder.c_str(), 1);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

void UseDialogDisplay(Display* display) {
    fl_open_display(display);
    ReadToolkitOptions();
}

void ReleaseDialogDisplay() {
    if (!fl_display) return;
    Fl::remove_fd(ConnectionNumber(fl_display));
    fl_display = nullptr;
}

int RunFltkDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
    if (!t || !proc || !fl_display) return -1;
    auto d = std::make_unique<FltkDialog>(
        FltkDialog{{nullptr, 0, t->style, 0, 0, 0, 0, owner, instance, true, "#32770"}, t, proc, {}, -1, false, 0});
    d->built.font = ChooseDialogFont(t);
    const DialogFont& font = d->built.font;
    int ownerX, ownerY;
    Window above;
    FindOwner(owner, &ownerX, &ownerY, &above);
    int width = DialogUnitsX(font, t->cx), height = DialogUnitsY(font, t->cy);
    int x = OnScreen(ownerX + DialogUnitsX(font, t->x), width, Fl::w());
    int y = OnScreen(ownerY + DialogUnitsY(font, t->y), height, Fl::h());
    d->record.x = x;
    d->record.y = y;
    d->record.width = width;
    d->record.height = height;
    BuildDialog(instance, t, x, y, &kInput, d.get(), &d->built);

    g_open.push_back(d.get());
    // Nonzero asks the dialog manager to focus the first tab stop.
    BOOL focusFirst = proc(&d->record, WM_INITDIALOG, 0, 0);
    if (!d->ended) {
        ShowDialog(d.get(), above, focusFirst != 0);
        while (!d->ended && d->built.window->shown()) Fl::wait();
    }
    d->built.window->hide();
    g_open.pop_back();
    // The owner's focused control takes the keys again.
    if (!g_open.empty()) OnRefocus(g_open.back());
    d->record.alive = false;
    Fl::flush();
    return d->ended ? d->result : -1;
}

BOOL EndFltkDialog(HWND dialog, int result) {
    FltkDialog* d = Find(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

LRESULT FltkSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    FltkDialog* d = Find(dialog);
    int i = d ? ControlIndexOf(d->t, id) : -1;
    if (i < 0) return 0;
    BuiltControl& c = d->built.controls[static_cast<size_t>(i)];
    LRESULT result = ControlMessage(&c.state, message, wParam, lParam);
    ShowControlState(&c);
    return result;
}

extern "C" const X11DialogModule zellvane_x11_dialogs = {
    UseDialogDisplay, ReleaseDialogDisplay, RunFltkDialog, EndFltkDialog, FltkSendDlgItemMessage,
};
