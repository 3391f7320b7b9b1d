// The desktop portal's screenshot (GNOME): the portal answers a request
// with a signal carrying the URI of a PNG file, which is read and removed.
// Anyone on the bus may send such a signal, so only the portal's own, on
// the request's own path, is taken, and the file it names is treated as
// hostile (wayland_portal_file.cpp). Unless the user has allowed
// screenshots to programs outside a sandbox, the portal would put a
// question on the screen, when the saver starts after idle with nobody
// there to answer it (and the portal's own wait for that answer runs out
// long before anyone comes): the saver then does not ask, and its line
// says how to allow them once.
#include <sys/random.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ending_signals.h"
#include "platform/wayland/wayland_bus.h"
#include "platform/wayland/wayland_desktop_picture.h"

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// Long enough for the first screenshot of a session on a busy machine;
// no one is asked.
constexpr DWORD kAnswerTimeoutMs = 10000;
// A call that needs no one to answer a question; the first may start the
// service.
constexpr DWORD kCallTimeoutMs = 10000;
// The permission store answers from a small table, or not at all: then
// the portal, which asks it too, would not answer either.
constexpr DWORD kStoreTimeoutMs = 5000;

struct Request {
    std::string portal;  // the portal's unique name, known from its reply
    std::string handle;
    bool answered = false;
    uint32_t response = 2;
    std::string uri;
};

void ReadResults(sd_bus_message* message, Request* request) {
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        const char* uri = nullptr;
        if (sd_bus_message_read(message, "s", &key) < 0) return;
        if (!std::strcmp(key, "uri")) {
            if (sd_bus_message_read(message, "v", "s", &uri) < 0) return;
            request->uri = uri;
        } else if (sd_bus_message_skip(message, "v") < 0) {
            return;
        }
        if (sd_bus_message_exit_container(message) < 0) return;
    }
}

// The portal answers after its reply to the call, so a Response before
// that, or from anyone else, or on another path, is not the answer.
int OnResponse(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* request = static_cast<Request*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    const char* path = sd_bus_message_get_path(message);
    if (request->answered || request->portal.empty() || !sender || request->portal != sender || !path ||
        request->handle != path)
        return 0;
    uint32_t response = 2;
    if (sd_bus_message_read(message, "u", &response) < 0) return 0;
    request->answered = true;
    request->response = response;
    if (response == 0) ReadResults(message, request);
    return 0;
}

enum Permission { PERMISSION_GIVEN, PERMISSION_NOT_GIVEN, PERMISSION_UNKNOWN, PERMISSION_STORE_SILENT };

// Whether the user already allowed screenshots to programs outside a
// sandbox (they have no application id): else the portal asks.
Permission Allowed(sd_bus* bus) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::string error;
    BusWait wait = BUS_BROKEN;
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.impl.portal.PermissionStore",
                                       "/org/freedesktop/impl/portal/PermissionStore",
                                       "org.freedesktop.impl.portal.PermissionStore", "Lookup") >= 0 &&
        sd_bus_message_append(call, "ss", "screenshot", "screenshot") >= 0)
        wait = CallOnBus(bus, call, kStoreTimeoutMs, &reply, &error);
    sd_bus_message_unref(call);
    bool yes = false;
    if (reply && sd_bus_message_enter_container(reply, 'a', "{sas}") >= 0) {
        while (sd_bus_message_enter_container(reply, 'e', "sas") > 0) {
            const char* app = nullptr;
            char** values = nullptr;
            if (sd_bus_message_read(reply, "s", &app) >= 0 && sd_bus_message_read_strv(reply, &values) >= 0) {
                for (char** v = values; v && *v; ++v) yes = yes || (!*app && !std::strcmp(*v, "yes"));
            }
            for (char** v = values; v && *v; ++v) free(*v);
            free(values);
            if (sd_bus_message_exit_container(reply) < 0) break;
        }
    }
    sd_bus_message_unref(reply);
    if (wait == BUS_TIMED_OUT) return PERMISSION_STORE_SILENT;
    if (wait != BUS_DONE) return PERMISSION_UNKNOWN;
    return yes ? PERMISSION_GIVEN : PERMISSION_NOT_GIVEN;
}

// A token no other program can guess, so that no one can take the
// request's path before us.
std::string NewToken() {
    uint8_t bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    char text[3 * sizeof bytes] = "";
    for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return std::string("zellvane_") + text;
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

bool WatchResponse(sd_bus* bus, sd_bus_slot** slot, const std::string& path, Request* request) {
    return sd_bus_match_signal(bus, slot, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                               OnResponse, request) >= 0;
}

// Asks for the screenshot; BUS_DONE once the portal has taken the request.
BusWait Ask(sd_bus* bus, const std::string& token, Request* request, sd_bus_slot** lateMatch) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::string error;
    BusWait wait = BUS_BROKEN;
    if (sd_bus_message_new_method_call(bus, &call, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                                       "Screenshot") >= 0 &&
        sd_bus_message_append(call, "sa{sv}", "", 3, "handle_token", "s", token.c_str(), "interactive", "b", 0,
                              "modal", "b", 0) >= 0)
        wait = CallOnBus(bus, call, kCallTimeoutMs, &reply, &error);
    sd_bus_message_unref(call);
    const char* handle = nullptr;
    const char* sender = reply ? sd_bus_message_get_sender(reply) : nullptr;
    if (wait == BUS_DONE && (!reply || !sender || sd_bus_message_read(reply, "o", &handle) < 0)) wait = BUS_BROKEN;
    if (wait == BUS_DONE && request->handle != handle) {
        // An older portal picks the path itself.
        request->handle = handle;
        if (!WatchResponse(bus, lateMatch, request->handle, request)) wait = BUS_BROKEN;
    }
    if (wait == BUS_DONE) request->portal = sender;
    sd_bus_message_unref(reply);
    return wait;
}

std::string WhyNoAnswer(BusWait wait) {
    if (wait == BUS_ENDED) return "a signal ended the saver while it waited for the desktop's picture";
    if (wait == BUS_BROKEN) return "the session's D-Bus failed while the saver waited for the desktop's picture";
    return "the desktop portal gave no screenshot in " + std::to_string(kAnswerTimeoutMs / 1000) +
           " s; the saver cannot start";
}

PictureAnswer Read(const Request& request, const PictureBounds& bounds, DesktopPicture* picture,
                   std::string* why) {
    if (request.response != 0) {
        *why = "the desktop refused the screenshot: screenshots are denied to programs (the README says how to "
               "allow them); the saver cannot start";
        return PICTURE_FAILED;
    }
    std::string path = PathOfFileUri(request.uri);
    FileRead read = path.empty() ? FILE_UNREADABLE : ReadPortalFile(path, bounds, true, picture);
    if (read == FILE_READ) return PICTURE_TAKEN;
    *why = read == FILE_TOO_LARGE
               ? "the desktop portal's screenshot is larger than the screen could be; the saver cannot start"
               : "the desktop portal's screenshot could not be read; the saver cannot start";
    return PICTURE_FAILED;
}

}  // namespace

PictureAnswer TakePortalScreenshot(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture,
                                   std::string* why) {
    Permission permission = Allowed(bus);
    if (EndingSignalSeen()) {
        *why = WhyNoAnswer(BUS_ENDED);
        return PICTURE_FAILED;
    }
    if (permission == PERMISSION_STORE_SILENT) {
        *why = "the desktop's permission store (xdg-permission-store) did not answer in " +
               std::to_string(kStoreTimeoutMs / 1000) + " s; the saver cannot start";
        return PICTURE_FAILED;
    }
    if (permission == PERMISSION_NOT_GIVEN) {
        *why = "the desktop has not allowed programs to take screenshots, and the saver does not ask (nobody may be "
               "there to answer): allow them once as the README says; the saver cannot start";
        return PICTURE_FAILED;
    }
    std::string token = NewToken();
    Request request;
    request.handle = token.empty() ? std::string() : RequestPath(bus, token);
    if (request.handle.empty()) return PICTURE_UNAVAILABLE;
    sd_bus_slot* match = nullptr;
    sd_bus_slot* lateMatch = nullptr;
    // Watched before the call, so that a quick answer is not missed.
    if (!WatchResponse(bus, &match, request.handle, &request)) return PICTURE_UNAVAILABLE;
    BusWait wait = Ask(bus, token, &request, &lateMatch);
    if (wait == BUS_DONE) wait = WaitOnBus(bus, kAnswerTimeoutMs, [&request] { return request.answered; });
    sd_bus_slot_unref(match);
    sd_bus_slot_unref(lateMatch);
    if (wait == BUS_DONE) return Read(request, bounds, picture, why);
    if (request.portal.empty() && wait != BUS_ENDED) return PICTURE_UNAVAILABLE;
    // The request ends here; GNOME leaves its question up, to be answered for next time.
    if (!request.portal.empty())
        sd_bus_call_method_async(bus, nullptr, request.portal.c_str(), request.handle.c_str(),
                                 "org.freedesktop.portal.Request", "Close", nullptr, nullptr, "");
    *why = WhyNoAnswer(wait);
    return PICTURE_FAILED;
}
