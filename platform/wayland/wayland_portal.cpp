// The desktop portal's screenshot (GNOME): the portal answers a request
// with a signal carrying the URI of a PNG file, which is read and removed.
// GNOME asks the user once whether unsandboxed programs may take
// screenshots, and sends no answer while it asks: the wait is bounded, and
// the line the user gets says what to allow. The question stays on the
// screen after the saver has given up, for the user to answer.
#include <png.h>
#include <poll.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/ending_signals.h"
#include "platform/wayland/wayland_desktop_picture.h"

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// Long enough for the first screenshot of a session on a busy machine, and
// for a user who is asked to read the question and answer it.
constexpr DWORD kAnswerTimeoutMs = 30000;
constexpr uint64_t kCallTimeoutUs = 25'000'000;

struct Request {
    bool answered = false;
    uint32_t response = 2;
    std::string uri;
};

int OnResponse(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* request = static_cast<Request*>(data);
    request->answered = true;
    if (sd_bus_message_read(message, "u", &request->response) < 0) return 0;
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        const char* uri = nullptr;
        if (sd_bus_message_read(message, "s", &key) < 0) return 0;
        if (!std::strcmp(key, "uri")) {
            if (sd_bus_message_read(message, "v", "s", &uri) < 0) return 0;
            request->uri = uri;
        } else if (sd_bus_message_skip(message, "v") < 0) {
            return 0;
        }
        sd_bus_message_exit_container(message);
    }
    return 0;
}

// Whether the user already allowed screenshots to programs outside a
// sandbox (they have no application id): else the portal asks.
bool Allowed(sd_bus* bus) {
    sd_bus_message* reply = nullptr;
    bool yes = false;
    if (sd_bus_call_method(bus, "org.freedesktop.impl.portal.PermissionStore",
                           "/org/freedesktop/impl/portal/PermissionStore",
                           "org.freedesktop.impl.portal.PermissionStore", "Lookup", nullptr, &reply, "ss", "screenshot",
                           "screenshot") >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sas}") >= 0) {
        while (sd_bus_message_enter_container(reply, 'e', "sas") > 0) {
            const char* app = nullptr;
            char** values = nullptr;
            if (sd_bus_message_read(reply, "s", &app) >= 0 && sd_bus_message_read_strv(reply, &values) >= 0) {
                for (char** v = values; v && *v; ++v) yes = yes || (!*app && !std::strcmp(*v, "yes"));
            }
            for (char** v = values; v && *v; ++v) free(*v);
            free(values);
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_message_unref(reply);
    return yes;
}

// The handle the portal will use: the request path it documents.
std::string RequestPath(sd_bus* bus, const std::string& token) {
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique || *unique != ':') return {};
    std::string sender = unique + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// file:///a%20b.png: the path, unescaped; empty for any other URI.
std::string PathOfUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && isxdigit(uri[i + 1]) && isxdigit(uri[i + 2])) {
            path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path.empty() || path[0] != '/' ? std::string() : path;
}

bool ReadPng(const std::string& path, DesktopPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    picture->width = static_cast<int32_t>(image.width);
    picture->height = static_cast<int32_t>(image.height);
    picture->pixels.assign(size_t{image.width} * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (uint32_t& p : picture->pixels) p &= 0x00FFFFFFu;
    return true;
}

enum WaitEnd { WAIT_ANSWERED, WAIT_TIMED_OUT, WAIT_ENDED };

// Until the answer comes, the time is up, or a signal ends the saver.
WaitEnd Wait(sd_bus* bus, const Request& request) {
    DWORD start = MonotonicMilliseconds();
    while (!request.answered) {
        DWORD waited = MonotonicMilliseconds() - start;
        if (waited >= kAnswerTimeoutMs) return WAIT_TIMED_OUT;
        int r = sd_bus_process(bus, nullptr);
        if (r < 0) return WAIT_TIMED_OUT;
        if (r > 0) continue;
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {EndingSignalFd(), POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<DWORD>(kAnswerTimeoutMs - waited, 1000))) < 0 && errno != EINTR)
            return WAIT_TIMED_OUT;
        if (EndingSignalSeen()) return WAIT_ENDED;
    }
    return WAIT_ANSWERED;
}

}  // namespace

PictureAnswer TakePortalScreenshot(sd_bus* bus, DesktopPicture* picture, std::string* why) {
    bool allowed = Allowed(bus);
    std::string token = "zellvane" + std::to_string(getpid());
    std::string path = RequestPath(bus, token);
    if (path.empty()) return PICTURE_UNAVAILABLE;
    Request request;
    sd_bus_slot* match = nullptr;
    // Watched before the call, so that a quick answer is not missed.
    if (sd_bus_match_signal(bus, &match, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                            OnResponse, &request) < 0)
        return PICTURE_UNAVAILABLE;
    sd_bus_message* message = nullptr;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_call(bus, &message, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                                           "Screenshot");
    if (r >= 0)
        r = sd_bus_message_append(message, "sa{sv}", "", 3, "handle_token", "s", token.c_str(), "interactive", "b", 0,
                                  "modal", "b", 0);
    if (r >= 0) r = sd_bus_call(bus, message, kCallTimeoutUs, nullptr, &reply);
    sd_bus_message_unref(message);
    sd_bus_message_unref(reply);
    if (r < 0) {
        sd_bus_slot_unref(match);
        return PICTURE_UNAVAILABLE;
    }
    WaitEnd end = Wait(bus, request);
    sd_bus_slot_unref(match);
    if (end != WAIT_ANSWERED) {
        // The request ends here; GNOME leaves its question up, to be answered for next time.
        sd_bus_call_method(bus, kPortal, path.c_str(), "org.freedesktop.portal.Request", "Close", nullptr, nullptr, "");
        if (end == WAIT_ENDED) {
            *why = "a signal ended the saver while it waited for the desktop's picture";
            return PICTURE_FAILED;
        }
        *why = allowed ? "the desktop portal gave no screenshot in " + std::to_string(kAnswerTimeoutMs / 1000) +
                             " s; the saver cannot start"
                       : "the desktop asks whether programs may take screenshots: choose Allow there (it asks "
                         "once), then the saver can start; this time it cannot";
        return PICTURE_FAILED;
    }
    std::string file = PathOfUri(request.uri);
    bool read = request.response == 0 && !file.empty() && ReadPng(file, picture);
    if (!file.empty()) unlink(file.c_str());
    if (read) return PICTURE_TAKEN;
    *why = request.response == 0 ? "the desktop portal's screenshot could not be read; the saver cannot start"
                                 : "the desktop refused the screenshot: screenshots are denied to programs (the "
                                   "README says how to allow them); the saver cannot start";
    return PICTURE_FAILED;
}
