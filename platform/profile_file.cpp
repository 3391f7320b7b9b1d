// The profile's files on a POSIX system: CONTROL.INI in the user's
// configuration folder. A file is replaced by renaming a complete new copy
// over it, so a crash or a full disk never leaves a half-written or emptied
// profile.
#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/link_target.h"

namespace {

constexpr mode_t NEW_FOLDER_MODE = 0700;
constexpr mode_t NEW_FILE_MODE = 0600;
constexpr size_t kTempNameKept = 200;  // so that the copy's name stays within the folder's limit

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

bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

std::string CannotWrite(const std::string& path, int reason) {
    return "cannot write " + path + ": " + std::strerror(reason);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and any missing parents; 0, or why not.
int MakeFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!IsFolder(part) && mkdir(part.c_str(), NEW_FOLDER_MODE) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) break;
    }
    return IsFolder(folder) ? 0 : ENOTDIR;
}

// 0, or why the text was not written in full.
int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Past a file size limit (ulimit -f) a write then fails with EFBIG, which
// keeps the old profile, instead of the signal killing the program in the
// middle. A handler the program set up itself is left alone.
void IgnoreFileSizeSignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

// Whether the file a save lands on may be replaced, and the mode its new copy
// keeps. A pipe or a device is never replaced by a plain file, a file that
// cannot be read is not replaced by a fresh profile that lost it all, and a
// read-only one is the user's choice.
bool CheckTarget(const std::string& target, mode_t* mode, std::string* error) {
    struct stat info {};
    *mode = NEW_FILE_MODE;
    if (stat(target.c_str(), &info) != 0) return errno == ENOENT || Fail(error, CannotWrite(target, errno));
    if (S_ISDIR(info.st_mode)) return Fail(error, CannotWrite(target, EISDIR));
    if (!S_ISREG(info.st_mode)) return Fail(error, target + " is not a regular file, so it is not replaced");
    if (access(target.c_str(), R_OK) != 0) return Fail(error, target + " cannot be read, so it is not replaced");
    // A profile with no write permission was made read-only on purpose: the
    // bits are looked at, not only access(), since root may write anything.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Fail(error, target + " is read-only, so it is left as it is");
    if (access(target.c_str(), W_OK) != 0) return Fail(error, CannotWrite(target, errno));
    *mode = info.st_mode & 07777;
    return true;
}

}  // namespace

ProfileLoad LoadProfileFile(const char* fileName, std::string* text, std::string* why) {
    std::string path = ProfilePath(fileName);
    if (path.empty()) return PROFILE_ABSENT;
    // Non-blocking open, so a FIFO in the profile's place cannot hang the saver.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return PROFILE_ABSENT;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return PROFILE_ABSENT;
    }
    // The size is looked at before any of it is read, and again as it is
    // read, for a file that grows meanwhile.
    uint64_t size = static_cast<uint64_t>(info.st_size);
    std::string content;
    char chunk[65536];
    while (size <= kMaxProfileBytes) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = "cannot read " + path + ": " + std::strerror(errno);
            close(fd);
            return PROFILE_REFUSED;
        }
        if (n == 0) break;
        content.append(chunk, static_cast<size_t>(n));
        size = std::max<uint64_t>(size, content.size());
    }
    close(fd);
    if (size > kMaxProfileBytes) {
        *why = ProfileTooLarge(path, size);
        return PROFILE_REFUSED;
    }
    if (text) *text = std::move(content);
    return PROFILE_READ;
}

// A profile that is a symbolic link (kept with other dotfiles, say) stays
// one: the new copy goes beside the file it names and replaces that file.
bool SaveProfileFile(const char* fileName, const std::string& text, std::string* error) {
    if (!IsBareName(fileName))
        return Fail(error, std::string("\"") + (fileName ? fileName : "") + "\" is not a file name of its own");
    std::string folder = ProfileFolder();
    if (folder.empty()) return Fail(error, "no configuration folder: neither XDG_CONFIG_HOME nor HOME names one");
    if (int reason = MakeFolder(folder))
        return Fail(error, "cannot create the folder " + folder + ": " + std::strerror(reason));
    std::string target;
    mode_t mode = NEW_FILE_MODE;
    if (!FollowLinks(folder + "/" + fileName, &target, error) || !CheckTarget(target, &mode, error)) return false;
    std::string targetFolder = FolderOf(target);
    std::string temp = targetFolder + "/." + target.substr(target.rfind('/') + 1).substr(0, kTempNameKept) + ".XXXXXX";
    IgnoreFileSizeSignal();
    int fd = mkstemp(temp.data());
    if (fd < 0) return Fail(error, CannotWrite(target, errno));
    int failure = fchmod(fd, mode) == 0 ? 0 : errno;
    if (!failure) failure = WriteAll(fd, text);
    if (!failure && fsync(fd) != 0) failure = errno;
    if (close(fd) != 0 && !failure) failure = errno;
    if (!failure && rename(temp.c_str(), target.c_str()) != 0) failure = errno;
    if (failure) {
        unlink(temp.c_str());
        return Fail(error, CannotWrite(target, failure));
    }
    SyncFolder(targetFolder);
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
