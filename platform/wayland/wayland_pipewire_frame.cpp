// One frame of each of some PipeWire video streams, in shared memory (no
// GPU buffers): the streams a desktop's screen cast offers. Whatever comes
// over PipeWire is checked: the size against the bound the caller gives
// (asked for in the format, and checked again), the stride and offset
// against the buffer, frames the producer marks corrupted or empty are
// skipped. One loop, polled here beside the ending signals, runs it all.
#include <poll.h>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "platform/ending_signals.h"
#include "platform/wayland/wayland_desktop_picture.h"

namespace {

// What the stream callbacks get as their data: the caller's frame to fill, and the stream's own
// state. The frame is borrowed, so the caller's vector must keep its size while streams live. Its
// taken and failed flags are how the callbacks tell Run to stop.
struct Grab {
    StreamFrame* frame;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_video_info_raw format{};
};

// The same four layouts that Connect offers; RgbOf knows no others, so a new one has to be added
// in all three places.
bool Readable(uint32_t format) {
    return format == SPA_VIDEO_FORMAT_BGRx || format == SPA_VIDEO_FORMAT_BGRA || format == SPA_VIDEO_FORMAT_RGBx ||
           format == SPA_VIDEO_FORMAT_RGBA;
}

// The pixel as 0x00RRGGBB from its four bytes.
uint32_t RgbOf(const uint8_t* p, uint32_t format) {
    // Bytes 10 20 30 (hex) give 0x102030 here and 0x302010 in the blue-first formats below. The
    // fourth byte, alpha or padding, is dropped.
    if (format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA)
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Either state means no more frames will come. One failed stream ends the wait for all of them,
// through AnyFailed.
void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        static_cast<Grab*>(data)->frame->failed = true;
}

// The format is settled: if it is one we read, at a size within the
// bound, the buffers are asked for in memory the saver can map.
void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
    auto* g = static_cast<Grab*>(data);
    // A null param only clears the format; it is no failure.
    if (!param || id != SPA_PARAM_Format) return;
    uint32_t mediaType = 0, mediaSubtype = 0;
    spa_video_info_raw info{};
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0 ||
        !Readable(info.format) || info.size.width == 0 || info.size.height == 0 ||
        info.size.width > static_cast<uint32_t>(g->frame->maxWidth) ||
        info.size.height > static_cast<uint32_t>(g->frame->maxHeight)) {
        g->frame->failed = true;
        return;
    }
    g->format = info;
    // Both params are built inside this room, so it must last until they are handed over.
    uint8_t room[512];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    const spa_pod* params[2];
    // The data types are a bit mask: plain memory or a memory file, which leaves GPU buffers out.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
    // Without asking for the header, Read would have no corrupted flag of the frame to look at; it
    // accepts buffers that come without one.
    params[1] = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                   SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(g->stream, params, 2);
}

// The buffer's picture, if it holds a whole one that fits in it.
bool Read(Grab* g, const spa_buffer* buffer) {
    if (buffer->n_datas < 1 || !buffer->datas[0].data || !buffer->datas[0].chunk) return false;
    const spa_data& d = buffer->datas[0];
    auto* header = static_cast<const spa_meta_header*>(spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    if ((header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) || (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) ||
        d.chunk->size == 0)
        return false;
    size_t width = g->format.size.width, height = g->format.size.height;
    // A producer that gives no positive stride is taken to pack its rows: 4 bytes a pixel.
    size_t stride = d.chunk->stride > 0 ? static_cast<size_t>(d.chunk->stride) : 4 * width;
    size_t offset = d.chunk->offset;
    // The offset is compared first, so that maxsize - offset cannot wrap. The last row needs its
    // pixels but not its padding: 100x2 at stride 512 needs 512 + 400 = 912 bytes, not 1024.
    if (stride < 4 * width || offset > d.maxsize || (height - 1) * stride + 4 * width > d.maxsize - offset) return false;
    DesktopPicture* f = &g->frame->picture;
    f->width = static_cast<int32_t>(width);
    f->height = static_cast<int32_t>(height);
    f->pixels.resize(width * height);
    const auto* bytes = static_cast<const uint8_t*>(d.data) + offset;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            f->pixels[y * width + x] = RgbOf(bytes + y * stride + 4 * x, g->format.format);
    return true;
}

void OnProcess(void* data) {
    auto* g = static_cast<Grab*>(data);
    pw_buffer* b;
    // Every buffer goes back to the stream, used or not, or the producer would run out of them.
    // The first good picture is kept; after a skipped buffer, taken stays false and the next one
    // is tried.
    while ((b = pw_stream_dequeue_buffer(g->stream))) {
        if (!g->frame->taken && !g->frame->failed) g->frame->taken = Read(g, b->buffer);
        pw_stream_queue_buffer(g->stream, b);
    }
}

// Fields are set by name on a zeroed struct, so the events not handled here stay null.
pw_stream_events StreamEvents() {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = OnStateChanged;
    events.param_changed = OnParamChanged;
    events.process = OnProcess;
    return events;
}
const pw_stream_events kStreamEvents = StreamEvents();

// Set by the core's listener, which has no Grab to mark, and cleared at the start of each
// TakeStreamFrames.
bool g_coreFailed = false;

void OnCoreError(void*, uint32_t id, int, int, const char*) {
    if (id == PW_ID_CORE) g_coreFailed = true;
}

pw_core_events CoreEvents() {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = OnCoreError;
    return events;
}
const pw_core_events kCoreEvents = CoreEvents();

bool Connect(pw_core* core, Grab* g) {
    g->stream = pw_stream_new(core, "zellvane", pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!g->stream) return false;
    // Listening comes before connecting, so that no state or format event is missed.
    pw_stream_add_listener(g->stream, &g->listener, &kStreamEvents, g);
    spa_rectangle least{1, 1}, most{static_cast<uint32_t>(g->frame->maxWidth), static_cast<uint32_t>(g->frame->maxHeight)};
    spa_fraction still{0, 1}, fastest{1000, 1};
    uint8_t room[512];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&most, &least, &most), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_CHOICE_RANGE_Fraction(&still, &still, &fastest)));
    // MAP_BUFFERS has PipeWire map the memory; Read turns down a buffer whose data pointer is
    // null.
    return pw_stream_connect(g->stream, PW_DIRECTION_INPUT, g->frame->node,
                             static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                             &format, 1) >= 0;
}

bool AllTaken(const std::vector<StreamFrame>& frames) {
    return std::all_of(frames.begin(), frames.end(), [](const StreamFrame& f) { return f.taken; });
}

bool AnyFailed(const std::vector<StreamFrame>& frames) {
    return std::any_of(frames.begin(), frames.end(), [](const StreamFrame& f) { return f.failed; });
}

// Runs the loop until every frame came, one failed, the time is up or a
// signal ends the saver.
FrameWait Run(pw_loop* loop, const std::vector<StreamFrame>& frames, DWORD deadline) {
    pw_loop_enter(loop);
    FrameWait end = FRAMES_TIMED_OUT;
    for (;;) {
        // The order decides ties: a full set of frames wins over a late failure or signal.
        if (AllTaken(frames)) end = FRAMES_TAKEN;
        else if (g_coreFailed || AnyFailed(frames)) end = FRAMES_FAILED;
        else if (EndingSignalSeen()) end = FRAMES_ENDED;
        if (end != FRAMES_TIMED_OUT) break;
        DWORD now = MonotonicMilliseconds();
        // The signed difference holds when the 32-bit clock wraps: deadline 0x10 and now
        // 0xFFFFFFF0 leave 32 ms.
        if (static_cast<int32_t>(deadline - now) <= 0) break;
        pollfd fds[2] = {{pw_loop_get_fd(loop), POLLIN, 0}, {EndingSignalFd(), POLLIN, 0}};
        // Waits a second at most, so the checks above run again even if neither descriptor wakes
        // it. An interrupted poll just goes round again.
        if (poll(fds, 2, static_cast<int>(std::min<DWORD>(deadline - now, 1000))) < 0 && errno != EINTR) {
            end = FRAMES_FAILED;
            break;
        }
        // The callbacks run in here, on this thread, so the frames and flags need no lock. It does
        // not wait, as poll already has.
        if (fds[0].revents) pw_loop_iterate(loop, 0);
    }
    pw_loop_leave(loop);
    return end;
}

}  // namespace

FrameWait TakeStreamFrames(std::vector<StreamFrame>* frames, DWORD deadline) {
    pw_init(nullptr, nullptr);
    g_coreFailed = false;
    pw_loop* loop = pw_loop_new(nullptr);
    pw_context* context = loop ? pw_context_new(loop, nullptr, 0) : nullptr;
    pw_core* core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
    // Stays so if the loop, the context or the connection could not be made.
    FrameWait end = FRAMES_NO_PIPEWIRE;
    std::vector<std::unique_ptr<Grab>> grabs;
    if (core) {
        spa_hook coreListener{};
        pw_core_add_listener(core, &coreListener, &kCoreEvents, nullptr);
        bool connected = true;
        for (StreamFrame& f : *frames) {
            // Each Grab has its own allocation because PipeWire keeps its address and links its
            // hook; growing the vector must not move it.
            grabs.push_back(std::make_unique<Grab>(Grab{.frame = &f}));
            // After one failure the rest are not connected, and their stream stays null.
            connected = connected && Connect(core, grabs.back().get());
        }
        end = connected ? Run(loop, *frames, deadline) : FRAMES_FAILED;
        // Streams go before the core they were made on, then the context, then the loop.
        for (auto& g : grabs)
            if (g->stream) pw_stream_destroy(g->stream);
        spa_hook_remove(&coreListener);
        pw_core_disconnect(core);
    }
    if (context) pw_context_destroy(context);
    if (loop) pw_loop_destroy(loop);
    pw_deinit();
    return end;
}
