// Waiting for the next thing to do: Wayland events and termination signals,
// watched together with poll() for at most the time left to the next timer.
// Keys, buttons and pointer motion over the saver's surfaces become the
// messages the saver window expects; a signal asks the window to close, as a
// user's key would.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/input_codes.h"
#include "platform/user.h"
#include "platform/wayland/wayland_internal.h"
#include "relative-pointer-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

namespace {

constexpr uint32_t kSeatVersion = 5;

// Wayland key codes are evdev codes; the keyboard's own codes are 8 more.
constexpr uint32_t kEvdevOffset = 8;

struct Seat {
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    WPARAM buttons = 0;  // MK_ bits of the buttons held
    // The pointer in the saver's screen. Until the compositor first tells
    // where it is, it is taken to be where the first answer said, and every
    // later place is measured from there; but a pointer that came while the
    // saver shows came with a hand on it (GNOME makes a remote desktop's
    // pointer as it first moves, and enters it already moved), so its first
    // place is measured against that answer too.
    POINT place{0, 0};
    bool known = false, answered = false, pointerNew = false;
    // GNOME sends no enter to a surface mapped under a still pointer: the
    // first move brings the enter, at the place already moved to, then a
    // motion to that same place with the move's own distance as a relative
    // motion, which counts from the first answer.
    zwp_relative_pointer_v1* relative = nullptr;
    bool enteredMoving = false;
    wl_fixed_t enteredX = 0, enteredY = 0;
    int32_t shiftX = 0, shiftY = 0;
    bool moved = false;
    bool keyboardHere = false;  // the keyboard's focus is on a saver's surface
    // The keyboard came while the saver shows (a virtual keyboard, one
    // plugged in): no key on it started the saver, so each of its keys is
    // the user's, held at its entry or released, even one whose press went
    // to no one before the keyboard was ours.
    bool keyboardNew = false;
};

Seat g_seat;
bool g_posted = false;

LPARAM PointLParam(POINT p) { return ::PointLParam(p.x, p.y); }

bool ModifierActive(const char* name) {
    return g_seat.state && xkb_state_mod_name_is_active(g_seat.state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

WPARAM MouseKeys() {
    WPARAM keys = g_seat.buttons;
    if (ModifierActive(XKB_MOD_NAME_SHIFT)) keys |= MK_SHIFT;
    if (ModifierActive(XKB_MOD_NAME_CTRL)) keys |= MK_CONTROL;
    return keys;
}

// The pointer at a place on one of our surfaces.
void PointerAt(wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
    const WaylandOutput* out = OutputOfSurface(surface);
    if (!out) return;
    // Surface places are logical; the screen counts the output's real pixels.
    double across = out->surfaceWidth > 0 ? double(out->bufferWidth) / out->surfaceWidth : 1;
    double down = out->surfaceHeight > 0 ? double(out->bufferHeight) / out->surfaceHeight : 1;
    int32_t x = out->left + static_cast<int32_t>(std::floor(wl_fixed_to_double(sx) * across));
    int32_t y = out->top + static_cast<int32_t>(std::floor(wl_fixed_to_double(sy) * down));
    if (!g_seat.known && g_seat.answered && !g_seat.pointerNew) {
        g_seat.shiftX = g_seat.place.x - x;
        g_seat.shiftY = g_seat.place.y - y;
        g_seat.enteredMoving = true;
        g_seat.enteredX = sx;
        g_seat.enteredY = sy;
    }
    g_seat.known = true;
    g_seat.place = {ClipToScreen(x + g_seat.shiftX, g_wl.width), ClipToScreen(y + g_seat.shiftY, g_wl.height)};
    g_seat.moved = true;
}

wl_surface* g_pointerSurface = nullptr;

// No cursor over the saver's surfaces.
void OnPointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
    g_pointerSurface = surface;
    if (!OwnSurface(surface)) return;
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    PointerAt(surface, sx, sy);
}

void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
    g_seat.enteredMoving = false;
    if (g_pointerSurface == surface) g_pointerSurface = nullptr;
}

void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
    if (sx != g_seat.enteredX || sy != g_seat.enteredY) g_seat.enteredMoving = false;
    if (OwnSurface(g_pointerSurface)) PointerAt(g_pointerSurface, sx, sy);
}

WPARAM ButtonBit(uint32_t button) {
    return button == BTN_LEFT ? MK_LBUTTON : button == BTN_RIGHT ? MK_RBUTTON : button == BTN_MIDDLE ? MK_MBUTTON : 0;
}

// Left and right are themselves; any other button (middle, side buttons)
// is a hand on the mouse too and closes the saver like the middle button.
void OnButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    if (state != WL_POINTER_BUTTON_STATE_PRESSED) {
        g_seat.buttons = static_cast<WPARAM>(g_seat.buttons & ~ButtonBit(button));
        return;
    }
    if (!OwnSurface(g_pointerSurface)) return;
    WPARAM keys = MouseKeys();
    g_seat.buttons |= ButtonBit(button);
    UINT message = button == BTN_LEFT ? WM_LBUTTONDOWN : button == BTN_RIGHT ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    PostInput(message, keys | ButtonBit(button), PointLParam(g_seat.place));
}

// A wheel turn is a button on X; here too it closes the saver like the middle button.
void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t value) {
    if (OwnSurface(g_pointerSurface) && value != 0) PostInput(WM_MBUTTONDOWN, MouseKeys(), PointLParam(g_seat.place));
}

void OnFrame(void*, wl_pointer*) {}

// The move that brought the first enter: the reference goes back by it.
void OnRelativeMotion(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
                      wl_fixed_t) {
    const WaylandOutput* out = OutputOfSurface(g_pointerSurface);
    if (!g_seat.enteredMoving || !out) return;
    g_seat.enteredMoving = false;
    double across = out->surfaceWidth > 0 ? double(out->bufferWidth) / out->surfaceWidth : 1;
    double down = out->surfaceHeight > 0 ? double(out->bufferHeight) / out->surfaceHeight : 1;
    g_seat.shiftX += static_cast<int32_t>(std::lround(wl_fixed_to_double(dx) * across));
    g_seat.shiftY += static_cast<int32_t>(std::lround(wl_fixed_to_double(dy) * down));
    g_seat.place = {
        ClipToScreen(g_seat.place.x + static_cast<int32_t>(std::lround(wl_fixed_to_double(dx) * across)), g_wl.width),
        ClipToScreen(g_seat.place.y + static_cast<int32_t>(std::lround(wl_fixed_to_double(dy) * down)), g_wl.height)};
    g_seat.moved = true;
}

const zwp_relative_pointer_v1_listener kRelativeListener = {.relative_motion = OnRelativeMotion};
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {.enter = OnPointerEnter,
                                              .leave = OnPointerLeave,
                                              .motion = OnMotion,
                                              .button = OnButton,
                                              .axis = OnAxis,
                                              .frame = OnFrame,
                                              .axis_source = OnAxisSource,
                                              .axis_stop = OnAxisStop,
                                              .axis_discrete = OnAxisDiscrete,
                                              .axis_value120 = nullptr};

void DropKeymap() {
    if (g_seat.state) xkb_state_unref(g_seat.state);
    if (g_seat.keymap) xkb_keymap_unref(g_seat.keymap);
    g_seat.state = nullptr;
    g_seat.keymap = nullptr;
}

void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    DropKeymap();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && g_seat.context) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            const char* keymap = static_cast<const char*>(text);
            g_seat.keymap = xkb_keymap_new_from_buffer(g_seat.context, keymap, strnlen(keymap, size),
                                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (g_seat.keymap) g_seat.state = xkb_state_new(g_seat.keymap);
    }
    close(fd);
}

void PostKey(uint32_t key) {
    xkb_keysym_t sym = g_seat.state ? xkb_state_key_get_one_sym(g_seat.state, key + kEvdevOffset) : XKB_KEY_NoSymbol;
    bool alt = ModifierActive(XKB_MOD_NAME_ALT) || IsAltKeysym(sym);
    LPARAM lParam = 1 | static_cast<LPARAM>(((key + kEvdevOffset) & 0xFF) << 16) | (alt ? kKeyAltDown : 0);
    PostInput(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VirtualKeyOfKeysym(sym), lParam);
}

// Keys held when the focus arrives (the one that started us) are not new
// presses, unless the keyboard is new.
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
    if (!OwnSurface(surface)) return;
    g_seat.keyboardHere = true;
    if (g_seat.keyboardNew && keys && keys->size >= sizeof(uint32_t))
        PostKey(*static_cast<const uint32_t*>(keys->data));
}

// The keyboard gone to another surface is a deactivation.
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* surface) {
    if (!OwnSurface(surface)) return;
    g_seat.keyboardHere = false;
    PostInput(WM_ACTIVATE, 0, 0);
}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    if ((pressed || g_seat.keyboardNew) && g_wl.shown) PostKey(key);
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (g_seat.state) xkb_state_update_mask(g_seat.state, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {.keymap = OnKeymap,
                                                .enter = OnKeyboardEnter,
                                                .leave = OnKeyboardLeave,
                                                .key = OnKey,
                                                .modifiers = OnModifiers,
                                                .repeat_info = OnRepeatInfo};

void ReleaseKeyboard() {
    if (g_seat.keyboard) wl_keyboard_release(g_seat.keyboard);
    g_seat.keyboard = nullptr;
    g_seat.keyboardHere = false;
    g_seat.keyboardNew = false;
    DropKeymap();
}

void ReleasePointer() {
    if (g_seat.relative) zwp_relative_pointer_v1_destroy(g_seat.relative);
    g_seat.relative = nullptr;
    g_seat.enteredMoving = false;
    if (g_seat.pointer) wl_pointer_release(g_seat.pointer);
    g_seat.pointer = nullptr;
    g_pointerSurface = nullptr;
}

// Devices come and go with the seat's capabilities (a virtual keyboard
// makes one appear on a seat that had none).
void OnCapabilities(void*, wl_seat* seat, uint32_t caps) {
    bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !g_seat.keyboard) {
        g_seat.keyboard = wl_seat_get_keyboard(seat);
        g_seat.keyboardNew = g_wl.shown != nullptr;
        wl_keyboard_add_listener(g_seat.keyboard, &kKeyboardListener, nullptr);
    } else if (!keyboard && g_seat.keyboard) {
        ReleaseKeyboard();
    }
    if (pointer && !g_seat.pointer) {
        g_seat.pointer = wl_seat_get_pointer(seat);
        g_seat.pointerNew = g_wl.shown != nullptr;
        wl_pointer_add_listener(g_seat.pointer, &kPointerListener, nullptr);
        if (g_wl.relativePointers) {
            g_seat.relative =
                zwp_relative_pointer_manager_v1_get_relative_pointer(g_wl.relativePointers, g_seat.pointer);
            zwp_relative_pointer_v1_add_listener(g_seat.relative, &kRelativeListener, nullptr);
        }
    } else if (!pointer && g_seat.pointer) {
        ReleasePointer();
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {.capabilities = OnCapabilities, .name = OnSeatName};

// Only the last place of a batch of moves matters: the mouse rule reads
// where the pointer is, not how it got there.
void PostMove() {
    if (!g_seat.moved) return;
    g_seat.moved = false;
    if (g_wl.shown) PostInput(WM_MOUSEMOVE, MouseKeys(), PointLParam(g_seat.place));
}

void TakeSignals() {
    TakeEndingSignal();
    if (g_wl.shown)
        PostInput(WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

// The compositor went away: nothing can be shown any more, and no message
// will ever come.
bool Lost() {
    Notice(g_wl.saverMode ? "lost the connection to the Wayland display; the saver stopped"
                          : "lost the connection to the Wayland display");
    return false;
}

bool DispatchQueued() { return wl_display_dispatch_pending(g_wl.display) >= 0; }

}  // namespace

void BindSeat(uint32_t name, uint32_t version) {
    if (g_seat.seat) return;  // the first seat is the user's
    g_seat.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    g_seat.seat = static_cast<wl_seat*>(
        wl_registry_bind(g_wl.registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
    wl_seat_add_listener(g_seat.seat, &kSeatListener, nullptr);
}

void FreeSeat() {
    ReleaseKeyboard();
    ReleasePointer();
    if (g_seat.seat) wl_seat_release(g_seat.seat);
    if (g_seat.context) xkb_context_unref(g_seat.context);
    g_seat = Seat{};
}

bool SeatHasKeyboard() { return g_seat.keyboard != nullptr; }

bool KeyboardOnSaver() { return g_seat.keyboardHere; }

void PostInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND window = g_wl.shown) PostMessage(window, message, wParam, lParam);
    g_posted = true;
}

// The compositor's messages are read as they come, so that input ends the
// saver at once, however soon the next tick is due. What is queued is
// handled first: input in it makes the wait not wait.
bool WaylandWaitEvents(int32_t timeoutMs) {
    wl_display* display = g_wl.display;
    if (!display) return false;
    g_posted = false;
    if (!DispatchQueued()) return Lost();
    PostMove();
    int timeout = g_posted || EndingSignalSeen() ? 0 : timeoutMs < 0 ? -1 : timeoutMs;
    if (WaitDisplayOnce(display, EndingSignalFd(), timeout) == WAIT_LOST) return Lost();
    PostMove();
    if (EndingSignalSeen()) TakeSignals();
    return true;
}

bool WaylandLost() { return Lost(); }

// Until the compositor has told where the pointer is, the first answer is
// the middle of the screen, and later places are measured from it.
POINT WaylandCursorPos() {
    if (!g_seat.known && !g_seat.answered) {
        g_seat.place = {ClipToScreen(g_wl.width / 2, g_wl.width), ClipToScreen(g_wl.height / 2, g_wl.height)};
        g_seat.answered = true;
    }
    return g_seat.place;
}

// The compositor owns the pointer: a client cannot move it. The pointer
// stays where the user left it.
void WaylandMoveCursor(int, int) {}

// Over the saver's surfaces the pointer never has an image (set on entry).
void WaylandShowCursor(bool) {}
