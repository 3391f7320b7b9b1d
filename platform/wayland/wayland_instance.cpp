// One saver per session: the running saver holds a lock on a file in
// $XDG_RUNTIME_DIR named after the compositor it is connected to. The kernel
// drops the lock with the process, so it never outlives a saver that crashed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/wayland/wayland_internal.h"

namespace {

int g_lock = -1;

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The compositor, whatever way WAYLAND_DISPLAY spells its socket
// ("wayland-1", a full path, "../run/wayland-1", doubled slashes): the
// socket's device and inode, found as libwayland finds the socket. A
// connection handed over as a file descriptor (WAYLAND_SOCKET) has no path;
// the process at its other end names the compositor then.
std::string CompositorName(const char* runtimeDir) {
    const char* display = Env("WAYLAND_DISPLAY");
    std::string socket = display ? display : "wayland-0";
    if (socket[0] != '/') socket = std::string(runtimeDir) + "/" + socket;
    struct stat st {};
    if (!Env("WAYLAND_SOCKET") && stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        return "wayland-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
    ucred peer{};
    socklen_t size = sizeof peer;
    if (g_wl.display && getsockopt(wl_display_get_fd(g_wl.display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
        peer.pid > 0)
        return "wayland-pid-" + std::to_string(peer.pid);
    return {};
}

std::string LockPath() {
    const char* dir = Env("XDG_RUNTIME_DIR");
    if (!dir) return {};
    std::string name = CompositorName(dir);
    return name.empty() ? std::string() : std::string(dir) + "/zellvane-" + name + ".lock";
}

}  // namespace

bool ClaimSession(bool* otherSaverRunning, std::string* why) {
    *otherSaverRunning = false;
    std::string path = LockPath();
    if (path.empty()) {
        Notice(Env("XDG_RUNTIME_DIR") ? "the Wayland compositor's socket cannot be found, so a second saver cannot "
                                        "be kept from starting"
                                      : "XDG_RUNTIME_DIR is not set, so a second saver cannot be kept from starting");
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
