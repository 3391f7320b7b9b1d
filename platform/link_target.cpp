/*
 * Resolves a chain of symbolic links by hand, one lstat and readlink at a time, so that the final
 * name is known even when nothing exists there.
 */
#include "platform/link_target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

}  // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FollowLinks(const std::string& path, std::string* target, std::string* error) {
    std::string at = path;
    std::string link(PATH_MAX, '\0');
    // The extra round lets a chain of exactly 40 links pass: its end is examined in round 41.
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat info {};
        // A failed lstat also ends the chain, which is how a missing target succeeds.
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = at;
            return true;
        }
        ssize_t n = readlink(at.c_str(), link.data(), link.size());
        // A full buffer may hold a cut-off target, so it counts as too long.
        if (n < 0 || static_cast<size_t>(n) == link.size()) {
            *error = "cannot read the link " + at + ": " + std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(link.data(), static_cast<size_t>(n));
        // A relative target is read from the link's own folder.
        if (!next.starts_with('/') && at.find('/') != std::string::npos) next = FolderOf(at) + "/" + next;
        at = next;
    }
    *error = "cannot follow " + path + ": " + std::strerror(ELOOP);
    return false;
}
