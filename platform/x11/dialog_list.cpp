// The open part of a drop-down list: a borderless window by the closed box
// that holds the pointer and the keyboard while it is open, as FLTK's menus
// do, but placed, marked and driven by the keys as the platform's list. With
// more entries than rows, and a template that asks for one, a scroll bar at
// its right shows and moves the rows in view.
#include "platform/x11/dialog_list.h"

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

namespace {

// Runs the open list as a nested event loop: DropDownList works out rows and position, and Run
// waits until Finish sets done_. FLTK hands each event to handle, which turns the pointer's
// position into an entry and a key into an action, and these move the mark, scroll or finish. The
// result leaves by two ways: picked_ is returned at the end, while select_ and *passed_ are used
// as the keys arrive.
constexpr int kFrame = 1;            // the list's black border
constexpr int kTextInset = 2;        // from the border to the text
constexpr int kIsoLeftTab = 0xfe20;  // what some keyboards send for Shift+Tab

class OpenList : public Fl_Menu_Window {
public:
    OpenList(int x, int y, int w, int rows, int rowHeight, bool scrollBar, const ControlState& list, Fl_Font font,
             Fl_Fontsize size, const std::function<void(int)>& select, PassedKey* passed)
        : Fl_Menu_Window(x, y, w, rows * rowHeight + 2 * kFrame),
          list_(list),
          rows_(rows),
          rowHeight_(rowHeight),
          font_(font),
          size_(size),
          select_(select),
          passed_(passed) {
        if (scrollBar && Count() > rows_) {
            int barWidth = Fl::scrollbar_size();
            bar_ = new Fl_Scrollbar(w - kFrame - barWidth, kFrame, barWidth, rows * rowHeight);
            bar_->type(FL_VERTICAL);
            bar_->linesize(1);
            bar_->value(0, rows_, 0, Count());
            bar_->callback([](Fl_Widget*, void* list) { static_cast<OpenList*>(list)->Scroll(); }, this);
        }
        end();
        set_override();
        set_modal();
        clear_overlay();
        box(FL_NO_BOX);
        Mark(list.selection);
    }

    int Run() {
        show();
        // The grab brings in clicks outside the window too, which handle needs in order to close
        // the list.
        Fl::grab(this);
        while (!done_ && shown()) Fl::wait();
        Fl::grab(nullptr);
        hide();
        return picked_;
    }

    void draw() override {
        fl_color(FL_BLACK);
        fl_rect(0, 0, w(), h());
        fl_font(font_, size_);
        int width = RowsWidth();
        for (int row = 0; row < rows_; ++row) {
            int entry = top_ + row;
            int y = kFrame + row * rowHeight_;
            bool marked = entry == marked_;
            fl_color(marked ? FL_SELECTION_COLOR : FL_WHITE);
            fl_rectf(kFrame, y, width, rowHeight_);
            if (entry >= Count()) continue;
            fl_color(marked ? FL_WHITE : FL_BLACK);
            fl_draw(list_.items[static_cast<size_t>(entry)].c_str(), kFrame + kTextInset, y, width - 2 * kTextInset,
                    rowHeight_, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        }
        if (bar_) draw_child(*bar_);
    }

    int handle(int event) override {
        // The scroll bar takes the pointer over it, and the drag it began.
        bool pointer = event != FL_KEYBOARD && event != FL_MOUSEWHEEL;
        if (bar_ && pointer && (Fl::pushed() == bar_ || Fl::event_inside(bar_))) {
            if (bar_->handle(event) && event == FL_PUSH) Fl::pushed(bar_);
            return 1;
        }
        switch (event) {
        case FL_KEYBOARD: {
            WPARAM key = 0;
            UINT modifiers = 0;
            if (VirtualKeyOfEvent(&key, &modifiers)) Key(key, modifiers);
            return 1;
        }
        case FL_MOVE:
        case FL_DRAG:
            if (int entry = EntryUnderPointer(); entry >= 0) Mark(entry);
            return 1;
        case FL_PUSH:
            // A click beside the list closes it; on an entry, the release picks it.
            if (!PointerInside())
                Finish(-1);
            else if (int entry = EntryUnderPointer(); entry >= 0)
                Mark(entry);
            return 1;
        case FL_RELEASE:
            // The release of the click that opened the list lands on the box.
            if (int entry = EntryUnderPointer(); entry >= 0) Finish(entry);
            return 1;
        case FL_MOUSEWHEEL: Scroll(top_ + Fl::event_dy()); return 1;
        default: return Fl_Menu_Window::handle(event);
        }
    }

private:
    int Count() const { return static_cast<int>(list_.items.size()); }

    void Key(WPARAM key, UINT modifiers) {
        DroppedListResult r = DroppedListKey(list_, marked_, key, modifiers);
        switch (r.action) {
        case DROPPED_MOVE:
            Mark(r.entry);
            // Reported before the list closes, and a later cancel returns -1 without taking it
            // back.
            select_(r.entry);
            break;
        case DROPPED_PICK: Finish(r.entry); break;
        case DROPPED_PICK_AND_PASS:
            *passed_ = {true, key, modifiers};
            Finish(r.entry);
            break;
        case DROPPED_CANCEL: Finish(-1); break;
        case DROPPED_NOTHING: break;
        }
    }

    void Mark(int entry) {
        marked_ = entry;
        if (entry >= 0 && entry < top_) Scroll(entry);
        if (entry >= top_ + rows_) Scroll(entry - rows_ + 1);
        redraw();
    }

    void Scroll(int top) {
        top_ = std::max(0, std::min(top, Count() - rows_));
        if (bar_) bar_->value(top_, rows_, 0, Count());
        redraw();
    }

    // The rows the scroll bar's thumb now stands for.
    void Scroll() { Scroll(bar_->value()); }

    int RowsWidth() const { return w() - 2 * kFrame - (bar_ ? bar_->w() : 0); }

    void Finish(int entry) {
        picked_ = entry;
        done_ = true;
    }

    bool PointerInside() const {
        int px = Fl::event_x_root() - x(), py = Fl::event_y_root() - y();
        return px >= 0 && px < w() && py >= 0 && py < h();
    }

    int EntryUnderPointer() const {
        int py = Fl::event_y_root() - y() - kFrame;
        int px = Fl::event_x_root() - x() - kFrame;
        if (!PointerInside() || py < 0 || py >= rows_ * rowHeight_ || px >= RowsWidth()) return -1;
        int entry = top_ + py / rowHeight_;
        return entry < Count() ? entry : -1;
    }

    const ControlState& list_;
    int rows_, rowHeight_;
    Fl_Font font_;
    Fl_Fontsize size_;
    const std::function<void(int)>& select_;
    PassedKey* passed_;
    Fl_Scrollbar* bar_ = nullptr;
    int top_ = 0;  // the entry in the first row
    int marked_ = -1;
    int picked_ = -1;
    bool done_ = false;
};

}  // namespace

// *modifiers is written even when the answer is false, *key only when it is true.
bool VirtualKeyOfEvent(WPARAM* key, UINT* modifiers) {
    int state = Fl::event_state();
    *modifiers = static_cast<UINT>((state & FL_SHIFT ? MOD_SHIFT : 0) | (state & FL_ALT ? MOD_ALT : 0) |
                                   (state & (FL_CTRL | FL_META) ? MOD_CONTROL : 0));
    int k = Fl::event_key();
    switch (k) {
    case FL_Tab: *key = VK_TAB; return true;
    case kIsoLeftTab:
        *key = VK_TAB;
        *modifiers = static_cast<UINT>(*modifiers | MOD_SHIFT);
        return true;
    case FL_Enter:
    case FL_KP_Enter: *key = VK_RETURN; return true;
    case FL_Escape: *key = VK_ESCAPE; return true;
    case ' ': *key = VK_SPACE; return true;
    case FL_Home: *key = VK_HOME; return true;
    case FL_End: *key = VK_END; return true;
    case FL_Left: *key = VK_LEFT; return true;
    case FL_Up: *key = VK_UP; return true;
    case FL_Right: *key = VK_RIGHT; return true;
    case FL_Down: *key = VK_DOWN; return true;
    case FL_F + 4: *key = VK_F4; return true;
    default: break;
    }
    // Virtual keys use the capital's code for a letter, shifted or not: 'a' (97) gives 65.
    if (k >= 'a' && k <= 'z') {
        *key = static_cast<WPARAM>(k - 'a' + 'A');
        return true;
    }
    if (k >= '0' && k <= '9') {
        *key = static_cast<WPARAM>(k);
        return true;
    }
    return false;
}

int DropDownList(const DropDownPlace& place, const ControlState& list, const std::function<void(int)>& select,
                 PassedKey* passed) {
    *passed = {false, 0, 0};
    fl_font(place.font, place.size);
    int rowHeight = fl_height();
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, place.x, place.y);
    // As many rows as the template's height holds, and never more than the screen.
    int room = std::min(place.listHeight, sh) - 2 * kFrame;
    int rows = std::max(1, std::min(room / rowHeight, static_cast<int>(list.items.size())));
    int height = rows * rowHeight + 2 * kFrame;
    int top = DropDownTop(place.y, place.height, height, sy, sh);
    int left = std::max(sx, std::min(place.x, sx + sw - place.width));
    OpenList open(left, top, place.width, rows, rowHeight, place.scrollBar, list, place.font, place.size, select,
                  passed);
    return open.Run();
}
