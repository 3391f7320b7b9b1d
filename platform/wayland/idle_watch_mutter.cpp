// Idleness from Mutter's idle monitor (GNOME, which has no ext-idle-notify):
// an idle watch fires when the time without input is reached, and a
// one-shot user-active watch, set each time, says when input came back.
#include <poll.h>

#include <systemd/sd-bus.h>

#include "platform/wayland/idle_watch_internal.h"

namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

sd_bus* g_bus = nullptr;
sd_bus_slot* g_fired = nullptr;
uint32_t g_idleWatch = 0, g_activeWatch = 0;

// An intervalMs of 0 selects the call without arguments, which AddUserActiveWatch takes; otherwise
// the interval goes out as one 64-bit value. The call blocks until the reply with the new watch's
// id is in.
bool AddWatch(const char* method, uint32_t* id, uint64_t intervalMs) {
    sd_bus_message* reply = nullptr;
    int r = intervalMs
                ? sd_bus_call_method(g_bus, kService, kPath, kInterface, method, nullptr, &reply, "t", intervalMs)
                : sd_bus_call_method(g_bus, kService, kPath, kInterface, method, nullptr, &reply, "");
    if (r >= 0) r = sd_bus_message_read(reply, "u", id);
    sd_bus_message_unref(reply);
    return r >= 0;
}

int OnFired(sd_bus_message* message, void*, sd_bus_error*) {
    uint32_t id = 0;
    if (sd_bus_message_read(message, "u", &id) < 0) return 0;
    if (id == g_idleWatch) {
        QueueIdleEvent(IDLE_BEGAN);
        // The idle watch stays set, but the active watch fires once and needs a new one for each
        // idle spell. An id of 0 means none is set.
        if (!AddWatch("AddUserActiveWatch", &g_activeWatch, 0)) g_activeWatch = 0;
    } else if (id == g_activeWatch && id != 0) {
        g_activeWatch = 0;
        QueueIdleEvent(IDLE_ENDED);
    }
    return 0;
}

void Stop() {
    sd_bus_slot_unref(g_fired);
    if (g_bus) sd_bus_flush_close_unref(g_bus);
    g_fired = nullptr;
    g_bus = nullptr;
    g_idleWatch = g_activeWatch = 0;
}

bool Start(uint32_t seconds, std::string*) {
    if (sd_bus_open_user(&g_bus) < 0) {
        g_bus = nullptr;
        return false;
    }
    // The signal match comes before the watch, so a firing right after AddIdleWatch is not missed.
    // The product is taken in 64 bits: 5000000 s gives 5000000000 ms, which 32 bits cannot hold.
    if (sd_bus_match_signal(g_bus, &g_fired, kService, kPath, kInterface, "WatchFired", OnFired, nullptr) < 0 ||
        !AddWatch("AddIdleWatch", &g_idleWatch, uint64_t{seconds} * 1000u)) {
        Stop();
        return false;
    }
    return true;
}

bool Prepare(int* fd, short* events) {
    int r;
    // Each call handles at most one message, so it repeats until nothing is left: a message
    // already read from the socket would not wake the poll.
    while ((r = sd_bus_process(g_bus, nullptr)) > 0) {}
    if (r < 0 || sd_bus_flush(g_bus) < 0) return false;
    *fd = sd_bus_get_fd(g_bus);
    int wanted = sd_bus_get_events(g_bus);
    if (*fd < 0 || wanted < 0) return false;
    *events = static_cast<short>(wanted);
    return true;
}

// One step is enough here, since the next Prepare works off the rest.
bool Dispatch(short) { return sd_bus_process(g_bus, nullptr) >= 0; }

}  // namespace

const IdleWay g_mutterIdle = {"Mutter", Start, Prepare, Dispatch, Stop};
