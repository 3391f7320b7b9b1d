#include "tools/idle/saver_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/program_folder.h"

namespace {

// How long a saver asked to end may take before it is killed.
constexpr int kSaverGraceMs = 300;

int64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// In the child: the signals as at any program's start, and SIGTERM when
// zellvane-idle dies, even of SIGKILL. Says exec's error on the pipe.
[[noreturn]] void RunSaver(const char* path, pid_t parent, int report) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &fallback, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    char slashS[] = "/s";
    char* argv[] = {const_cast<char*>(path), slashS, nullptr};
    execv(path, argv);
    int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

void Forget(SaverProcess* saver) {
    if (saver->pidFd >= 0) close(saver->pidFd);
    *saver = {};
}

// True once the child has ended (and is reaped), false after limitMs.
bool Reaped(SaverProcess* saver, int limitMs) {
    int64_t deadline = NowMs() + limitMs;
    for (;;) {
        pid_t r = waitpid(saver->pid, nullptr, WNOHANG);
        if (r == saver->pid || (r < 0 && errno != EINTR)) {
            Forget(saver);
            return true;
        }
        int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        // Without a process descriptor, it looks again every 10 ms.
        pollfd child = {saver->pidFd, POLLIN, 0};
        int fds = saver->pidFd < 0 ? 0 : 1;
        poll(&child, fds, static_cast<int>(fds ? left : std::min<int64_t>(left, 10)));
    }
}

bool Failed(const std::string& path, int error) {
    std::fprintf(stderr, "zellvane-idle: cannot start %s: %s\n", path.c_str(), std::strerror(error));
    return false;
}

}  // namespace

std::string SaverBeside() { return ProgramFolder() + "zellvane"; }

bool StartSaver(const std::string& path, SaverProcess* saver) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return Failed(path, errno);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) RunSaver(path.c_str(), parent, report[1]);
    int error = pid < 0 ? errno : 0;
    close(report[1]);
    // Closed at exec; holds exec's error otherwise.
    if (pid > 0 && read(report[0], &error, sizeof error) == sizeof error)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    close(report[0]);
    if (error) return Failed(path, error);
    *saver = {pid, static_cast<int>(syscall(SYS_pidfd_open, pid, 0))};
    return true;
}

bool SaverEnded(SaverProcess* saver) { return saver->pid > 0 && Reaped(saver, 0); }

void EndSaver(SaverProcess* saver) {
    if (saver->pid <= 0) return;
    kill(saver->pid, SIGTERM);
    if (Reaped(saver, kSaverGraceMs)) return;
    kill(saver->pid, SIGKILL);
    while (waitpid(saver->pid, nullptr, 0) < 0 && errno == EINTR) {}
    Forget(saver);
}
