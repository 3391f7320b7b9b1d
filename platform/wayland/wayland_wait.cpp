#include "platform/wayland/wayland_wait.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace {

uint64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

bool Readable(int fd) {
    pollfd watched = {fd, POLLIN, 0};
    return fd >= 0 && poll(&watched, 1, 0) > 0;
}

void OnSyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSyncListener = {OnSyncDone};

}  // namespace

WaitEnd WaitDisplayOnce(wl_display* display, int wakeFd, int timeoutMs) {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) return WAIT_LOST;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return WAIT_LOST;
    }
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int ready = poll(watched, wakeFd < 0 ? 1 : 2, timeoutMs);
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(display) < 0) return WAIT_LOST;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) < 0 ? WAIT_LOST : WAIT_DONE;
}

WaitEnd DispatchDisplayUntil(wl_display* display, const std::function<bool()>& done, int wakeFd, uint32_t patienceMs) {
    if (!display) return WAIT_LOST;
    uint64_t start = NowMs();
    if (wl_display_dispatch_pending(display) < 0) return WAIT_LOST;
    while (!done()) {
        uint64_t waited = NowMs() - start;
        if (Readable(wakeFd)) return WAIT_SIGNALLED;
        if (waited >= patienceMs) return WAIT_SILENT;
        if (WaitDisplayOnce(display, wakeFd, static_cast<int>(patienceMs - waited)) == WAIT_LOST) return WAIT_LOST;
    }
    return WAIT_DONE;
}

WaitEnd RoundtripDisplay(wl_display* display, int wakeFd, uint32_t patienceMs) {
    if (!display) return WAIT_LOST;
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &answered);
    WaitEnd end = DispatchDisplayUntil(
        display, [&answered] { return answered; }, wakeFd, patienceMs);
    wl_callback_destroy(callback);
    return end;
}
