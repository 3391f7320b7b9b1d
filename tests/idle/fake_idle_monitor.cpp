// GNOME's idle monitor as far as zellvane-idle uses it, on the session bus
// the environment names. "answer": an idle watch fires once its time has
// passed since it was added or since the last activity; SIGUSR1 is the
// user's input, which fires the user-active watches and starts the idle
// time again. "silent": takes the name and answers no call. Says "ready"
// once it owns the name and "call METHOD" for each call, on stdout.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

struct Watch {
    uint32_t id;
    uint64_t intervalMs;  // 0: a user-active watch
    uint64_t dueMs;       // 0: fired, waiting for activity
};

std::vector<Watch> g_watches;
uint32_t g_nextId = 1;
bool g_silent = false;

uint64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

int Add(sd_bus_message* call, uint64_t intervalMs) {
    std::printf("call %s\n", sd_bus_message_get_member(call));
    if (g_silent) {
        sd_bus_message_ref(call);  // held, never answered
        return 1;
    }
    g_watches.push_back({g_nextId, intervalMs, intervalMs ? NowMs() + intervalMs : 0});
    return sd_bus_reply_method_return(call, "u", g_nextId++);
}

int AddIdle(sd_bus_message* call, void*, sd_bus_error*) {
    uint64_t intervalMs = 0;
    int r = sd_bus_message_read(call, "t", &intervalMs);
    return r < 0 ? r : Add(call, intervalMs ? intervalMs : 1);
}

int AddActive(sd_bus_message* call, void*, sd_bus_error*) { return Add(call, 0); }

int Remove(sd_bus_message* call, void*, sd_bus_error*) {
    std::printf("call %s\n", sd_bus_message_get_member(call));
    uint32_t id = 0;
    sd_bus_message_read(call, "u", &id);
    std::erase_if(g_watches, [id](const Watch& w) { return w.id == id; });
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("AddIdleWatch", "t", "u", AddIdle, 0),
    SD_BUS_METHOD("AddUserActiveWatch", "", "u", AddActive, 0),
    SD_BUS_METHOD("RemoveWatch", "u", "", Remove, 0),
    SD_BUS_SIGNAL("WatchFired", "u", 0),
    SD_BUS_VTABLE_END,
};

void Fire(sd_bus* bus, uint32_t id) { sd_bus_emit_signal(bus, kPath, kInterface, "WatchFired", "u", id); }

// The user's input: user-active watches fire once and go.
void Activity(sd_bus* bus) {
    for (Watch& w : g_watches) {
        if (w.intervalMs)
            w.dueMs = NowMs() + w.intervalMs;
        else
            Fire(bus, w.id);
    }
    std::erase_if(g_watches, [](const Watch& w) { return !w.intervalMs; });
}

int NextTimeout() {
    uint64_t now = NowMs(), next = UINT64_MAX;
    for (const Watch& w : g_watches)
        if (w.dueMs) next = std::min(next, w.dueMs);
    return next == UINT64_MAX ? -1 : int(next > now ? next - now : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "answer") && std::strcmp(argv[1], "silent"))) {
        std::fprintf(stderr, "usage: fake_idle_monitor answer|silent\n");
        return 2;
    }
    g_silent = !std::strcmp(argv[1], "silent");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGTERM, SIGINT}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 || sd_bus_add_object_vtable(bus, nullptr, kPath, kInterface, kVtable, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.gnome.Mutter.IdleMonitor", 0) < 0) {
        std::fprintf(stderr, "fake_idle_monitor: cannot serve on the session bus\n");
        return 1;
    }
    std::puts("ready");
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {}
        sd_bus_flush(bus);
        for (Watch& w : g_watches)
            if (w.dueMs && w.dueMs <= NowMs()) {
                w.dueMs = 0;
                Fire(bus, w.id);
            }
        pollfd fds[2] = {{sd_bus_get_fd(bus), short(sd_bus_get_events(bus)), 0}, {signalFd, POLLIN, 0}};
        if (poll(fds, 2, NextTimeout()) < 0) continue;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) != sizeof info) continue;
            if (info.ssi_signo != SIGUSR1) break;
            Activity(bus);
        }
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
