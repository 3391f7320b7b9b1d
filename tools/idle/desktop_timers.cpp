// GNOME's blank comes from GSettings (org.gnome.desktop.session idle-delay),
// asked of the gsettings program with a bounded wait. KDE Plasma's come from
// its configuration files, read with a bound on size and never waited on.
// What cannot be read counts as the desktop's default.
#include "tools/idle/desktop_timers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

extern char** environ;

namespace {

constexpr uint32_t kLongestDefault = 600;
constexpr uint32_t kGnomeBlankDefault = 300;
constexpr uint32_t kKdeLockDefault = 300, kKdeScreenOffDefault = 600;
constexpr int kGsettingsPatienceMs = 2000;
constexpr off_t kLargestConfig = 1 << 16;

bool Contains(const char* list, const char* name) {
    std::string item;
    std::istringstream items(list ? list : "");
    while (std::getline(items, item, ':'))
        if (item == name) return true;
    return false;
}

int64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A count of at most nine digits, capped at ten days in seconds; false for anything else.
bool ParseCount(const std::string& text, uint32_t* value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = static_cast<uint32_t>(std::min(std::strtoul(text.c_str(), nullptr, 10), 864000ul));
    return true;
}

// What `gsettings get SCHEMA KEY` prints, up to 255 bytes; empty when it
// fails or takes longer than the patience.
std::string Gsettings(const char* schema, const char* key) {
    int out[2];
    if (pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "gsettings", get[] = "get";
    char* argv[] = {program, get, const_cast<char*>(schema), const_cast<char*>(key), nullptr};
    pid_t pid = 0;
    bool started = posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    int64_t deadline = NowMs() + kGsettingsPatienceMs;
    while (started && text.size() < 256) {
        int64_t left = deadline - NowMs();
        pollfd readable = {out[0], POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) == 0) break;
        char chunk[256];
        ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    if (started) {
        kill(pid, SIGKILL);  // done or not, it has had its time
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
    }
    return text.size() < 256 ? text : std::string();
}

DesktopTimer GnomeTimer() {
    std::string answer = Gsettings("org.gnome.desktop.session", "idle-delay");
    std::istringstream words(answer);
    std::string type, number;
    uint32_t seconds = kGnomeBlankDefault;
    if (words >> type >> number && type == "uint32") ParseCount(number, &seconds);
    return {"GNOME blanks the screen", seconds};
}

// A KDE configuration file's text: false when it is missing or not a
// regular file of at most 64 KB.
bool ReadKdeFile(const std::string& file, std::string* text) {
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestConfig;
    if (regular) {
        text->resize(static_cast<size_t>(kLargestConfig));
        ssize_t got = read(fd, text->data(), text->size());
        text->resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
    return regular;
}

// The value of key in group, written as KDE writes it ("[AC][DPMSControl]");
// empty when either is missing.
std::string KdeValue(const std::string& text, const char* group, const char* key) {
    std::istringstream lines(text);
    std::string line, wanted = std::string("[") + group + "]", prefix = std::string(key) + "=";
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
            inside = line == wanted;
        else if (inside && line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    }
    return {};
}

// The screen lock (kscreenlockerrc, in minutes) and the screen turned off
// while on mains power (powermanagementprofilesrc, in seconds; the key goes
// when the user turns it off). Missing files are Plasma's defaults.
DesktopTimer KdeTimer() {
    std::string folder = UserConfigFolder(), locker, power;
    uint32_t minutes = kKdeLockDefault / 60, off = kKdeScreenOffDefault;
    if (!folder.empty() && ReadKdeFile(folder + "/kscreenlockerrc", &locker)) {
        if (KdeValue(locker, "Daemon", "Autolock") == "false")
            minutes = 0;
        else
            ParseCount(KdeValue(locker, "Daemon", "Timeout"), &minutes);
    }
    if (!folder.empty() && ReadKdeFile(folder + "/powermanagementprofilesrc", &power) &&
        !ParseCount(KdeValue(power, "AC][DPMSControl", "idleTime"), &off))
        off = 0;
    DesktopTimer lock = {"KDE Plasma locks the screen", minutes * 60};
    DesktopTimer screenOff = {"KDE Plasma turns the screen off", off};
    if (lock.seconds == 0) return screenOff;
    return screenOff.seconds && screenOff.seconds < lock.seconds ? screenOff : lock;
}

}  // namespace

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

DesktopTimer EarliestDesktopTimer() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (Contains(desktops, "GNOME")) return GnomeTimer();
    if (Contains(desktops, "KDE")) return KdeTimer();
    return {};
}

uint32_t DefaultIdleSeconds(const DesktopTimer& timer) {
    if (timer.seconds == 0) return kLongestDefault;
    // A fifth before it, so that the saver shows a while first.
    uint32_t before = timer.seconds - std::max<uint32_t>(timer.seconds / 5, 1);
    return std::clamp<uint32_t>(before, 1, kLongestDefault);
}
