// Idleness from Mutter's idle monitor (GNOME, which has no ext-idle-notify):
// an idle watch fires when the time without input is reached, and a
// one-shot user-active watch, set each time, says when input came back.
// Every call is asynchronous, so no wait keeps an ending signal waiting.
// When the monitor leaves the bus (GNOME Shell restarting), its watches go
// with it: they are set again once it is back.
#include <poll.h>

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/wayland/idle_watch_internal.h"

namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.gnome.Mutter.IdleMonitor'";

sd_bus* g_bus = nullptr;
uint64_t g_idleMs = 0;
uint32_t g_idleWatch = 0, g_activeWatch = 0;
// The first idle watch's answer: 0 waiting, 1 set, -1 refused.
int g_started = 0;
std::string g_refusal;

int OnIdleWatch(sd_bus_message* reply, void*, sd_bus_error*) {
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    if (error) {
        if (g_started == 0) {
            g_started = -1;
            if (!sd_bus_error_has_name(error, SD_BUS_ERROR_SERVICE_UNKNOWN) &&
                !sd_bus_error_has_name(error, SD_BUS_ERROR_NAME_HAS_NO_OWNER))
                g_refusal = std::string("GNOME's idle monitor gave no idle watch (") +
                            (error->message ? error->message : error->name) + ")";
        }
        return 0;
    }
    if (sd_bus_message_read(reply, "u", &g_idleWatch) < 0) g_idleWatch = 0;
    if (g_started == 0) g_started = g_idleWatch ? 1 : -1;
    return 0;
}

int OnActiveWatch(sd_bus_message* reply, void*, sd_bus_error*) {
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &g_activeWatch) < 0)
        g_activeWatch = 0;
    return 0;
}

int AskIdleWatch() {
    return sd_bus_call_method_async(g_bus, nullptr, kService, kPath, kInterface, "AddIdleWatch", OnIdleWatch, nullptr,
                                    "t", g_idleMs);
}

int AskActiveWatch() {
    return sd_bus_call_method_async(g_bus, nullptr, kService, kPath, kInterface, "AddUserActiveWatch", OnActiveWatch,
                                    nullptr, "");
}

int OnFired(sd_bus_message* message, void*, sd_bus_error*) {
    uint32_t id = 0;
    if (sd_bus_message_read(message, "u", &id) < 0 || id == 0) return 0;
    if (id == g_idleWatch) {
        QueueIdleEvent(IDLE_BEGAN);
        AskActiveWatch();
    } else if (id == g_activeWatch) {
        g_activeWatch = 0;
        QueueIdleEvent(IDLE_ENDED);
    }
    return 0;
}

int OnOwnerChanged(sd_bus_message* message, void*, sd_bus_error*) {
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0 || std::strcmp(name, kService)) return 0;
    g_idleWatch = g_activeWatch = 0;
    if (!*after) {
        QueueIdleEvent(IDLE_LOST);
        return 0;
    }
    AskIdleWatch();
    if (!*before) QueueIdleEvent(IDLE_BACK);  // a hand-over from one owner to another says nothing
    return 0;
}

void Stop() {
    if (g_bus) sd_bus_flush_close_unref(g_bus);
    g_bus = nullptr;
    g_idleWatch = g_activeWatch = 0;
    g_started = 0;
    g_refusal.clear();
}

// Until the first idle watch is answered; sd-bus ends the call after its
// own timeout, an ending signal at once.
bool AwaitFirstWatch(int wakeFd) {
    while (g_started == 0) {
        int r;
        while ((r = sd_bus_process(g_bus, nullptr)) > 0 && g_started == 0) {}
        if (r < 0 || g_started != 0) break;
        pollfd fds[2] = {{sd_bus_get_fd(g_bus), static_cast<short>(sd_bus_get_events(g_bus)), 0}, {wakeFd, POLLIN, 0}};
        uint64_t due = 0;
        int timeout = -1;
        if (sd_bus_get_timeout(g_bus, &due) >= 0 && due != UINT64_MAX) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            uint64_t nowUs = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
            timeout = due > nowUs ? static_cast<int>((due - nowUs + 999) / 1000) : 0;
        }
        if (poll(fds, wakeFd < 0 ? 1 : 2, timeout) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) return false;
    }
    return g_started == 1;
}

bool Start(uint32_t seconds, int wakeFd, std::string* why) {
    if (sd_bus_open_user(&g_bus) < 0) {
        g_bus = nullptr;
        return false;
    }
    g_idleMs = uint64_t{seconds} * 1000u;
    bool asked = sd_bus_match_signal_async(g_bus, nullptr, kService, kPath, kInterface, "WatchFired", OnFired, nullptr,
                                           nullptr) >= 0 &&
                 sd_bus_add_match_async(g_bus, nullptr, kOwnerRule, OnOwnerChanged, nullptr, nullptr) >= 0 &&
                 AskIdleWatch() >= 0;
    if (!asked || !AwaitFirstWatch(wakeFd)) {
        *why = g_refusal;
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
