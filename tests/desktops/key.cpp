// Presses and releases a key on the desktop ("key"), or moves the pointer
// ("move DX DY"), as a user would, for each line read on stdin, and answers
// each with a line once it is sent: through Mutter's remote desktop
// interface on GNOME, or KWin's fake input protocol. One session serves the
// whole test: GNOME loses the first events of a new virtual device, so a
// Shift and a one-pixel move warm it up once, at the start ("gnome cold":
// not, so that its pointer appears only with the first move).
#include <systemd/sd-bus.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "fake-input-client.h"

namespace {

// Mutter is sent keysyms, which name the symbol; the KWin side sends KEY_A, a key code whose
// symbol depends on the layout.
constexpr uint32_t kKeysymA = 0x61, kKeysymShift = 0xffe1;
constexpr const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";

sd_bus* g_bus = nullptr;
std::string g_session;

// Sends one method call to Mutter and waits up to 10 seconds (the timeout is in microseconds) for
// the answer. The arguments after types must match that D-Bus signature exactly, since they are
// read as varargs: "ub" takes a uint32_t and an int, "dd" two doubles. A reply that is asked for
// belongs to the caller, who must unref it.
bool Call(const char* path, const char* interface, const char* method, sd_bus_message** reply, const char* types, ...) {
    sd_bus_message* message = nullptr;
    int r = sd_bus_message_new_method_call(g_bus, &message, "org.gnome.Mutter.RemoteDesktop", path, interface, method);
    va_list args;
    va_start(args, types);
    if (r >= 0) r = sd_bus_message_appendv(message, types, args);
    va_end(args);
    if (r >= 0) r = sd_bus_call(g_bus, message, 10'000'000, nullptr, reply);
    sd_bus_message_unref(message);
    return r >= 0;
}

// Press, then release. Each waits for its answer, and a press that fails is not followed by a
// release.
bool Keysym(uint32_t keysym) {
    return Call(g_session.c_str(), kSession, "NotifyKeyboardKeysym", nullptr, "ub", keysym, 1) &&
           Call(g_session.c_str(), kSession, "NotifyKeyboardKeysym", nullptr, "ub", keysym, 0);
}

bool StartMutter(bool warm) {
    if (sd_bus_open_user(&g_bus) < 0) return false;
    sd_bus_message* reply = nullptr;
    const char* session = nullptr;
    bool ok = Call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", &reply, "") &&
              sd_bus_message_read(reply, "o", &session) >= 0;
    if (ok) g_session = session;
    sd_bus_message_unref(reply);
    ok = ok && Call(g_session.c_str(), kSession, "Start", nullptr, "");
    return ok && (!warm || (Keysym(kKeysymShift) &&
                            Call(g_session.c_str(), kSession, "NotifyPointerMotionRelative", nullptr, "dd", 1.0, 0.0)));
}

bool MutterMove(double dx, double dy) {
    return Call(g_session.c_str(), kSession, "NotifyPointerMotionRelative", nullptr, "dd", dx, dy);
}

wl_display* g_display = nullptr;
org_kde_kwin_fake_input* g_fake = nullptr;

// Runs for each global during the first roundtrip of StartKWin. Key requests need version 4 of the
// protocol, so an older one leaves g_fake null and the start fails.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (!std::strcmp(interface, org_kde_kwin_fake_input_interface.name) && version >= 4)
        g_fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

bool StartKWin() {
    if (!(g_display = wl_display_connect(nullptr))) return false;
    wl_registry_add_listener(wl_display_get_registry(g_display), &kRegistry, nullptr);
    if (wl_display_roundtrip(g_display) < 0 || !g_fake) return false;
    org_kde_kwin_fake_input_authenticate(g_fake, "zellvane tests", "to end the saver");
    // Waits until the compositor has handled the authentication, so a protocol error shows here
    // and not at the first key.
    return wl_display_roundtrip(g_display) >= 0;
}

bool KWinMove(double dx, double dy) {
    org_kde_kwin_fake_input_pointer_motion(g_fake, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    return wl_display_roundtrip(g_display) >= 0;
}

bool KWinKey() {
    org_kde_kwin_fake_input_keyboard_key(g_fake, KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(g_fake, KEY_A, WL_KEYBOARD_KEY_STATE_RELEASED);
    // The two requests are only queued until this roundtrip, which sends them and returns once the
    // compositor has processed them.
    return wl_display_roundtrip(g_display) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool gnome = argc >= 2 && !std::strcmp(argv[1], "gnome");
    bool kwin = argc == 2 && !std::strcmp(argv[1], "kwin");
    bool cold = gnome && argc == 3 && !std::strcmp(argv[2], "cold");
    if ((!gnome && !kwin) || (gnome && argc == 3 && !cold) || argc > 3) {
        std::fprintf(stderr, "usage: %s gnome [cold] | kwin  (a line on stdin: key, or move DX DY)\n", argv[0]);
        return 2;
    }
    if (!(gnome ? StartMutter(!cold) : StartKWin())) {
        std::fprintf(stderr, "%s: no way to send keys\n", argv[0]);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        double dx = 0, dy = 0;
        bool move = std::sscanf(line.c_str(), "move %lf %lf", &dx, &dy) == 2;
        bool sent = move ? (gnome ? MutterMove(dx, dy) : KWinMove(dx, dy)) : gnome ? Keysym(kKeysymA) : KWinKey();
        if (!sent) {
            std::fprintf(stderr, "%s: \"%s\" could not be sent\n", argv[0], line.c_str());
            return 1;
        }
        std::puts("sent");
        std::fflush(stdout);
    }
    return 0;
}
