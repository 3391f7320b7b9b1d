// zellvane-idle: starts the saver when the session has been idle for a
// while, on desktops that have no screen saver hook of their own (GNOME and
// KDE Plasma on Wayland, sway). It starts the zellvane program beside it
// once per idle period: the input that ends the saver begins a new period,
// so the saver never comes straight back.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/wayland/idle_watch.h"

extern char** environ;

namespace {

constexpr unsigned long kMaxSeconds = 86400;
// How long a saver asked to end may take before it is killed.
constexpr int kSaverGraceMs = 300;

const char kUsage[] =
    "Usage: zellvane-idle SECONDS\n"
    "Starts the Zellvane screen saver (zellvane /s, the program beside this one) each time\n"
    "the session has had no input for SECONDS seconds (1 to 86400). Watches the Wayland\n"
    "compositor's idle signal (ext-idle-notify: KDE Plasma, sway) or GNOME's idle monitor.\n"
    "Ends on SIGTERM or SIGINT, and ends a saver it started.\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "zellvane-idle: %s\n%s", problem, kUsage);
    return 2;
}

bool ParseSeconds(const char* text, uint32_t* seconds) {
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 6) return false;
    unsigned long value = std::strtoul(text, nullptr, 10);
    if (value < 1 || value > kMaxSeconds) return false;
    *seconds = static_cast<uint32_t>(value);
    return true;
}

std::string SaverBeside() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "zellvane";
    std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + "zellvane";
}

// The saver runs with the signals as at any program's start.
pid_t StartSaver(const std::string& saver) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char slash_s[] = "/s";
    std::string program = saver;
    char* argv[] = {program.data(), slash_s, nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, saver.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        std::fprintf(stderr, "zellvane-idle: cannot start %s: %s\n", saver.c_str(), std::strerror(error));
        return 0;
    }
    return pid;
}

int ProcessFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// True once the child has ended (and is reaped), false after limitMs.
bool Reaped(pid_t pid, int pidFd, int limitMs) {
    int64_t deadline = NowMs() + limitMs;
    for (;;) {
        pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        // Without a process descriptor, it looks again every 10 ms.
        pollfd child = {pidFd, POLLIN, 0};
        poll(&child, pidFd < 0 ? 0 : 1, static_cast<int>(pidFd < 0 ? std::min<int64_t>(left, 10) : left));
    }
}

// Asked to end as a key would end it; a saver that does not within the
// grace is killed, so that nothing can keep this program from ending.
void EndSaver(pid_t pid, int pidFd) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (Reaped(pid, pidFd, kSaverGraceMs)) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

int Watch(const std::string& saver, int signals) {
    pid_t child = 0;
    int childFd = -1;
    for (;;) {
        pollfd fds[3] = {{-1, 0, 0}, {signals, POLLIN, 0}, {childFd, POLLIN, 0}};
        if (!PrepareIdleWatch(&fds[0].fd, &fds[0].events)) break;
        for (IdleEvent e; (e = NextIdleEvent()) != IDLE_NONE;) {
            if (e != IDLE_BEGAN || child) continue;
            child = StartSaver(saver);
            childFd = child ? ProcessFd(child) : -1;
            fds[2].fd = childFd;
        }
        if (poll(fds, 3, childFd < 0 && child ? 200 : -1) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            EndSaver(child, childFd);
            return 0;
        }
        if (child && (fds[2].revents & POLLIN || childFd < 0) && waitpid(child, nullptr, WNOHANG) == child) {
            child = 0;
            if (childFd >= 0) close(childFd);
            childFd = -1;
        }
        if (fds[0].revents && !DispatchIdleWatch(fds[0].revents)) break;
    }
    EndSaver(child, childFd);
    std::fprintf(stderr, "zellvane-idle: the session's idle signal went away; stopping\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) return Usage("give the idle time in seconds");
    uint32_t seconds = 0;
    if (!ParseSeconds(argv[1], &seconds)) return Usage("the idle time must be a whole number of seconds, 1 to 86400");
    std::string saver = SaverBeside();
    if (access(saver.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "zellvane-idle: no zellvane program at %s\n", saver.c_str());
        return 1;
    }
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    int signals = signalfd(-1, &ending, SFD_CLOEXEC);
    std::string why;
    if (!StartIdleWatch(seconds, &why)) {
        std::fprintf(stderr, "zellvane-idle: %s; the saver cannot be started after idle\n", why.c_str());
        return 1;
    }
    int code = Watch(saver, signals);
    StopIdleWatch();
    return code;
}
