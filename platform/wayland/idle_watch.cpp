// The idle watch: ext-idle-notify where the compositor offers it, else
// Mutter's idle monitor on the session bus. Events queue up here in order.
#include "platform/wayland/idle_watch.h"

#include <poll.h>

#include <deque>

#include "platform/wayland/idle_watch_internal.h"

namespace {

std::deque<IdleEvent> g_events;
const IdleWay* g_way = nullptr;

}  // namespace

void QueueIdleEvent(IdleEvent event) { g_events.push_back(event); }

bool Readable(int fd) {
    pollfd watched = {fd, POLLIN, 0};
    return fd >= 0 && poll(&watched, 1, 0) > 0;
}

bool StartIdleWatch(uint32_t seconds, int wakeFd, std::string* why) {
    StopIdleWatch();
    for (const IdleWay* way : {&g_waylandIdle, &g_mutterIdle}) {
        std::string wayWhy;
        if (way->Start(seconds, wakeFd, &wayWhy)) {
            g_way = way;
            return true;
        }
        if (Readable(wakeFd)) {
            why->clear();
            return false;
        }
        if (!wayWhy.empty() && why->empty()) *why = wayWhy;
    }
    if (why->empty())
        *why =
            "the session offers no idle signal (neither the Wayland compositor's ext-idle-notify nor GNOME's "
            "idle monitor)";
    return false;
}

const char* IdleWatchName() { return g_way ? g_way->name : ""; }

// Without a started way this is false and leaves *fd and *events unset.
bool PrepareIdleWatch(int* fd, short* events) { return g_way && g_way->Prepare(fd, events); }

bool DispatchIdleWatch(short revents) { return g_way && g_way->Dispatch(revents); }

IdleEvent NextIdleEvent() {
    if (g_events.empty()) return IDLE_NONE;
    IdleEvent event = g_events.front();
    g_events.pop_front();
    return event;
}

void StopIdleWatch() {
    if (g_way) g_way->Stop();
    g_way = nullptr;
    g_events.clear();
}
