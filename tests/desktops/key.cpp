// Presses and releases one key on the desktop, as a user would: through
// Mutter's remote desktop interface on GNOME (its first event on a new
// virtual device is lost, so a Shift and a one-pixel move go first), or
// through KWin's fake input protocol.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "fake-input-client.h"

namespace {

constexpr uint32_t kKeysymA = 0x61, kKeysymShift = 0xffe1;

bool Call(sd_bus* bus, const char* path, const char* interface, const char* method, sd_bus_message** reply,
          const char* types, ...) {
    sd_bus_message* message = nullptr;
    int r = sd_bus_message_new_method_call(bus, &message, "org.gnome.Mutter.RemoteDesktop", path, interface, method);
    va_list args;
    va_start(args, types);
    if (r >= 0) r = sd_bus_message_appendv(message, types, args);
    va_end(args);
    if (r >= 0) r = sd_bus_call(bus, message, 10'000'000, nullptr, reply);
    sd_bus_message_unref(message);
    return r >= 0;
}

bool KeyThroughMutter() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    sd_bus_message* reply = nullptr;
    const char* session = nullptr;
    const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";
    bool ok = Call(bus, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", &reply,
                   "") &&
              sd_bus_message_read(reply, "o", &session) >= 0 &&
              Call(bus, session, kSession, "Start", nullptr, "") &&
              Call(bus, session, kSession, "NotifyKeyboardKeysym", nullptr, "ub", kKeysymShift, 1) &&
              Call(bus, session, kSession, "NotifyKeyboardKeysym", nullptr, "ub", kKeysymShift, 0) &&
              Call(bus, session, kSession, "NotifyPointerMotionRelative", nullptr, "dd", 1.0, 0.0) &&
              Call(bus, session, kSession, "NotifyKeyboardKeysym", nullptr, "ub", kKeysymA, 1) &&
              Call(bus, session, kSession, "NotifyKeyboardKeysym", nullptr, "ub", kKeysymA, 0);
    if (session) Call(bus, session, kSession, "Stop", nullptr, "");
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    return ok;
}

org_kde_kwin_fake_input* g_fake = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (!std::strcmp(interface, org_kde_kwin_fake_input_interface.name) && version >= 4)
        g_fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

bool KeyThroughKWin() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    wl_display_roundtrip(display);
    bool ok = g_fake != nullptr;
    if (ok) {
        org_kde_kwin_fake_input_authenticate(g_fake, "zellvane tests", "to end the saver");
        org_kde_kwin_fake_input_keyboard_key(g_fake, KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(g_fake, KEY_A, WL_KEYBOARD_KEY_STATE_RELEASED);
        ok = wl_display_roundtrip(display) >= 0;
    }
    wl_display_disconnect(display);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool gnome = argc == 2 && !std::strcmp(argv[1], "gnome");
    bool kwin = argc == 2 && !std::strcmp(argv[1], "kwin");
    if (!gnome && !kwin) {
        std::fprintf(stderr, "usage: %s gnome|kwin\n", argv[0]);
        return 2;
    }
    if (gnome ? KeyThroughMutter() : KeyThroughKWin()) return 0;
    std::fprintf(stderr, "%s: the key could not be sent\n", argv[0]);
    return 1;
}
