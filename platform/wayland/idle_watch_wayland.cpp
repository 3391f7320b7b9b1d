// Idleness from the compositor's ext-idle-notify (KWin, sway): one
// notification for the first seat, idled and resumed.
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ext-idle-notify-v1-client.h"
#include "platform/wayland/idle_watch_internal.h"
#include "platform/wayland/wayland_wait.h"

#include <wayland-client.h>

namespace {

struct WaylandIdle {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;
};

WaylandIdle g_idle;

// Runs during the first roundtrip in Start. Only the first seat is bound; a further one matches
// neither branch and is passed over.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (!std::strcmp(interface, wl_seat_interface.name) && !g_idle.seat)
        g_idle.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!std::strcmp(interface, ext_idle_notifier_v1_interface.name))
        g_idle.notifier =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
}

// The listener table needs a function in each slot, as libwayland aborts when an event meets a
// null one.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnIdled(void*, ext_idle_notification_v1*) { QueueIdleEvent(IDLE_BEGAN); }
void OnResumed(void*, ext_idle_notification_v1*) { QueueIdleEvent(IDLE_ENDED); }

const ext_idle_notification_v1_listener kNotificationListener = {OnIdled, OnResumed};

// Each object is checked, so this also undoes a Start that got only part of the way. The display
// goes last because the destroy calls before it still use the connection.
void Stop() {
    if (g_idle.notification) ext_idle_notification_v1_destroy(g_idle.notification);
    if (g_idle.notifier) ext_idle_notifier_v1_destroy(g_idle.notifier);
    if (g_idle.seat) wl_seat_destroy(g_idle.seat);
    if (g_idle.registry) wl_registry_destroy(g_idle.registry);
    if (g_idle.display) wl_display_disconnect(g_idle.display);
    g_idle = {};
}

// A compositor that does not answer is named; one that closes the
// connection, or an ending signal, leaves *why empty.
bool Answered(WaitEnd end, const char* name, std::string* why) {
    if (end == WAIT_SILENT)
        *why = std::string("the Wayland display ") + name + " did not answer within " +
               std::to_string(kAnswerPatienceMs / 1000) + " s";
    return end == WAIT_DONE;
}

bool Start(uint32_t seconds, int wakeFd, std::string* why) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name || !(g_idle.display = wl_display_connect(nullptr))) return false;
    g_idle.registry = wl_display_get_registry(g_idle.display);
    wl_registry_add_listener(g_idle.registry, &kRegistryListener, nullptr);
    bool started = Answered(RoundtripDisplay(g_idle.display, wakeFd), name, why) && g_idle.seat && g_idle.notifier;
    if (started) {
        g_idle.notification = ext_idle_notifier_v1_get_idle_notification(g_idle.notifier, seconds * 1000u, g_idle.seat);
        ext_idle_notification_v1_add_listener(g_idle.notification, &kNotificationListener, nullptr);
        started = Answered(RoundtripDisplay(g_idle.display, wakeFd), name, why);
    }
    if (!started) Stop();
    return started;
}

bool Prepare(int* fd, short* events) {
    // Events already in the queue would not make the descriptor readable, so they are dispatched
    // before the poll; the flush sends requests the compositor has yet to see.
    if (wl_display_dispatch_pending(g_idle.display) < 0 || wl_display_flush(g_idle.display) < 0) return false;
    *fd = wl_display_get_fd(g_idle.display);
    *events = POLLIN;
    return true;
}

bool Dispatch(short revents) {
    // Input is looked at before the error bits, so events sent just before a hangup are still
    // delivered.
    if (revents & POLLIN) return wl_display_dispatch(g_idle.display) >= 0;
    return !(revents & (POLLERR | POLLHUP | POLLNVAL));
}

}  // namespace

const IdleWay g_waylandIdle = {"ext-idle-notify", Start, Prepare, Dispatch, Stop};
