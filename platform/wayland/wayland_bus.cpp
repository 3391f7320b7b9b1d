/*
 * Runs sd-bus by hand from one poll loop, so that a single wait covers the bus, the ending signals
 * and an optional extra descriptor. CallOnBus sends a call asynchronously and lets that loop
 * dispatch the reply into a record on its own stack; BusNameOwner is one such call to the bus
 * daemon.
 */
#include "platform/wayland/wayland_bus.h"

#include <poll.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>

#include "platform/backend.h"
#include "platform/ending_signals.h"

namespace {

struct Pending {
    bool answered = false;
    sd_bus_message* reply = nullptr;
    std::string error;
};

int OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* pending = static_cast<Pending*>(data);
    pending->answered = true;
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = sd_bus_message_get_error(reply);
        pending->error = error && error->name ? error->name : "org.freedesktop.DBus.Error.Failed";
    } else {
        // sd-bus drops its own reference after the callback, so the reply needs one more to
        // outlive it.
        pending->reply = sd_bus_message_ref(reply);
    }
    return 1;
}

}  // namespace

BusWait WaitOnBus(sd_bus* bus, DWORD timeoutMs, const std::function<bool()>& done, const int* extra,
                  const std::function<void()>& onReadable) {
    DWORD start = MonotonicMilliseconds();
    for (;;) {
        int r;
        // Messages already read into sd-bus's queue would not wake poll, so the queue is emptied
        // before sleeping.
        while ((r = sd_bus_process(bus, nullptr)) > 0)
            if (done()) return BUS_DONE;
        if (r < 0) return BUS_BROKEN;
        if (done()) return BUS_DONE;
        if (EndingSignalSeen()) return BUS_ENDED;
        DWORD waited = MonotonicMilliseconds() - start;
        // With timeoutMs 0, what is already queued is still dispatched, but poll is never reached.
        if (waited >= timeoutMs) return BUS_TIMED_OUT;
        // Rebuilt each round, since the bus's events and *extra may change; poll skips a
        // descriptor of -1.
        pollfd fds[3] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {extra ? *extra : -1, POLLIN, 0},
                         {EndingSignalFd(), POLLIN, 0}};
        int ready = poll(fds, 3, static_cast<int>(timeoutMs - waited));
        // An interrupted poll goes round again, where the ending signal and the remaining time are
        // checked.
        if (ready < 0 && errno != EINTR) return BUS_BROKEN;
        if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && onReadable) onReadable();
    }
}

BusWait CallOnBus(sd_bus* bus, sd_bus_message* call, DWORD timeoutMs, sd_bus_message** reply, std::string* error) {
    Pending pending;
    sd_bus_slot* slot = nullptr;
    // The bus's own limit is a little later than ours, so that ours says
    // what happened.
    if (sd_bus_call_async(bus, &slot, call, OnReply, &pending, (uint64_t{timeoutMs} + 1000) * 1000) < 0)
        return BUS_BROKEN;
    BusWait wait = WaitOnBus(bus, timeoutMs, [&pending] { return pending.answered; });
    // Dropping the slot cancels an unanswered call, so a late reply cannot write to pending once
    // this frame is gone.
    sd_bus_slot_unref(slot);
    if (wait == BUS_DONE) {
        *reply = pending.reply;
        *error = pending.error;
    } else {
        sd_bus_message_unref(pending.reply);
    }
    return wait;
}

std::string BusNameOwner(sd_bus* bus, const char* name, DWORD timeoutMs) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::string error, owner;
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner") >= 0 &&
        sd_bus_message_append(call, "s", name) >= 0 && CallOnBus(bus, call, timeoutMs, &reply, &error) == BUS_DONE &&
        reply) {
        // Points into the reply, so the name is copied to owner before the unref below.
        const char* unique = nullptr;
        if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique && unique[0] == ':') owner = unique;
    }
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    return owner;
}
