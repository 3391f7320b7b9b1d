// The picture of every output as it was before the saver's surfaces
// appeared, taken once through wlr-screencopy without the cursor, and laid
// into one client-side surface at the outputs' places in the layout. An
// output whose picture came in the size and format of its buffers shows it
// as its first buffer, and the pictures are laid into the surface only once
// the surfaces show: they appear without a whole picture turned into
// colours first.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/module.h"
#include "platform/wayland/wayland_desktop_picture.h"
#include "platform/wayland/wayland_internal.h"
#include "wlr-screencopy-unstable-v1-client.h"

namespace {

PixelSurface g_screen{nullptr, 0, 0, nullptr};
ChangeLog g_changes{nullptr, 0, 0, false};

struct Capture {
    WaylandOutput* out;
    zwlr_screencopy_frame_v1* frame = nullptr;
    uint32_t format = 0;
    int32_t width = 0, height = 0, stride = 0;
    bool offered = false;  // a wl_shm buffer we can read was offered
    bool yInverted = false;
    bool copying = false;
    bool done = false, failed = false;
    ShmBuffer buffer;                  // empty once an output's surface took it
    const uint32_t* pixels = nullptr;  // the picture, wherever its buffer went
};

// The pictures of the start, until LayCaptures.
std::vector<Capture> g_captures;

bool Readable(uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XBGR8888 ||
           format == WL_SHM_FORMAT_ABGR8888;
}

// The buffer's pixel as a COLORREF (0x00BBGGRR).
COLORREF ColorOf(uint32_t pixel, uint32_t format) {
    if (format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888) return pixel & 0x00FFFFFFu;
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// The frame's buffer is the output's picture as scanned out, before the
// output's transform; u, v count in the output's logical picture turned
// back into that buffer's orientation.
void BufferPlace(int32_t transform, int32_t u, int32_t v, int32_t w, int32_t h, int32_t* bx, int32_t* by) {
    // w, h: the buffer's size; u runs along the shown picture's width.
    switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
        *bx = v;
        *by = h - 1 - u;
        break;
    case WL_OUTPUT_TRANSFORM_180:
        *bx = w - 1 - u;
        *by = h - 1 - v;
        break;
    case WL_OUTPUT_TRANSFORM_270:
        *bx = w - 1 - v;
        *by = u;
        break;
    case WL_OUTPUT_TRANSFORM_FLIPPED:
        *bx = w - 1 - u;
        *by = v;
        break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
        *bx = v;
        *by = u;
        break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_180:
        *bx = u;
        *by = h - 1 - v;
        break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
        *bx = w - 1 - v;
        *by = h - 1 - u;
        break;
    default:
        *bx = u;
        *by = v;
        break;
    }
}

// Where a frame's pixels go: a rectangle of a picture.
struct Target {
    COLORREF* pixels;
    int32_t width, height;  // the picture's
    int32_t left, top, rectWidth, rectHeight;
};

// The buffer's pixels into the rectangle, turned as the output shows them;
// pixel for pixel when the rectangle has the output's real size, else
// scaled to it (nearest pixel).
void LayInto(const Capture& c, const Target& t) {
    bool turned = c.out->transform % 2 == 1;
    int32_t shownWidth = turned ? c.height : c.width, shownHeight = turned ? c.width : c.height;
    for (int32_t y = 0; y < t.rectHeight; ++y) {
        int32_t sy = t.top + y;
        if (sy < 0 || sy >= t.height) continue;
        int32_t v = static_cast<int32_t>(static_cast<int64_t>(y) * shownHeight / t.rectHeight);
        COLORREF* row = t.pixels + static_cast<size_t>(sy) * static_cast<size_t>(t.width);
        for (int32_t x = 0; x < t.rectWidth; ++x) {
            int32_t sx = t.left + x;
            if (sx < 0 || sx >= t.width) continue;
            int32_t u = static_cast<int32_t>(static_cast<int64_t>(x) * shownWidth / t.rectWidth);
            int32_t bx, by;
            BufferPlace(c.out->transform, u, v, c.width, c.height, &bx, &by);
            if (c.yInverted) by = c.height - 1 - by;
            const auto* line = reinterpret_cast<const uint8_t*>(c.pixels) + static_cast<size_t>(by) * c.stride;
            row[sx] = ColorOf(reinterpret_cast<const uint32_t*>(line)[bx], c.format);
        }
    }
}

Capture* CaptureOf(void* data) { return static_cast<Capture*>(data); }

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height, uint32_t stride);
void StartCopy(Capture* c);

void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    CaptureOf(data)->yInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) { CaptureOf(data)->done = true; }

void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
    CaptureOf(data)->failed = true;
    CaptureOf(data)->done = true;
}

void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) { StartCopy(CaptureOf(data)); }

const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

// The first wl_shm offer we can read is taken; with version 3 the offers
// end with buffer_done, before that the one offer is all there is.
void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
    Capture* c = CaptureOf(data);
    if (!c->offered && Readable(format) && width > 0 && height > 0 && stride >= 4 * width) {
        c->offered = true;
        c->format = format;
        c->width = static_cast<int32_t>(width);
        c->height = static_cast<int32_t>(height);
        c->stride = static_cast<int32_t>(stride);
    }
    if (g_wl.screencopyVersion < 3) StartCopy(c);
}

// The buffer takes the frame's own format, size and stride.
void StartCopy(Capture* c) {
    if (c->copying || c->done) return;
    c->copying = true;
    if (!c->offered || !MakeShmBuffer(g_wl.shm, c->width, c->height, c->stride, c->format, &c->buffer, nullptr, nullptr)) {
        c->failed = c->done = true;
        return;
    }
    c->pixels = c->buffer.pixels;
    zwlr_screencopy_frame_v1_copy(c->frame, c->buffer.buffer);
}

bool AllDone(const std::vector<Capture>& captures) {
    return std::all_of(captures.begin(), captures.end(), [](const Capture& c) { return c.done; });
}

// Takes a frame of each output, without the cursor (overlay_cursor 0);
// false when the wait for them failed. A capture that failed is marked so.
bool TakeFrames(std::vector<Capture>* captures) {
    for (Capture& c : *captures) {
        c.frame = zwlr_screencopy_manager_v1_capture_output(g_wl.screencopy, 0, c.out->output);
        zwlr_screencopy_frame_v1_add_listener(c.frame, &kFrameListener, &c);
    }
    return DispatchUntil([captures] { return AllDone(*captures); });
}

void DropFrames(std::vector<Capture>* captures) {
    for (Capture& c : *captures) {
        if (c.frame) zwlr_screencopy_frame_v1_destroy(c.frame);
        FreeShmBuffer(&c.buffer);
    }
    captures->clear();
}

bool TakeDesktopPicture(std::string* why) {
    const auto* module = static_cast<const DesktopPictureModule*>(
        ModuleEntry("zellvane-wayland-desktop.so", "zellvane_wayland_desktop", why));
    if (!module) {
        *why += "; the saver cannot start";
        return false;
    }
    std::vector<PictureOutput> outputs;
    for (auto& out : g_wl.outputs)
        if (out->Usable())
            outputs.push_back({.name = out->name, .left = out->left, .top = out->top, .width = out->pixelWidth,
                               .height = out->pixelHeight});
    return module->Take(&g_screen, outputs, why);
}

Target WholeOutput(const WaylandOutput* out) {
    return {g_screen.pixels, g_screen.width, g_screen.height, out->left, out->top, out->pixelWidth, out->pixelHeight};
}

}  // namespace

bool CaptureOutputs(std::string* why) {
    if (g_screen.pixels) return true;
    size_t count = static_cast<size_t>(g_wl.width) * static_cast<size_t>(g_wl.height);
    auto* pixels = static_cast<COLORREF*>(std::calloc(count, sizeof(COLORREF)));
    if (!pixels) {
        *why = "no room for the picture of the " + std::to_string(g_wl.width) + "x" + std::to_string(g_wl.height) +
               " screen; the saver cannot start";
        return false;
    }
    g_screen = {pixels, g_wl.width, g_wl.height, nullptr};
    if (!g_wl.screencopy && !TakeDesktopPicture(why)) {
        FreeWaylandScreen();
        return false;
    }
    for (auto& out : g_wl.outputs)
        if (out->Usable() && g_wl.screencopy) g_captures.push_back(Capture{.out = out.get(), .buffer = {}});
    bool failed = !TakeFrames(&g_captures);
    for (const Capture& c : g_captures) failed = failed || !c.done || c.failed;
    if (failed) {
        FreeWaylandScreen();
        *why = LastWaitEnd() != WAIT_DONE
                   ? WhyNoAnswer("the saver cannot start")
                   : "the Wayland compositor did not give the picture of its outputs; the saver cannot start";
        return false;
    }
    StartChangeLog(&g_changes);
    g_screen.changes = &g_changes;
    return true;
}

bool CaptureOwnPicture(WaylandOutput* out) {
    if (!g_wl.screencopy || !out->Usable() || out->pixelWidth <= 0 || out->pixelHeight <= 0) return false;
    std::vector<Capture> captures{Capture{.out = out, .buffer = {}}};
    bool taken = TakeFrames(&captures) && captures[0].done && !captures[0].failed;
    if (taken) {
        out->picture.assign(static_cast<size_t>(out->pixelWidth) * static_cast<size_t>(out->pixelHeight), 0);
        LayInto(captures[0],
                {out->picture.data(), out->pixelWidth, out->pixelHeight, 0, 0, out->pixelWidth, out->pixelHeight});
    }
    DropFrames(&captures);
    return taken;
}

// The picture as it came, when the output's buffers have its size and
// format and the output shows it neither turned nor flipped.
bool TakeCapture(const WaylandOutput* out, ShmBuffer* into) {
    for (Capture& c : g_captures) {
        if (c.out != out || !c.buffer.buffer || c.format != WL_SHM_FORMAT_XRGB8888 || c.yInverted ||
            out->transform != WL_OUTPUT_TRANSFORM_NORMAL || c.width != out->bufferWidth ||
            c.height != out->bufferHeight || c.stride != 4 * c.width)
            continue;
        FreeShmBuffer(into);
        *into = std::move(c.buffer);
        c.buffer = ShmBuffer{};
        return true;
    }
    return false;
}

void LayCaptures() {
    for (const Capture& c : g_captures) LayInto(c, WholeOutput(c.out));
    DropFrames(&g_captures);
}

PixelSurface* WaylandScreen() { return &g_screen; }

void FreeWaylandScreen() {
    DropFrames(&g_captures);
    std::free(g_screen.pixels);
    g_screen = {nullptr, 0, 0, nullptr};
    g_changes = {nullptr, 0, 0, false};
}
