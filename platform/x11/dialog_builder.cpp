// One builder turns any dialog template into FLTK widgets, so the code reads
// like the template: each control becomes a widget at its own place.
#include "platform/x11/dialog_builder.h"

#include <algorithm>

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/kernel.h"
#include "platform/x11/dialog_list.h"

namespace {

// At the logical inch of 96 pixels, 8 points are 11 pixels.
constexpr int kPointsPerInch = 72;
// A bold sans face of about 10 points stands in for the system font: 13
// pixels at the logical inch.
constexpr int kSystemFontSize = 13;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A closed drop-down list is one line of text high plus its frame.
constexpr int kListFrame = 8;

class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int x, int y, int w, int h, const DialogInput* input, void* dialog)
        : Fl_Double_Window(x, y, w, h), input_(input), dialog_(dialog) {}

    void Act(int control) { input_->Act(dialog_, control); }
    void Close() { input_->Close(dialog_); }
    void FocusMoved() { input_->FocusMoved(dialog_); }
    void Key(WPARAM key, UINT modifiers) { input_->Key(dialog_, key, modifiers); }

    // Every key no control takes is the dialog manager's: FLTK's own moves
    // between widgets by their places and would give Enter to one button.
    // A key comes as a shortcut when no widget has FLTK's focus, as after a
    // window over the dialog closed; the focused control gets it back.
    int handle(int event) override {
        if (event == FL_FOCUS && input_->Refocus(dialog_)) return 1;
        if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
            if (event == FL_SHORTCUT && !contains(Fl::focus())) input_->Refocus(dialog_);
            WPARAM key = 0;
            UINT modifiers = 0;
            return VirtualKeyOfEvent(&key, &modifiers) && input_->Key(dialog_, key, modifiers);
        }
        int used = Fl_Double_Window::handle(event);
        input_->FocusMoved(dialog_);
        return used;
    }

private:
    const DialogInput* input_;
    void* dialog_;
};

// A push button; the one with the default look, which Enter presses, has a
// black frame round it, as on the platform.
class PushButton : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h, const char* text, bool isDefault)
        : Fl_Button(x, y, w, h, text), default_(isDefault) {}

    void Default(bool isDefault) {
        if (isDefault == default_) return;
        default_ = isDefault;
        redraw();
    }

    void draw() override {
        int inset = default_ ? 1 : 0;
        if (default_) {
            fl_color(FL_BLACK);
            fl_rect(x(), y(), w(), h());
        }
        Fl_Boxtype face = value() ? (down_box() ? down_box() : fl_down(box())) : box();
        int X = x() + inset, Y = y() + inset, W = w() - 2 * inset, H = h() - 2 * inset;
        draw_box(face, X, Y, W, H, value() ? selection_color() : color());
        draw_label(X, Y, W, H);
        if (Fl::focus() == this) draw_focus(face, X, Y, W, H);
    }

private:
    bool default_;
};

// The closed drop-down list: the selected entry and the arrow. A click
// gives it the focus and drops it down; the keys are the dialog manager's.
class DropDownBox : public Fl_Choice {
public:
    DropDownBox(int x, int y, int w, int h, int listHeight, bool scrollBar)
        : Fl_Choice(x, y, w, h), listHeight_(listHeight), scrollBar_(scrollBar) {}

    void DropDown() {
        ControlState list{CONTROL_DROPDOWN_LIST, {}, value(), 0};
        for (int i = 0; i < size() - 1; ++i) list.items.emplace_back(menu()[i].text ? menu()[i].text : "");
        DropDownPlace place{window()->x_root() + x(),
                            window()->y_root() + y(),
                            w(),
                            h(),
                            listHeight_,
                            scrollBar_,
                            textfont(),
                            textsize()};
        PassedKey passed{};
        int entry = DropDownList(
            place, list, [this](int marked) { Select(marked); }, &passed);
        // The open list took FLTK's focus with it.
        take_focus();
        if (entry >= 0) Select(entry);
        if (passed.passed) static_cast<DialogWindow*>(window())->Key(passed.key, passed.modifiers);
    }

    // The box shows the entry, and the dialog hears of the change.
    void Select(int entry) {
        if (entry == value()) return;
        value(entry);
        redraw();
        do_callback();
    }

    int handle(int event) override {
        switch (event) {
        case FL_PUSH:
            take_focus();
            static_cast<DialogWindow*>(window())->FocusMoved();
            DropDown();
            return 1;
        case FL_KEYBOARD:
        case FL_SHORTCUT: return 0;
        default: return Fl_Choice::handle(event);
        }
    }

private:
    int listHeight_;
    bool scrollBar_;
};

// Static text: left-aligned, clipped to the control, wrapped at word
// boundaries unless it is a one-line control. FLTK's own labels would lose
// three pixels at each side.
class StaticText : public Fl_Widget {
public:
    StaticText(int x, int y, int w, int h, const char* text, bool wrap) : Fl_Widget(x, y, w, h), wrap_(wrap) {
        label(text);
    }
    void draw() override {
        draw_box(FL_FLAT_BOX, color());
        fl_push_clip(x(), y(), w(), h());
        fl_font(labelfont(), labelsize());
        fl_color(labelcolor());
        Fl_Align align = FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | (wrap_ ? FL_ALIGN_WRAP : 0);
        fl_draw(label(), x(), y(), w(), h(), align, nullptr, 0);
        fl_pop_clip();
    }

private:
    bool wrap_;
};

// An icon keeps its own size, whatever the control's, grown with the inch:
// enlarged by the largest whole factor that fits that size, and centred.
class IconView : public Fl_Widget {
public:
    IconView(int x, int y, int size, const IconResource* icon) : Fl_Widget(x, y, size, size) {
        size_t n = static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height);
        rgb_.resize(n * 3);
        for (size_t i = 0; i < n; ++i) {
            rgb_[3 * i] = GetRValue(icon->pixels[i]);
            rgb_[3 * i + 1] = GetGValue(icon->pixels[i]);
            rgb_[3 * i + 2] = GetBValue(icon->pixels[i]);
        }
        Fl_RGB_Image image(rgb_.data(), icon->width, icon->height, 3);
        int factor = std::max(1, size / std::max(icon->width, icon->height));
        shown_.reset(static_cast<Fl_RGB_Image*>(image.copy(icon->width * factor, icon->height * factor)));
        inset_ = (size - icon->width * factor) / 2;
    }
    void draw() override { shown_->draw(x() + inset_, y() + inset_); }

private:
    std::vector<uchar> rgb_;
    std::unique_ptr<Fl_RGB_Image> shown_;
    int inset_ = 0;
};

void OnControl(Fl_Widget* w, long control) { static_cast<DialogWindow*>(w->window())->Act(static_cast<int>(control)); }
void OnClose(Fl_Widget* w, void*) { static_cast<DialogWindow*>(w)->Close(); }

int MulDiv(int a, int b, int c) { return (a * b + (a * b >= 0 ? c / 2 : -c / 2)) / c; }

Fl_Widget* NewWidget(HINSTANCE instance, const DialogControl& c, ControlKind kind, int x, int y, int w, int h,
                     const DialogFont& font) {
    switch (kind) {
    case CONTROL_TEXT: return new StaticText(x, y, w, h, c.text, true);
    case CONTROL_TEXT_NOWRAP: return new StaticText(x, y, w, h, c.text, false);
    case CONTROL_ICON: {
        auto* icon = static_cast<const IconResource*>(LoadIcon(instance, MAKEINTRESOURCE(IconIdOfControl(c))));
        return icon ? new IconView(x, y, ScaledPixels(font, icon->width), icon) : nullptr;
    }
    case CONTROL_BLACK_RECT: {
        auto* rule = new Fl_Box(FL_FLAT_BOX, x, y, w, h, nullptr);
        rule->color(FL_BLACK);
        return rule;
    }
    case CONTROL_PUSH_BUTTON: return new PushButton(x, y, w, h, c.text, false);
    case CONTROL_DEFAULT_BUTTON: return new PushButton(x, y, w, h, c.text, true);
    case CONTROL_CHECK_BOX: return new Fl_Check_Button(x, y, w, h, c.text);
    case CONTROL_DROPDOWN_LIST: {
        // The control's height holds the closed box and the open list.
        int boxHeight = ScaledPixels(font, font.charHeight + kListFrame);
        auto* list = new DropDownBox(x, y, w, boxHeight, h - boxHeight, (c.style & WS_VSCROLL) != 0);
        list->textfont(font.face);
        list->textsize(font.size);
        return list;
    }
    default: return nullptr;
    }
}

// The largest size, up to the font's at the logical inch grown with the
// display's, whose letters are no wider and no higher than the dialog units
// grew: a font's letters do not grow quite in step with its size, and text
// laid out to fit at the logical inch must fit at every inch.
int ScaledFontSize(const DialogFont& font) {
    fl_font(font.face, font.size);
    double widthLimit = fl_width(kAlphabet) * font.dpi / kLogicalDpi;
    int heightLimit = ScaledPixels(font, font.charHeight);
    int size = font.size * font.dpi / kLogicalDpi;
    for (; size > 1; --size) {
        fl_font(font.face, size);
        if (fl_width(kAlphabet) <= widthLimit && fl_height() <= heightLimit) break;
    }
    return std::max(size, 1);
}

// A dense inch set for a small screen (Xft.dpi 960 on 1280x720) would
// grow the dialog past the screen: it grows only as far as nine tenths of
// the screen, leaving room for the window's frame.
int FittingDpi(const DialogFont& font, const DialogTemplate* t) {
    int width = DialogUnitsX(font, t->cx), height = DialogUnitsY(font, t->cy);
    int screenWidth = DisplayWidth(fl_display, fl_screen) * 9 / 10;
    int screenHeight = DisplayHeight(fl_display, fl_screen) * 9 / 10;
    int dpi = font.dpi;
    if (width > screenWidth) dpi = std::min(dpi, MulDiv(font.dpi, screenWidth, width));
    if (height > screenHeight) dpi = std::min(dpi, MulDiv(font.dpi, screenHeight, height));
    return std::max(dpi, 1);
}

}  // namespace

DialogFont ChooseDialogFont(const DialogTemplate* t) {
    DialogFont font{FL_HELVETICA_BOLD, kSystemFontSize, 0, 0, DialogDpi(fl_display, fl_screen)};
    if (t->fontName && t->fontPointSize > 0)
        font = {FL_HELVETICA, MulDiv(t->fontPointSize, kLogicalDpi, kPointsPerInch), 0, 0, font.dpi};
    fl_font(font.face, font.size);
    // The platform's average: the width of the 52 letters over 52, rounded.
    font.charWidth = (static_cast<int>(fl_width(kAlphabet)) / 26 + 1) / 2;
    font.charHeight = fl_height();
    font.dpi = FittingDpi(font, t);
    font.size = ScaledFontSize(font);
    return font;
}

int ScaledPixels(const DialogFont& font, int pixels) { return MulDiv(pixels, font.dpi, kLogicalDpi); }

int DialogUnitsX(const DialogFont& font, int units) {
    return MulDiv(units * font.charWidth, font.dpi, 4 * kLogicalDpi);
}
int DialogUnitsY(const DialogFont& font, int units) {
    return MulDiv(units * font.charHeight, font.dpi, 8 * kLogicalDpi);
}

void BuildDialog(HINSTANCE instance, const DialogTemplate* t, int x, int y, const DialogInput* input, void* dialog,
                 BuiltDialog* built) {
    const DialogFont& font = built->font;
    auto* window = new DialogWindow(x, y, DialogUnitsX(font, t->cx), DialogUnitsY(font, t->cy), input, dialog);
    built->window.reset(window);
    window->label(t->caption);
    window->callback(OnClose);
    window->xclass("zellvane");
    for (size_t i = 0; i < t->controlCount; ++i) {
        const DialogControl& c = t->controls[i];
        ControlKind kind = KindOfControl(c);
        Fl_Widget* w = NewWidget(instance, c, kind, DialogUnitsX(font, c.x), DialogUnitsY(font, c.y),
                                 DialogUnitsX(font, c.cx), DialogUnitsY(font, c.cy), font);
        if (w) {
            w->labelfont(font.face);
            w->labelsize(font.size);
            w->callback(OnControl, static_cast<long>(i));
            if (!TakesFocus(c)) w->clear_visible_focus();
            if (!(c.style & WS_VISIBLE)) w->hide();
        }
        built->controls.push_back({&c, NewControlState(c), w, {}});
        ShowControlState(&built->controls.back());
    }
    window->end();
    window->set_modal();
}

void ShowControlState(BuiltControl* c) {
    if (!c->widget) return;
    if (c->state.kind == CONTROL_CHECK_BOX) {
        static_cast<Fl_Check_Button*>(c->widget)->value(c->state.check);
    } else if (c->state.kind == CONTROL_DROPDOWN_LIST) {
        // The entries are shown as given: no FLTK menu path or shortcut syntax.
        c->menu.assign(c->state.items.size() + 1, Fl_Menu_Item{});
        for (size_t i = 0; i < c->state.items.size(); ++i) c->menu[i].text = c->state.items[i].c_str();
        auto* list = static_cast<Fl_Choice*>(c->widget);
        list->menu(c->menu.data());
        const Fl_Menu_Item* selected =
            c->state.selection >= 0 ? &c->menu[static_cast<size_t>(c->state.selection)] : nullptr;
        list->value(selected);
        list->redraw();
    }
}

void ReadControlState(BuiltControl* c) {
    if (!c->widget) return;
    if (c->state.kind == CONTROL_CHECK_BOX)
        c->state.check = static_cast<Fl_Check_Button*>(c->widget)->value() ? 1 : 0;
    else if (c->state.kind == CONTROL_DROPDOWN_LIST)
        c->state.selection = static_cast<Fl_Choice*>(c->widget)->value();
}

void ShowDefaultButton(BuiltDialog* built, int index) {
    for (size_t i = 0; i < built->controls.size(); ++i) {
        BuiltControl& c = built->controls[i];
        if (c.widget && IsPushButton(c.state.kind))
            static_cast<PushButton*>(c.widget)->Default(static_cast<int>(i) == index);
    }
}

void ClickControl(BuiltControl* c) {
    if (!c->widget) return;
    if (c->state.kind == CONTROL_CHECK_BOX) {
        auto* box = static_cast<Fl_Check_Button*>(c->widget);
        box->value(!box->value());
    }
    c->widget->do_callback();
}

void DropDownControl(BuiltControl* c) {
    if (c->widget && c->state.kind == CONTROL_DROPDOWN_LIST) static_cast<DropDownBox*>(c->widget)->DropDown();
}
