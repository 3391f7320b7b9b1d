// The outputs and where they sit in the compositor's layout. The saver's
// screen is the smallest rectangle holding all of them, as the root window
// of X holds every monitor; what no output shows stays black. It counts in
// real pixels: each output takes as many as it shows (its mode), at its
// place in the layout times the highest scale among them, so that outputs
// of one scale touch as they do in the layout and none overlaps another.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/wayland/wayland_internal.h"
#include "xdg-output-unstable-v1-client.h"

namespace {

// The saver's 16-bit coordinates reach this far.
constexpr int32_t kMaxScreenSide = 32767;
constexpr uint32_t kOutputVersion = 3;

WaylandOutput* OutputOf(void* data) { return static_cast<WaylandOutput*>(data); }

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
    WaylandOutput* out = OutputOf(data);
    if (!out->logicalKnown) {
        out->x = x;
        out->y = y;
    }
    out->transform = transform;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    OutputOf(data)->modeWidth = width;
    OutputOf(data)->modeHeight = height;
}

void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) { OutputOf(data)->scale = std::max(factor, 1); }
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    OutputOf(data)->x = x;
    OutputOf(data)->y = y;
    OutputOf(data)->logicalKnown = true;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    OutputOf(data)->width = width;
    OutputOf(data)->height = height;
}

void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) { OutputOf(data)->name = name ? name : ""; }
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

// Without xdg-output: the mode, turned and scaled as the output shows it.
void GuessLogicalSize(WaylandOutput* out) {
    if (out->logicalKnown && out->width > 0 && out->height > 0) return;
    bool turned = out->transform % 2 == 1;
    out->width = (turned ? out->modeHeight : out->modeWidth) / out->scale;
    out->height = (turned ? out->modeWidth : out->modeHeight) / out->scale;
}

// What the output shows in real pixels: its mode, turned as it shows it.
void LearnPixelSize(WaylandOutput* out) {
    bool turned = out->transform % 2 == 1;
    out->pixelWidth = turned ? out->modeHeight : out->modeWidth;
    out->pixelHeight = turned ? out->modeWidth : out->modeHeight;
    if (out->pixelWidth <= 0 || out->pixelHeight <= 0) {
        out->pixelWidth = out->width * out->scale;
        out->pixelHeight = out->height * out->scale;
    }
}

void AskLogicalPlace(WaylandOutput* out) {
    if (!g_wl.outputManager || out->xdgOutput || !out->output) return;
    out->xdgOutput = zxdg_output_manager_v1_get_xdg_output(g_wl.outputManager, out->output);
    zxdg_output_v1_add_listener(out->xdgOutput, &kXdgOutputListener, out);
}

void DropOutput(WaylandOutput* out) {
    if (out->xdgOutput) zxdg_output_v1_destroy(out->xdgOutput);
    // release came with version 3; older outputs can only be destroyed.
    if (out->output && out->version >= 3)
        wl_output_release(out->output);
    else if (out->output)
        wl_output_destroy(out->output);
    out->xdgOutput = nullptr;
    out->output = nullptr;
}

}  // namespace

void BindOutput(uint32_t name, uint32_t version) {
    auto out = std::make_unique<WaylandOutput>();
    out->globalName = name;
    out->version = std::min(version, kOutputVersion);
    out->output = static_cast<wl_output*>(wl_registry_bind(g_wl.registry, name, &wl_output_interface, out->version));
    wl_output_add_listener(out->output, &kOutputListener, out.get());
    out->life = g_wl.width > 0 ? OutputLife::kCame : OutputLife::kLaidOut;
    g_wl.outputs.push_back(std::move(out));
}

WaylandOutput* OutputOfGlobal(uint32_t name) {
    for (auto& out : g_wl.outputs)
        if (out->globalName == name && out->life != OutputLife::kGone) return out.get();
    return nullptr;
}

void ForgetOutput(WaylandOutput* out) {
    DropOutput(out);
    out->life = OutputLife::kGone;
}

// One roundtrip brings both the outputs' own events and their places.
bool LearnLayout(std::string* why) {
    for (auto& out : g_wl.outputs) AskLogicalPlace(out.get());
    if (!Roundtrip()) {
        *why = WhyNoAnswer("the saver cannot start");
        return false;
    }
    int32_t left = INT32_MAX, top = INT32_MAX;
    double density = 1;  // real pixels per logical pixel, the highest
    for (auto& out : g_wl.outputs) {
        GuessLogicalSize(out.get());
        if (out->width <= 0 || out->height <= 0) continue;
        LearnPixelSize(out.get());
        left = std::min(left, out->x);
        top = std::min(top, out->y);
        density = std::max({density, static_cast<double>(out->pixelWidth) / out->width,
                            static_cast<double>(out->pixelHeight) / out->height});
    }
    if (left == INT32_MAX) {
        *why = "the Wayland compositor shows no output; the saver cannot start";
        return false;
    }
    int64_t right = 0, bottom = 0;
    for (auto& out : g_wl.outputs) {
        if (out->width <= 0 || out->height <= 0) continue;
        out->left = static_cast<int32_t>(std::lround((out->x - static_cast<double>(left)) * density));
        out->top = static_cast<int32_t>(std::lround((out->y - static_cast<double>(top)) * density));
        right = std::max<int64_t>(right, int64_t{out->left} + out->pixelWidth);
        bottom = std::max<int64_t>(bottom, int64_t{out->top} + out->pixelHeight);
    }
    if (right > kMaxScreenSide || bottom > kMaxScreenSide) {
        *why = "the outputs span " + std::to_string(right) + "x" + std::to_string(bottom) + " pixels, more than the " +
               std::to_string(kMaxScreenSide) +
               " a side that the saver's 16-bit coordinates reach; the saver cannot start";
        return false;
    }
    g_wl.originX = left;
    g_wl.originY = top;
    g_wl.width = static_cast<int32_t>(right);
    g_wl.height = static_cast<int32_t>(bottom);
    return true;
}

bool LearnAddedOutputs(const std::vector<WaylandOutput*>& added) {
    for (WaylandOutput* out : added) AskLogicalPlace(out);
    if (!Roundtrip()) return false;
    for (WaylandOutput* out : added) {
        GuessLogicalSize(out);
        LearnPixelSize(out);
    }
    return true;
}

WaylandOutput* OutputOfSurface(const wl_surface* surface) {
    if (!surface) return nullptr;
    for (auto& out : g_wl.outputs)
        if (out->surface == surface) return out.get();
    return nullptr;
}

bool OwnSurface(const wl_surface* surface) { return g_wl.shown && OutputOfSurface(surface) != nullptr; }

void FreeOutputs() {
    for (auto& out : g_wl.outputs) DropOutput(out.get());
    g_wl.outputs.clear();
}
