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

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ending_signals.h"
#include "platform/x11/x11_internal.h"

extern char** environ;

namespace {

constexpr const char kHelper[] = "xscreensaver-getimage";
// A picture from a slow folder or a feed may take a while; after this the
// saver starts from the host's screenshot instead.
constexpr DWORD kHelperPatienceMs = 15000;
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

// Waits for the helper; false when it failed, took too long or the saver was
// asked to end meanwhile (then it is stopped).
bool HelperSucceeded(pid_t child) {
    DWORD start = MonotonicMilliseconds();
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        if (EndingSignalSeen() || MonotonicMilliseconds() - start >= kHelperPatienceMs) {
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return false;
        }
        timespec pause{0, kHelperPollNs};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

Pixmap PictureFromHelper() {
    std::string helper = FindOnPath(kHelper);
    if (helper.empty()) return None;
    Pixmap pixmap = XCreatePixmap(g_x11.display, g_x11.host, static_cast<unsigned>(g_x11.width),
                                  static_cast<unsigned>(g_x11.height), static_cast<unsigned>(g_x11.depth));
    XSync(g_x11.display, False);
    // The helper talks to the server on its own connection, never ours.
    fcntl(ConnectionNumber(g_x11.display), F_SETFD, FD_CLOEXEC);
    std::string window = Hex(g_x11.host), target = Hex(pixmap);
    char* argv[] = {const_cast<char*>(kHelper), window.data(), target.data(), nullptr};
    pid_t child = 0;
    bool ran = posix_spawn(&child, helper.c_str(), nullptr, nullptr, argv, environ) == 0;
    if (ran && HelperSucceeded(child)) return pixmap;
    Notice(std::string(kHelper) + (ran ? " gave no picture" : " could not be started") +
           "; the saver starts from the host's screenshot");
    XFreePixmap(g_x11.display, pixmap);
    return None;
}
