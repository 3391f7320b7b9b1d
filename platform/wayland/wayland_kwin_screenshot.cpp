// KWin's screenshot interface: the whole workspace as raw pixels through a
// pipe. KWin gives it only to a program whose desktop file claims the
// interface (X-KDE-DBUS-Restricted-Interfaces) and names the program's own
// path in Exec=; the package installs such a file. The reply and the
// pixels come in either order, so both are awaited together.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>

#include "platform/backend.h"
#include "platform/ending_signals.h"
#include "platform/wayland/wayland_desktop_picture.h"
#include "platform/wayland/wayland_internal.h"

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
constexpr uint64_t kTimeoutUs = 10'000'000;

// QImage formats KWin sends: 32-bit words 0xAARRGGBB, or bytes R, G, B, A.
constexpr uint32_t kFormatRgb32 = 4, kFormatArgb32 = 5, kFormatArgb32Premultiplied = 6;
constexpr uint32_t kFormatRgbx8888 = 16, kFormatRgba8888 = 17, kFormatRgba8888Premultiplied = 18;

struct Call {
    sd_bus_message* reply = nullptr;
    std::string error;
    bool answered = false;
};

int OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* call = static_cast<Call*>(data);
    call->answered = true;
    if (sd_bus_message_is_method_error(reply, nullptr))
        call->error = sd_bus_message_get_error(reply)->name;
    else
        call->reply = sd_bus_message_ref(reply);
    return 1;
}

bool HasOwner(sd_bus* bus, const char* name) {
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           nullptr, &reply, "s", name) >= 0)
        sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    return owned != 0;
}

struct Attributes {
    uint32_t width = 0, height = 0, stride = 0, format = 0;
    std::string type;
};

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

uint32_t RgbOf(const uint8_t* p, uint32_t format) {
    if (format >= kFormatRgbx8888) return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word & 0x00FFFFFFu;
}

bool Known(uint32_t format) {
    return format == kFormatRgb32 || format == kFormatArgb32 || format == kFormatArgb32Premultiplied ||
           format == kFormatRgbx8888 || format == kFormatRgba8888 || format == kFormatRgba8888Premultiplied;
}

bool Unpack(const std::vector<uint8_t>& data, const Attributes& a, DesktopPicture* picture) {
    if (a.type != "raw" || !Known(a.format) || a.width == 0 || a.height == 0 || a.width > 32767 || a.height > 32767 ||
        a.stride < 4 * a.width || data.size() < size_t{a.stride} * a.height)
        return false;
    picture->width = static_cast<int32_t>(a.width);
    picture->height = static_cast<int32_t>(a.height);
    picture->pixels.resize(size_t{a.width} * a.height);
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            picture->pixels[size_t{y} * a.width + x] = RgbOf(&data[size_t{y} * a.stride + 4 * size_t{x}], a.format);
    return true;
}

// Runs the bus and drains the pipe until the reply has come and the pipe
// is closed, or the time is up.
bool Await(sd_bus* bus, int pipe, Call* call, std::vector<uint8_t>* data) {
    DWORD start = MonotonicMilliseconds();
    bool open = true;
    while ((!call->answered || open) && MonotonicMilliseconds() - start < kTimeoutUs / 1000) {
        int progress;
        while ((progress = sd_bus_process(bus, nullptr)) > 0) {}
        if (progress < 0) return false;
        if (call->answered && !call->error.empty()) return false;
        pollfd fds[3] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {open ? pipe : -1, POLLIN, 0},
                         {EndingSignalFd(), POLLIN, 0}};
        if (poll(fds, 3, 100) < 0 && errno != EINTR) return false;
        if (EndingSignalSeen()) return false;
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        uint8_t chunk[65536];
        ssize_t got = read(pipe, chunk, sizeof chunk);
        if (got > 0)
            data->insert(data->end(), chunk, chunk + got);
        else if (got == 0 || errno != EINTR)
            open = false;
    }
    return call->answered && !open && call->reply;
}

}  // namespace

PictureAnswer TakeKWinScreenshot(sd_bus* bus, DesktopPicture* picture, std::string* why) {
    if (!HasOwner(bus, kService)) return PICTURE_UNAVAILABLE;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) < 0) return PICTURE_UNAVAILABLE;
    sd_bus_message* message = nullptr;
    sd_bus_slot* slot = nullptr;
    Call call;
    int r = sd_bus_message_new_method_call(bus, &message, kService, kPath, kInterface, "CaptureWorkspace");
    if (r >= 0)
        r = sd_bus_message_append(message, "a{sv}h", 2, "include-cursor", "b", 0, "native-resolution", "b", 1, fds[1]);
    if (r >= 0) r = sd_bus_call_async(bus, &slot, message, OnReply, &call, kTimeoutUs);
    sd_bus_message_unref(message);
    // The message holds its own copy of the writing end; ours must go so
    // that the pipe ends when KWin closes its copy.
    close(fds[1]);
    std::vector<uint8_t> data;
    bool done = r >= 0 && Await(bus, fds[0], &call, &data);
    close(fds[0]);
    sd_bus_slot_unref(slot);
    Attributes attributes;
    bool taken = done && ReadAttributes(call.reply, &attributes) && Unpack(data, attributes, picture);
    sd_bus_message_unref(call.reply);
    if (taken) return PICTURE_TAKEN;
    if (call.error == "org.kde.KWin.ScreenShot2.Error.NoAuthorized")
        *why = "KWin gives its screenshot only to the zellvane that an installed zellvane-saver.desktop names, not to " +
               SelfPath() + ": install it (sudo make install, or the package) and run the installed zellvane /s";
    return PICTURE_UNAVAILABLE;
}
