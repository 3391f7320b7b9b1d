// The profile's files on a POSIX system: CONTROL.INI in the user's
// configuration folder. A file is replaced by renaming a complete new copy
// over it, so a crash or a full disk never leaves a half-written or emptied
// profile.
#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t NEW_FOLDER_MODE = 0700;
constexpr mode_t NEW_FILE_MODE = 0600;

// Only a bare file name, so a name can never reach outside the folder.
bool IsBareName(const char* name) {
    return name && *name && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

std::string ProfilePath(const char* fileName) {
    if (!IsBareName(fileName)) return {};
    std::string folder = ProfileFolder();
    if (folder.empty()) return {};
    return folder + "/" + fileName;
}

bool IsFolder(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and any missing parents.
bool MakeFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!IsFolder(part) && mkdir(part.c_str(), NEW_FOLDER_MODE) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(folder);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new copy keeps the old file's permissions.
mode_t ModeFor(const std::string& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return NEW_FILE_MODE;
}

// A file that exists but cannot be read is not replaced by a fresh profile
// that lost everything in it.
bool SafeToReplace(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) return errno == ENOENT;
    return access(path.c_str(), R_OK) == 0;
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool LoadProfileFile(const char* fileName, std::string* text) {
    std::string path = ProfilePath(fileName);
    if (path.empty()) return false;
    // Non-blocking open, so a FIFO in the profile's place cannot hang the saver.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    std::string content;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        content.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (text) *text = std::move(content);
    return true;
}

bool SaveProfileFile(const char* fileName, const std::string& text) {
    std::string path = ProfilePath(fileName);
    if (path.empty()) return false;
    std::string folder = path.substr(0, path.rfind('/'));
    if (!MakeFolder(folder) || !SafeToReplace(path)) return false;
    std::string temp = folder + "/." + fileName + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, ModeFor(path)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::string ProfileFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/zellvane";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.config/zellvane";
}

