// KWin's screenshot interface: the whole workspace as raw pixels through a
// pipe. KWin gives it only to a program whose desktop file claims the
// interface (X-KDE-DBUS-Restricted-Interfaces) and names the program's own
// path in Exec=; the package installs such a file. The reply and the
// pixels come in either order, so both are awaited together.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/backend.h"
#include "platform/ending_signals.h"
#include "platform/wayland/wayland_desktop_picture.h"
#include "platform/wayland/wayland_bus.h"

namespace {

// The program KWin sees asking: the one its desktop file must name.
std::string SelfPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("zellvane");
}

constexpr const char* kService = "org.kde.KWin";
constexpr const char* kPath = "/org/kde/KWin/ScreenShot2";
constexpr const char* kInterface = "org.kde.KWin.ScreenShot2";
constexpr DWORD kTimeoutMs = 10000;
// Rows are padded to a word or so; more is not a picture of the screen.
constexpr uint32_t kMostPadding = 256;

// QImage formats KWin sends: 32-bit words 0xAARRGGBB, or bytes R, G, B, A.
constexpr uint32_t kFormatRgb32 = 4, kFormatArgb32 = 5, kFormatArgb32Premultiplied = 6;
// The byte-ordered formats all lie above the word formats, and RgbOf relies on that to tell them
// apart with one comparison.
constexpr uint32_t kFormatRgbx8888 = 16, kFormatRgba8888 = 17, kFormatRgba8888Premultiplied = 18;

// Filled by OnReply and watched by Await. It lives on the stack of TakeKWinScreenshot, which also
// drops the reference held in reply.
struct Call {
    sd_bus_message* reply = nullptr;
    std::string error;
    bool answered = false;
};

// Runs inside sd_bus_process, called from Await. The error name is copied and the reply referenced
// because both must outlast the callback.
int OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* call = static_cast<Call*>(data);
    call->answered = true;
    if (sd_bus_message_is_method_error(reply, nullptr))
        call->error = sd_bus_message_get_error(reply)->name;
    else
        call->reply = sd_bus_message_ref(reply);
    return 1;
}

struct Attributes {
    // Zero marks a key that never came; Unpack turns such attributes down.
    uint32_t width = 0, height = 0, stride = 0, format = 0;
    std::string type;
};

// Walks the a{sv} dictionary entry by entry. Unknown keys are skipped, but a known key holding
// another type fails the whole reply.
bool ReadAttributes(sd_bus_message* reply, Attributes* a) {
    if (sd_bus_message_enter_container(reply, 'a', "{sv}") < 0) return false;
    while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(reply, "s", &key) < 0) return false;
        uint32_t* number = !std::strcmp(key, "width")    ? &a->width
                           : !std::strcmp(key, "height") ? &a->height
                           : !std::strcmp(key, "stride") ? &a->stride
                           : !std::strcmp(key, "format") ? &a->format
                                                         : nullptr;
        const char* type = nullptr;
        if (number) {
            if (sd_bus_message_read(reply, "v", "u", number) < 0) return false;
        } else if (!std::strcmp(key, "type")) {
            if (sd_bus_message_read(reply, "v", "s", &type) < 0) return false;
            a->type = type;
        } else if (sd_bus_message_skip(reply, "v") < 0) {
            return false;
        }
        if (sd_bus_message_exit_container(reply) < 0) return false;
    }
    return sd_bus_message_exit_container(reply) >= 0;
}

// Drops the alpha byte and leaves premultiplied colours as they are. Bytes 12 34 56 FF in an RGBA
// format give 0x123456.
uint32_t RgbOf(const uint8_t* p, uint32_t format) {
    if (format >= kFormatRgbx8888) return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    uint32_t word;
    // Copied rather than cast, since p points into a plain byte buffer.
    std::memcpy(&word, p, sizeof word);
    return word & 0x00FFFFFFu;
}

bool Known(uint32_t format) {
    return format == kFormatRgb32 || format == kFormatArgb32 || format == kFormatArgb32Premultiplied ||
           format == kFormatRgbx8888 || format == kFormatRgba8888 || format == kFormatRgba8888Premultiplied;
}

// The bytes the attributes promise, or 0 where they make no sense here.
size_t Promised(const Attributes& a, const PictureBounds& bounds) {
    if (a.type != "raw" || !Known(a.format) || a.width == 0 || a.height == 0 ||
        !WithinBounds(a.width, a.height, bounds) || a.stride < 4 * a.width || a.stride - 4 * a.width > kMostPadding)
        return 0;
    return size_t{a.stride} * a.height;
}

bool Unpack(const std::vector<uint8_t>& data, const Attributes& a, DesktopPicture* picture) {
    picture->width = static_cast<int32_t>(a.width);
    picture->height = static_cast<int32_t>(a.height);
    picture->pixels.resize(size_t{a.width} * a.height);
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            picture->pixels[size_t{y} * a.width + x] = RgbOf(&data[size_t{y} * a.stride + 4 * size_t{x}], a.format);
    return true;
}

// The pipe read up to what the reply promises, or up to the largest
// picture while the reply has not come; what KWin writes beyond is left.
struct Pixels {
    int fd = -1;
    std::vector<uint8_t> data;
    size_t wanted = 0;
    bool known = false, open = true, overflowed = false;
};

void ReadPipe(Pixels* pixels) {
    uint8_t chunk[65536];
    // Past the largest picture is one byte too many; past what the reply
    // promised is not read.
    size_t room = pixels->wanted - pixels->data.size() + (pixels->known ? 0 : 1);
    ssize_t got = read(pixels->fd, chunk, std::min(sizeof chunk, room));
    if (got > 0)
        pixels->data.insert(pixels->data.end(), chunk, chunk + got);
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        pixels->open = false;
    if (pixels->data.size() > pixels->wanted) pixels->overflowed = true;
}

// Runs the bus and drains the pipe until the reply has come and its
// pixels have, the time is up, or a signal ends the saver.
BusWait Await(sd_bus* bus, const PictureBounds& bounds, Call* call, Attributes* attributes, Pixels* pixels) {
    auto done = [&] {
        if (call->answered && !pixels->known) {
            if (!call->reply || !ReadAttributes(call->reply, attributes)) return true;
            size_t promised = Promised(*attributes, bounds);
            if (promised == 0 || pixels->overflowed) return true;
            pixels->known = true;
            pixels->wanted = promised;
            if (pixels->data.size() > promised) pixels->data.resize(promised);
        }
        if (pixels->overflowed || (pixels->known && pixels->data.size() == pixels->wanted)) return true;
        return !pixels->open && call->answered;
    };
    return WaitOnBus(bus, kTimeoutMs, done, &pixels->fd, [&] {
        ReadPipe(pixels);
        if (!pixels->open) pixels->fd = -1;
    });
}

}  // namespace

PictureAnswer TakeKWinScreenshot(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture, std::string* why) {
    std::string kwin = BusNameOwner(bus, kService, kTimeoutMs);
    if (kwin.empty()) return PICTURE_UNAVAILABLE;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) return PICTURE_UNAVAILABLE;
    sd_bus_message* message = nullptr;
    sd_bus_slot* slot = nullptr;
    Call call;
    int r = sd_bus_message_new_method_call(bus, &message, kwin.c_str(), kPath, kInterface, "CaptureWorkspace");
    if (r >= 0)
        r = sd_bus_message_append(message, "a{sv}h", 2, "include-cursor", "b", 0, "native-resolution", "b", 1, fds[1]);
    if (r >= 0) r = sd_bus_call_async(bus, &slot, message, OnReply, &call, uint64_t{kTimeoutMs} * 1000);
    sd_bus_message_unref(message);
    // The message holds its own copy of the writing end; ours must go so
    // that the pipe ends when KWin closes its copy.
    close(fds[1]);
    Pixels pixels;
    pixels.fd = fds[0];
    pixels.wanted = 4 * size_t(bounds.width) * size_t(bounds.height);
    Attributes attributes;
    BusWait wait = r >= 0 ? Await(bus, bounds, &call, &attributes, &pixels) : BUS_BROKEN;
    close(fds[0]);
    sd_bus_slot_unref(slot);
    bool whole = wait == BUS_DONE && call.reply && !pixels.overflowed && pixels.wanted == Promised(attributes, bounds) &&
                 pixels.data.size() == pixels.wanted;
    bool taken = whole && Unpack(pixels.data, attributes, picture);
    sd_bus_message_unref(call.reply);
    if (taken) return PICTURE_TAKEN;
    if (wait == BUS_ENDED) {
        *why = "a signal ended the saver while it waited for the desktop's picture";
        return PICTURE_FAILED;
    }
    if (call.error == "org.kde.KWin.ScreenShot2.Error.NoAuthorized")
        *why = "KWin gives its screenshot only to the zellvane that an installed zellvane-saver.desktop names, not to " +
               SelfPath() + ": install it (sudo make install, or the package) and run the installed zellvane /s";
    else if (call.error == "org.freedesktop.DBus.Error.UnknownObject" ||
             call.error == "org.freedesktop.DBus.Error.UnknownMethod" ||
             call.error == "org.freedesktop.DBus.Error.UnknownInterface")
        *why =
            "KWin runs without its screenshot interface (org.kde.KWin.ScreenShot2): turn its screenshot effect back "
            "on (screenshotEnabled=true under [Plugins] in ~/.config/kwinrc, then log in again)";
    else if (call.reply && (pixels.overflowed || !Promised(attributes, bounds)))
        *why = "KWin's screenshot does not fit the screen";
    return PICTURE_UNAVAILABLE;
}
