// One saver per session: the running saver holds a lock on a file in
// $XDG_RUNTIME_DIR named after the Wayland display. The kernel drops the
// lock with the process, so it never outlives a saver that crashed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/wayland/wayland_internal.h"

namespace {

int g_lock = -1;

std::string LockPath() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return {};
    std::string display = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    if (display.empty()) display = "wayland-0";
    for (char& c : display)
        if (c == '/') c = '_';
    return std::string(dir) + "/zellvane-" + display + ".lock";
}

}  // namespace

bool ClaimSession(bool* otherSaverRunning, std::string* why) {
    *otherSaverRunning = false;
    std::string path = LockPath();
    if (path.empty()) {
        Notice("XDG_RUNTIME_DIR is not set, so a second saver cannot be kept from starting");
        return true;
    }
    g_lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (g_lock < 0) {
        *why = "cannot open the lock file " + path + "; the saver cannot start";
        return false;
    }
    int result;
    do result = flock(g_lock, LOCK_EX | LOCK_NB);
    while (result < 0 && errno == EINTR);
    if (result == 0) return true;
    bool held = errno == EWOULDBLOCK;
    ReleaseSession();
    if (held) {
        *otherSaverRunning = true;
        return true;
    }
    *why = "cannot lock " + path + "; the saver cannot start";
    return false;
}

// The file stays: removing it would let a saver starting now lock a fresh
// one beside the one a running saver holds.
void ReleaseSession() {
    if (g_lock >= 0) close(g_lock);
    g_lock = -1;
}
