/*
 * Opens an output, lets the caller write through its FILE, and then either commits or abandons it.
 * Regular and new files go through a temporary file beside the target, while pipes and devices are
 * opened directly. Each successful open must be followed by CommitOutputFile or AbandonOutputFile,
 * which close the stream and give back the slot. The slots are fixed global arrays shared with the
 * signal handler, which unlinks the names it finds there.
 */
#include "tools/render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/link_target.h"

namespace {

// Temporary names the signal handler may need: at most the picture, the
// animation and one frame are open at once.
constexpr int kSlots = 4;
constexpr size_t kSlotPathSize = 4096;
char g_slotPaths[kSlots][kSlotPathSize];
// sig_atomic_t is a type that a handler can read whole even when it interrupts the code that sets
// it.
volatile sig_atomic_t g_slotUsed[kSlots];
unsigned g_tempCounter = 0;
constexpr size_t kTempNameKept = 200;

// Returns -1 when the path is too long or the slots are full. That does not fail the open: the
// file is written as usual, but a signal will not remove it.
int TakeSlot(const std::string& path) {
    if (path.size() >= kSlotPathSize) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (g_slotUsed[i]) continue;
        std::memcpy(g_slotPaths[i], path.c_str(), path.size() + 1);
        // Set only after the name is complete, so that the handler does not unlink half a path.
        g_slotUsed[i] = 1;
        return i;
    }
    return -1;
}

void ReleaseSlot(OutputFile* out) {
    if (out->slot >= 0) g_slotUsed[out->slot] = 0;
    out->slot = -1;
}

// A handler may not allocate memory or take locks, hence the plain arrays and unlink. Restoring
// the default action and raising the signal again lets the parent process see which signal ended
// the program.
void OnSignal(int signalNumber) {
    for (int i = 0; i < kSlots; ++i)
        if (g_slotUsed[i]) unlink(g_slotPaths[i]);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Where a file not made yet would be: links followed, the path absolute and
// its existing part with no link, "." or ".." left.
std::string PlaceOf(const std::string& path) {
    std::string target;
    std::string ignored;
    if (!FollowLinks(path, &target, &ignored)) target = path;
    std::error_code failed;
    std::filesystem::path place = std::filesystem::absolute(target, failed);
    if (failed) return target;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(place, failed);
    return (failed ? place.lexically_normal() : canonical).string();
}

// The name stays in the target's folder because rename cannot cross file systems. For example,
// "/a/out.png" in process 812 first gives "/a/.out.png.812-0.tmp".
std::string TempPathFor(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Cut long names so that the temporary one stays within the folder's limit.
    std::string name = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, kTempNameKept);
    return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter++) + ".tmp";
}

// A pipe or a device takes the bytes as they come; renaming a file over it
// would put a plain file in its place.
bool OpenInPlace(OutputFile* out, std::string* error) {
    int fd = open(out->path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    out->file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (out->file) {
        out->inPlace = true;
        return true;
    }
    // Kept before close, which may change errno.
    int reason = errno;
    if (fd >= 0) close(fd);
    *error = "cannot write " + out->path + ": " + SystemError(reason);
    return false;
}

bool OpenTemporary(OutputFile* out, std::string* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TempPathFor(out->target);
        // O_EXCL makes the open fail if the name is taken, so another file is not overwritten; the
        // next attempt gets a new counter value.
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            *error = "cannot write " + out->path + ": " + SystemError(errno);
            return false;
        }
        out->tempPath = temp;
        out->slot = TakeSlot(temp);
        out->file = fdopen(fd, "wb");
        if (!out->file) {
            int saved = errno;
            close(fd);
            AbandonOutputFile(out);
            *error = "cannot write " + out->path + ": " + SystemError(saved);
            return false;
        }
        return true;
    }
    *error = "cannot write " + out->path + ": no free temporary name";
    return false;
}

}  // namespace

std::string SystemError(int error) { return std::strerror(error); }

void RemoveOutputsOnSignal() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, OnSignal);
}

bool NameSameFile(const std::string& a, const std::string& b) {
    struct stat infoA {};
    struct stat infoB {};
    bool hasA = stat(a.c_str(), &infoA) == 0;
    bool hasB = stat(b.c_str(), &infoB) == 0;
    // Device and inode together identify a file, so hard links and symbolic links match too. If
    // only one path exists, they cannot be the same file.
    if (hasA || hasB) return hasA && hasB && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    return PlaceOf(a) == PlaceOf(b);
}

bool OpenOutputFile(const std::string& path, OutputFile* out, std::string* error) {
    out->path = path;
    struct stat info {};
    bool exists = !path.empty() && stat(path.c_str(), &info) == 0;
    if (path.empty() || path.back() == '/' || (exists && S_ISDIR(info.st_mode))) {
        *error = "cannot write " + path + ": it names a folder, not a file";
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) return OpenInPlace(out, error);
    return FollowLinks(path, &out->target, error) && OpenTemporary(out, error);
}

bool CommitOutputFile(OutputFile* out, std::string* error) {
    int failure = 0;
    errno = 0;
    if (std::fflush(out->file) != 0 || std::ferror(out->file)) failure = errno ? errno : EIO;
    // Synced before the rename, so that after a crash the real name does not lead to data that
    // never reached the disk. EINVAL means that the file cannot be synced at all and is not
    // counted as a failure.
    if (!failure && !out->inPlace && fsync(fileno(out->file)) != 0 && errno != EINVAL) failure = errno;
    // Closed even after a failure, and an error here counts too, since closing can report a late
    // write error. The first failure is the one reported.
    if (std::fclose(out->file) != 0 && !failure) failure = errno;
    out->file = nullptr;
    if (!failure && !out->inPlace && std::rename(out->tempPath.c_str(), out->target.c_str()) != 0) failure = errno;
    if (failure) {
        AbandonOutputFile(out);
        *error = "cannot write " + out->path + ": " + SystemError(failure);
        return false;
    }
    ReleaseSlot(out);
    out->tempPath.clear();
    return true;
}

void AbandonOutputFile(OutputFile* out) {
    if (out->file) std::fclose(out->file);
    out->file = nullptr;
    // tempPath is empty for a pipe or a device, so those are not unlinked.
    if (!out->tempPath.empty()) unlink(out->tempPath.c_str());
    out->tempPath.clear();
    ReleaseSlot(out);
}
