// GNOME's picture through Mutter's own screen cast: a session that records
// each monitor by its connector, started just long enough for one frame of
// each over PipeWire, then stopped. It flashes nothing, plays no sound and
// asks no one. Each monitor's stream comes at the monitor's real pixels,
// whatever its scale. Everything is asked of the service's unique name,
// and only its own signals, on the stream's own path, are taken.
#include <systemd/sd-bus.h>

#include <algorithm>
#include <functional>

#include "platform/backend.h"
#include "platform/wayland/wayland_bus.h"
#include "platform/wayland/wayland_desktop_picture.h"

namespace {

constexpr const char* kService = "org.gnome.Mutter.ScreenCast";
constexpr const char* kPath = "/org/gnome/Mutter/ScreenCast";
constexpr const char* kSessionInterface = "org.gnome.Mutter.ScreenCast.Session";
// From the first call to the last frame: a busy machine's first cast of a
// session included.
constexpr DWORD kTimeoutMs = 5000;
// Mutter rounds a fractional scale's size: a frame may be a pixel larger.
constexpr int32_t kSlack = 1;

// What is left of the time until the deadline.
DWORD Left(DWORD deadline) {
    auto left = static_cast<int32_t>(deadline - MonotonicMilliseconds());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

struct Cast {
    sd_bus* bus;
    DWORD deadline;
    std::string owner;    // the service's unique name
    std::string session;  // its path, once made
};

// Calls METHOD on PATH of the service; with a path out when one is given.
// BUS_DONE only for a reply that is no error.
BusWait CallService(Cast* cast, const char* path, const char* interface, const char* method, std::string* out,
                    const std::function<int(sd_bus_message*)>& append, std::string* error) {
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    BusWait end = BUS_BROKEN;
    if (sd_bus_message_new_method_call(cast->bus, &m, cast->owner.c_str(), path, interface, method) >= 0 &&
        append(m) >= 0)
        end = CallOnBus(cast->bus, m, Left(cast->deadline), &reply, error);
    const char* got = nullptr;
    if (end == BUS_DONE && (!reply || (out && (sd_bus_message_read(reply, "o", &got) < 0 || !got)))) end = BUS_BROKEN;
    if (got) *out = got;
    sd_bus_message_unref(m);
    sd_bus_message_unref(reply);
    return end;
}

struct Stream {
    const Cast* cast;
    std::string path;
    uint32_t node = 0;
    bool added = false;
    sd_bus_slot* match = nullptr;
};

int OnStreamAdded(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* s = static_cast<Stream*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    const char* path = sd_bus_message_get_path(message);
    uint32_t node = 0;
    if (!sender || s->cast->owner != sender || !path || s->path != path ||
        sd_bus_message_read(message, "u", &node) < 0)
        return 0;
    s->node = node;
    s->added = true;
    return 0;
}

BusWait Record(Cast* cast, const PictureOutput& output, Stream* stream, std::string* error) {
    BusWait end = CallService(cast, cast->session.c_str(), kSessionInterface, "RecordMonitor", &stream->path,
                              [&output](sd_bus_message* m) {
                                  // No cursor; a recording, which the shell shows no indicator for.
                                  return sd_bus_message_append(m, "sa{sv}", output.name.c_str(), 2, "cursor-mode", "u",
                                                               0u, "is-recording", "b", 1);
                              },
                              error);
    if (end != BUS_DONE) return end;
    // Watched before the session starts, so that no node is missed.
    return sd_bus_match_signal(cast->bus, &stream->match, cast->owner.c_str(), stream->path.c_str(),
                               "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", OnStreamAdded,
                               stream) >= 0
               ? BUS_DONE
               : BUS_BROKEN;
}

// Errors that say this way is not here for us: try the next.
bool Refused(const std::string& error) {
    return error == "org.freedesktop.DBus.Error.ServiceUnknown" || error == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
           error == "org.freedesktop.DBus.Error.UnknownMethod" || error == "org.freedesktop.DBus.Error.UnknownObject" ||
           error == "org.freedesktop.DBus.Error.UnknownInterface" || error == "org.freedesktop.DBus.Error.AccessDenied" ||
           error == "org.freedesktop.DBus.Error.NotSupported" || error == "org.freedesktop.DBus.Error.Failed";
}

PictureAnswer Failed(BusWait end, std::string* why) {
    *why = end == BUS_ENDED ? "a signal ended the saver while it waited for the desktop's picture"
                            : "GNOME's screen cast gave no picture in " + std::to_string(kTimeoutMs / 1000) +
                                  " s; the saver cannot start";
    return PICTURE_FAILED;
}

// The session made, each monitor recorded, started: the frames.
PictureAnswer RecordAll(Cast* cast, const std::vector<PictureOutput>& outputs, std::vector<Stream>* streams,
                   std::vector<DesktopPicture>* pictures, std::string* why) {
    std::string error;
    BusWait end = CallService(cast, kPath, "org.gnome.Mutter.ScreenCast", "CreateSession", &cast->session,
                              [](sd_bus_message* m) { return sd_bus_message_append(m, "a{sv}", 0); }, &error);
    if (end != BUS_DONE) return end == BUS_BROKEN && Refused(error) ? PICTURE_UNAVAILABLE : Failed(end, why);
    for (size_t i = 0; i < outputs.size(); ++i) {
        end = Record(cast, outputs[i], &(*streams)[i], &error);
        if (end != BUS_DONE) return end == BUS_BROKEN ? PICTURE_UNAVAILABLE : Failed(end, why);
    }
    end = CallService(cast, cast->session.c_str(), kSessionInterface, "Start", nullptr,
                      [](sd_bus_message*) { return 0; }, &error);
    if (end == BUS_DONE)
        end = WaitOnBus(cast->bus, Left(cast->deadline), [streams] {
            return std::all_of(streams->begin(), streams->end(), [](const Stream& s) { return s.added; });
        });
    if (end != BUS_DONE) return end == BUS_BROKEN ? PICTURE_UNAVAILABLE : Failed(end, why);
    std::vector<StreamFrame> frames(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i)
        frames[i] = {.node = (*streams)[i].node,
                     .maxWidth = outputs[i].width + kSlack,
                     .maxHeight = outputs[i].height + kSlack,
                     .picture = {}};
    switch (TakeStreamFrames(&frames, cast->deadline)) {
    case FRAMES_TAKEN:
        break;
    case FRAMES_ENDED:
        return Failed(BUS_ENDED, why);
    case FRAMES_TIMED_OUT:
        return Failed(BUS_TIMED_OUT, why);
    default:
        return PICTURE_UNAVAILABLE;
    }
    for (StreamFrame& f : frames) pictures->push_back(std::move(f.picture));
    return PICTURE_TAKEN;
}

}  // namespace

PictureAnswer TakeMutterScreenCast(sd_bus* bus, const std::vector<PictureOutput>& outputs,
                                   std::vector<DesktopPicture>* pictures, std::string* why) {
    bool named = !outputs.empty() && std::all_of(outputs.begin(), outputs.end(), [](const PictureOutput& o) {
        return !o.name.empty() && o.width > 0 && o.height > 0;
    });
    Cast cast{.bus = bus, .deadline = MonotonicMilliseconds() + kTimeoutMs, .owner = {}, .session = {}};
    if (named) cast.owner = BusNameOwner(bus, kService, Left(cast.deadline));
    if (cast.owner.empty()) return PICTURE_UNAVAILABLE;
    std::vector<Stream> streams(outputs.size());
    for (Stream& s : streams) s.cast = &cast;
    PictureAnswer answer = RecordAll(&cast, outputs, &streams, pictures, why);
    if (!cast.session.empty()) {
        // Stopped whatever came: a moment past the deadline at most.
        std::string error;
        cast.deadline = MonotonicMilliseconds() + 1000;
        CallService(&cast, cast.session.c_str(), kSessionInterface, "Stop", nullptr, [](sd_bus_message*) { return 0; },
                    &error);
    }
    for (Stream& s : streams) sd_bus_slot_unref(s.match);
    if (answer != PICTURE_TAKEN) pictures->clear();
    return answer;
}
