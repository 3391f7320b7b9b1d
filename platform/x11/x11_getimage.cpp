// The picture a screen saver host's own savers start from. XScreenSaver's
// helper program puts on a pixmap what the user chose for them (the
// desktop, a picture from a folder, or colour bars when desktop pictures
// are not allowed); its savers find it on PATH, where the host puts its own
// folder, and so do we.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ending_signals.h"
#include "platform/x11/x11_internal.h"

extern char** environ;

namespace {

constexpr const char kHelper[] = "xscreensaver-getimage";
// A picture from a slow folder or a feed may take a while; after this the
// helper is stopped and the saver starts from colour bars.
constexpr DWORD kHelperPatienceMs = 15000;
// How long a helper asked to stop may take before it is killed.
constexpr DWORD kHelperGraceMs = 500;
constexpr long kHelperPollNs = 10 * 1000 * 1000;

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string dirs = path;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

// The helper runs in a process group of its own, so that what it started
// goes with it.
pid_t SpawnHelper(const std::string& helper, char* const argv[]) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The saver ignores SIGPIPE; the helper gets the default back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    int failed = posix_spawn(&child, helper.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (failed) errno = failed;
    return failed ? -1 : child;
}

// Waits for the helper. Past the patience, or when the saver is asked to
// end, the helper is asked to stop and, after a short grace (cut short by a
// further ending signal), killed: a helper that ignores SIGTERM never keeps
// the saver waiting.
HelperOutcome WaitForHelper(pid_t child, std::string* why) {
    DWORD start = MonotonicMilliseconds(), stopping = 0;
    bool asked = false, signalled = false;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child && !asked) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return HELPER_PICTURE;
            *why = HowItEnded(status);
            return HELPER_FAILED;
        }
        if (done == child) break;
        if (done < 0) {
            *why = std::string("could not be waited for (") + std::strerror(errno) + ")";
            return HELPER_FAILED;
        }
        if (!asked && (EndingSignalSeen() || MonotonicMilliseconds() - start >= kHelperPatienceMs)) {
            signalled = EndingSignalSeen();
            kill(-child, SIGTERM);
            asked = true;
            stopping = MonotonicMilliseconds();
        } else if (asked &&
                   (MonotonicMilliseconds() - stopping >= kHelperGraceMs || (!signalled && EndingSignalSeen()))) {
            // Whatever else it started goes with it.
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        timespec pause{0, kHelperPollNs};
        nanosleep(&pause, nullptr);
    }
    if (EndingSignalSeen()) return HELPER_STOPPED;
    *why = "gave no picture in " + std::to_string(kHelperPatienceMs / 1000) + " s";
    return HELPER_FAILED;
}

}  // namespace

HelperOutcome PictureFromHelper(Pixmap* picture) {
    *picture = None;
    std::string helper = FindOnPath(kHelper);
    if (helper.empty()) return HELPER_ABSENT;
    Pixmap pixmap = XCreatePixmap(g_x11.display, g_x11.host, static_cast<unsigned>(g_x11.width),
                                  static_cast<unsigned>(g_x11.height), static_cast<unsigned>(g_x11.depth));
    XSync(g_x11.display, False);
    // The helper talks to the server on its own connection, never ours.
    fcntl(ConnectionNumber(g_x11.display), F_SETFD, FD_CLOEXEC);
    std::string window = Hex(g_x11.host), target = Hex(pixmap);
    char* argv[] = {const_cast<char*>(kHelper), window.data(), target.data(), nullptr};
    std::string why;
    HelperOutcome outcome = HELPER_FAILED;
    pid_t child = SpawnHelper(helper, argv);
    if (child < 0)
        why = std::string("could not be started (") + std::strerror(errno) + ")";
    else
        outcome = WaitForHelper(child, &why);
    if (outcome == HELPER_PICTURE) {
        *picture = pixmap;
        return outcome;
    }
    XFreePixmap(g_x11.display, pixmap);
    // What the user allows savers to show is the helper's to say: without
    // it, the desktop is never shown in its place.
    if (outcome == HELPER_FAILED)
        Notice(std::string(kHelper) + " " + why +
               "; the saver starts from colour bars, as the desktop may be hidden from savers");
    return outcome;
}

// Seven bars at three quarters of full strength, as a host's savers show
// when they may not show the desktop.
void PaintColorBars(PixelSurface* surface) {
    constexpr COLORREF kBars[] = {RGB(191, 191, 191), RGB(191, 191, 0), RGB(0, 191, 191), RGB(0, 191, 0),
                                  RGB(191, 0, 191),   RGB(191, 0, 0),   RGB(0, 0, 191)};
    constexpr int kCount = sizeof kBars / sizeof kBars[0];
    for (int y = 0; y < surface->height; ++y)
        for (int x = 0; x < surface->width; ++x)
            surface->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->width) + static_cast<size_t>(x)] =
                kBars[static_cast<size_t>(x) * kCount / static_cast<size_t>(surface->width)];
}
