// The file the desktop portal names in its answer. Its URI comes over the
// bus, and the file may be anything by the time it is opened: it is read
// only as a regular file of the user's own and within the picture's bounds,
// and removed only where it is plainly the screenshot the portal just left.
#include <fcntl.h>
#include <png.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/wayland/wayland_desktop_picture.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// No ".", "..", or empty name: the path means what it says.
bool PlainPath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, else ~/Pictures.
std::string PicturesFolder(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::string folder = home + "/Pictures";
    FILE* in = std::fopen(file.c_str(), "re");
    if (!in) return folder;
    char line[1024];
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::fgets(line, sizeof line, in)) {
        std::string text(line);
        if (text.compare(0, key.size(), key) != 0) continue;
        size_t end = text.find('"', key.size());
        if (end == std::string::npos) continue;
        std::string value = text.substr(key.size(), end - key.size());
        if (value.compare(0, 6, "$HOME/") == 0) folder = home + value.substr(5);
        else if (!value.empty() && value[0] == '/') folder = value;
    }
    std::fclose(in);
    return folder;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Where the desktop's screenshot service leaves its files.
bool ScreenshotFolder(int folder) {
    struct stat it {};
    if (fstat(folder, &it) != 0) return false;
    std::string home = Home();
    if (home.empty()) return false;
    std::string pictures = PicturesFolder(home);
    for (const std::string& candidate : {home, pictures, pictures + "/Screenshots"}) {
        struct stat known {};
        if (stat(candidate.c_str(), &known) == 0 && S_ISDIR(known.st_mode) && SameFile(it, known)) return true;
    }
    return false;
}

bool EndsWithPng(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

FileRead DecodePng(FILE* in, const PictureBounds& bounds, DesktopPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, in)) return FILE_UNREADABLE;
    if (image.width == 0 || image.height == 0 || !WithinBounds(image.width, image.height, bounds)) {
        png_image_free(&image);
        return image.width && image.height ? FILE_TOO_LARGE : FILE_UNREADABLE;
    }
    image.format = PNG_FORMAT_BGRA;
    picture->width = static_cast<int32_t>(image.width);
    picture->height = static_cast<int32_t>(image.height);
    try {
        picture->pixels.assign(size_t{image.width} * image.height, 0);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return FILE_TOO_LARGE;
    }
    if (!png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        picture->pixels.clear();
        return FILE_UNREADABLE;
    }
    for (uint32_t& p : picture->pixels) p &= 0x00FFFFFFu;
    return FILE_READ;
}

}  // namespace

std::string PathOfFileUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        int high = i + 2 < uri.size() ? HexDigit(uri[i + 1]) : -1;
        int low = high >= 0 ? HexDigit(uri[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return {};
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path.find('\0') == std::string::npos && PlainPath(path) ? path : std::string();
}

bool WithinBounds(uint64_t width, uint64_t height, const PictureBounds& bounds) {
    return width <= static_cast<uint64_t>(bounds.width) && height <= static_cast<uint64_t>(bounds.height);
}

PictureBounds BoundsFor(const PixelSurface& screen) {
    auto side = [](int32_t pixels) { return static_cast<int32_t>(std::min<int64_t>(int64_t{pixels} * 4, 32767)); };
    return {side(screen.width), side(screen.height)};
}

FileRead ReadPortalFile(const std::string& path, const PictureBounds& bounds, bool remove, DesktopPicture* picture) {
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    int folder = open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0) return FILE_UNREADABLE;
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat file {};
    // A PNG holds at most a little more than its pixels uncompressed.
    uint64_t most = 4 * uint64_t(bounds.width) * uint64_t(bounds.height) + (16u << 20);
    FileRead read = FILE_UNREADABLE;
    if (fd >= 0 && fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == getuid()) {
        if (static_cast<uint64_t>(file.st_size) > most) {
            read = FILE_TOO_LARGE;
        } else if (FILE* in = fdopen(fd, "rb")) {
            fd = -1;
            read = DecodePng(in, bounds, picture);
            std::fclose(in);
        }
    }
    if (fd >= 0) close(fd);
    struct stat now {};
    if (read == FILE_READ && remove && file.st_nlink == 1 && EndsWithPng(name) && ScreenshotFolder(folder) &&
        fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, file))
        unlinkat(folder, name.c_str(), 0);
    close(folder);
    return read;
}
