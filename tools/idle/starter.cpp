// Every signal whose default would end this program is taken through a
// signalfd polled in every wait, from before the first one: the saver is
// ended first, so that it never outlives zellvane-idle. SIGPIPE is ignored:
// a write to a closed connection comes back as an error.
#include "tools/idle/starter.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/wayland/idle_watch.h"
#include "tools/idle/saver_process.h"

namespace {

constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGXFSZ, SIGSTKFLT};

int WatchEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : kEndingSignals) sigaddset(&ending, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &ending, SFD_CLOEXEC);
}

void Say(IdleEvent event) {
    if (event == IDLE_LOST)
        std::fprintf(stderr, "zellvane-idle: the session's idle monitor went away; waiting for it to come back\n");
    else if (event == IDLE_BACK)
        std::fprintf(stderr, "zellvane-idle: the session's idle monitor is back; watching for idle again\n");
}

// Returns when an ending signal came (true) or the idle watch went (false).
bool Watch(const std::string& path, int signals, SaverProcess* saver) {
    for (;;) {
        pollfd fds[3] = {{-1, 0, 0}, {signals, POLLIN, 0}, {saver->pidFd, POLLIN, 0}};
        if (!PrepareIdleWatch(&fds[0].fd, &fds[0].events)) return false;
        for (IdleEvent e; (e = NextIdleEvent()) != IDLE_NONE;) {
            Say(e);
            if (e == IDLE_BEGAN && !saver->pid) StartSaver(path, saver);
        }
        fds[2].fd = saver->pidFd;
        // Without a process descriptor, the saver's end is looked for every 200 ms.
        if (poll(fds, 3, saver->pid && saver->pidFd < 0 ? 200 : -1) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) return true;
        SaverEnded(saver);
        if (fds[0].revents && !DispatchIdleWatch(fds[0].revents)) return false;
    }
}

}  // namespace

int RunStarter(uint32_t seconds, const std::string& path) {
    int signals = WatchEndingSignals();
    if (signals < 0) {
        std::perror("zellvane-idle: cannot watch for signals");
        return 1;
    }
    std::string why;
    if (!StartIdleWatch(seconds, signals, &why)) {
        if (why.empty()) return 0;  // an ending signal
        std::fprintf(stderr, "zellvane-idle: %s; the saver cannot be started after idle\n", why.c_str());
        return 1;
    }
    SaverProcess saver;
    bool signalled = Watch(path, signals, &saver);
    EndSaver(&saver);
    if (!signalled) std::fprintf(stderr, "zellvane-idle: the session's idle signal went away; stopping\n");
    StopIdleWatch();
    return 0;
}
