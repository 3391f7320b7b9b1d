/*
 * Turns autostart on or off by writing, replacing or removing one desktop entry in the user's
 * configuration folder. EnableAutostart and DisableAutostart both find the path with UserEntry,
 * then have Ours inspect what is there before they change anything. New text comes from EntryText,
 * which ends it with the marker line that Inspect looks for on the next run, and Write puts it in
 * place. No state is kept between calls but the file itself.
 */
#include "tools/idle/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/program_folder.h"
#include "tools/idle/desktop_timers.h"
#include "tools/idle/system_entry.h"

namespace {

constexpr const char* kEntryName = "zellvane-idle.desktop";
constexpr const char* kMarker = "X-Zellvane-Written-By=zellvane-idle";
constexpr off_t kLargestEntry = 1 << 16;

enum Found { ENTRY_NONE, ENTRY_OURS, ENTRY_OTHER };

std::string UserEntry() {
    std::string folder = UserConfigFolder();
    return folder.empty() ? folder : folder + "/autostart/" + kEntryName;
}

// Whether the system's entry is there for the user's to fall back to
// ($XDG_CONFIG_DIRS, else /etc/xdg).
bool SystemEntry() {
    // An empty variable counts as unset. Relative and empty items are skipped: "etc::/opt/xdg"
    // leaves only /opt/xdg to be tried.
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::istringstream folders(dirs && *dirs ? dirs : "/etc/xdg");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (folder[0] == '/' && access((folder + "/autostart/" + kEntryName).c_str(), R_OK) == 0) return true;
    return false;
}

// Only a missing file gives ENTRY_NONE. A symbolic link, an unreadable file, one over 65536 bytes
// or one without the exact marker line gives ENTRY_OTHER, so doubt keeps the file from being
// touched. O_NONBLOCK keeps the open from waiting on a FIFO.
Found Inspect(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ENTRY_NONE : ENTRY_OTHER;
    struct stat info;
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestEntry) {
        text.resize(static_cast<size_t>(kLargestEntry));
        ssize_t got = read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line == kMarker) return ENTRY_OURS;
    return ENTRY_OTHER;
}

// A path as an Exec= argument: quoted, its specials escaped, where it
// holds a character the desktop entry format reserves.
std::string ExecArgument(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
        escaped += c == '%' ? "%%" : std::string(1, c);
    }
    // Each character given a backslash above is also in this list, so escapes appear only inside
    // quotes. A percent sign is doubled either way, since a single one starts a field code:
    // /opt/50% becomes /opt/50%%.
    bool plain = path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos;
    return plain ? escaped : "\"" + escaped + "\"";
}

// The system's entry, with this program and the time in its Exec= line.
std::string EntryText(uint32_t seconds, bool hidden) {
    std::string exec = ExecArgument(ProgramFolder() + "zellvane-idle");
    // With 0 no argument is written, so the program picks its time at each start.
    if (seconds) exec += " " + std::to_string(seconds);
    std::istringstream lines(kSystemEntry);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Exec=", 0) == 0) line = "Exec=" + exec;
        // A Hidden= line of the system's entry is dropped, so the argument alone decides.
        if (line.rfind("Hidden=", 0) != 0) text += line + "\n";
    }
    if (hidden) text += "Hidden=true\n";
    return text + kMarker + "\n";
}

// Reads errno, so call it straight after the failure. The result is false for callers to return.
bool Fail(const std::string& what, const std::string& path) {
    std::fprintf(stderr, "zellvane-idle: cannot %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(errno));
    return false;
}

// Written whole beside it, then renamed over it.
bool Write(const std::string& path, const std::string& text) {
    std::string folder = path.substr(0, path.rfind('/'));
    std::string parent = folder.substr(0, folder.rfind('/'));
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return Fail("make", parent);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return Fail("make", folder);
    // In the same folder, so the rename stays on one file system and replaces the entry in one
    // step.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return Fail("write", temporary);
    // mkstemp makes the file 0600, hence the change of mode.
    bool written = fchmod(fd, 0644) == 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Reported before unlink, which could change errno.
    Fail("write", path);
    unlink(temporary.c_str());
    return false;
}

// The user's entry, when it is not one zellvane-idle wrote: left alone.
bool Ours(const std::string& path, Found* found) {
    if (path.empty()) {
        std::fprintf(stderr, "zellvane-idle: neither XDG_CONFIG_HOME nor HOME names a folder\n");
        return false;
    }
    *found = Inspect(path);
    if (*found != ENTRY_OTHER) return true;
    std::fprintf(stderr, "zellvane-idle: %s was not written by zellvane-idle: change or remove it yourself\n",
                 path.c_str());
    return false;
}

}  // namespace

int EnableAutostart(uint32_t seconds) {
    std::string path = UserEntry();
    Found found;
    if (!Ours(path, &found)) return 1;
    // With the desktop's time, the system's entry does: ours only gives way.
    if (seconds == 0 && SystemEntry()) {
        // This also takes away an entry left by DisableAutostart, whose Hidden=true would still
        // mask the system's.
        if (found == ENTRY_OURS && unlink(path.c_str()) != 0) return Fail("remove", path), 1;
    } else if (!Write(path, EntryText(seconds, false))) {
        return 1;
    }
    if (seconds)
        std::printf("zellvane-idle: on for you from your next login, after %s s without input\n",
                    std::to_string(seconds).c_str());
    else
        std::printf("zellvane-idle: on for you from your next login, after a time before the desktop's own\n");
    return 0;
}

// The entry is written even where none exists, to mask the system's. It replaces one with a chosen
// time, and that time is lost.
int DisableAutostart() {
    std::string path = UserEntry();
    Found found;
    if (!Ours(path, &found) || !Write(path, EntryText(0, true))) return 1;
    std::printf("zellvane-idle: off for you from your next login (%s)\n", path.c_str());
    return 0;
}
