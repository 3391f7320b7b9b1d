// Shows the surface on the outputs, each in its real pixels: the buffers
// hold as many pixels as the output shows, and the surface is told their
// scale (an integer one) or their size on the output (viewporter, for a
// fractional scale). After a tick each output takes a free buffer, brings
// it up to date, damages the tick's pixels and commits once. A compositor
// that gives a buffer back before the next tick gets the same buffer every
// tick, and each changed pixel is written into one buffer, not two; the
// other only catches up if it is ever needed.
#include <algorithm>
#include <cmath>

#include "platform/wayland/wayland_damage.h"
#include "platform/wayland/wayland_internal.h"
#include "viewporter-client.h"

namespace {

// Past this many pixels the damage is the whole buffer.
constexpr size_t kListedPixels = 1u << 18;

std::vector<uint32_t> g_indexes;

// COLORREF 0x00BBGGRR as XRGB8888 0x00RRGGBB.
uint32_t Xrgb(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// The buffer's pixels lie as the screen's: a screen index is a buffer index.
bool SameLayout(const WaylandOutput* out, const ShmBuffer* b, const PixelSurface* s) {
    return out->left == 0 && out->top == 0 && b->width == s->width && b->height == s->height;
}

// An output that came later shows its own picture, the others their part
// of the saver's screen; what that does not cover is black.
void WriteWhole(const WaylandOutput* out, ShmBuffer* b) {
    bool own = out->life == OutputLife::kOwnPicture;
    PixelSurface picture{const_cast<COLORREF*>(out->picture.data()), out->pixelWidth, out->pixelHeight, nullptr};
    const PixelSurface* s = own ? &picture : WaylandScreen();
    int32_t left = own ? 0 : out->left, top = own ? 0 : out->top;
    int32_t from = std::clamp(-left, 0, b->width), to = std::clamp(s->width - left, from, b->width);
    for (int32_t y = 0; y < b->height; ++y) {
        uint32_t* row = b->pixels + static_cast<size_t>(y) * static_cast<size_t>(b->width);
        int32_t sy = top + y;
        if (sy < 0 || sy >= s->height) {
            std::fill(row, row + b->width, 0u);
            continue;
        }
        const COLORREF* source = s->pixels + static_cast<size_t>(sy) * static_cast<size_t>(s->width);
        std::fill(row, row + from, 0u);
        for (int32_t x = from; x < to; ++x) row[x] = Xrgb(source[left + x]);
        std::fill(row + to, row + b->width, 0u);
    }
}

void WriteListed(const WaylandOutput* out, ShmBuffer* b) {
    const PixelSurface* s = WaylandScreen();
    if (SameLayout(out, b, s)) {
        for (uint32_t i : b->stale) b->pixels[i] = Xrgb(s->pixels[i]);
        return;
    }
    auto width = static_cast<uint32_t>(s->width);
    for (uint32_t i : b->stale) {
        int32_t x = static_cast<int32_t>(i % width) - out->left, y = static_cast<int32_t>(i / width) - out->top;
        if (x >= 0 && y >= 0 && x < b->width && y < b->height)
            b->pixels[static_cast<size_t>(y) * static_cast<size_t>(b->width) + static_cast<size_t>(x)] =
                Xrgb(s->pixels[i]);
    }
}

void BringUpToDate(const WaylandOutput* out, ShmBuffer* b) {
    if (b->staleAll)
        WriteWhole(out, b);
    else
        WriteListed(out, b);
}

// The damage of the pixels not shown yet, in the buffer about to show them.
void DamageUnshown(WaylandOutput* out, const ShmBuffer* b) {
    DamageFrame frame{static_cast<uint32_t>(WaylandScreen()->width),
                      out->left,
                      out->top,
                      b->width,
                      b->height,
                      g_wl.compositorVersion >= 4};
    if (out->unshownAll)
        DamageAll(out->surface, frame);
    else
        DamagePixels(out->surface, out->unshown, frame);
    out->unshown.clear();
    out->unshownAll = false;
}

// Shows what has not been shown; with no free buffer, the next tick does.
void Commit(WaylandOutput* out) {
    if (!out->surface || !out->configured) return;
    ShmBuffer* b = NextBuffer(&out->pair);
    if (!b) return;
    BringUpToDate(out, b);
    wl_surface_attach(out->surface, b->buffer, 0, 0);
    DamageUnshown(out, b);
    wl_surface_commit(out->surface);
    MarkShown(&out->pair, b);
}

void NoteChanges(WaylandOutput* out, const std::vector<uint32_t>& changed, bool overflow) {
    NoteMissed(&out->pair, changed, overflow);
    if (overflow || out->unshownAll || out->unshown.size() + changed.size() > kListedPixels) {
        out->unshown.clear();
        out->unshownAll = true;
        return;
    }
    out->unshown.insert(out->unshown.end(), changed.begin(), changed.end());
}

// The indexes of the log that fall on this output.
const std::vector<uint32_t>& ChangesOn(const WaylandOutput* out, const PixelSurface* s, const ChangeLog* log) {
    g_indexes.clear();
    auto width = static_cast<uint32_t>(s->width);
    bool whole = out->left <= 0 && out->top <= 0 && out->left + out->bufferWidth >= s->width &&
                 out->top + out->bufferHeight >= s->height;
    if (whole) {
        g_indexes.assign(log->index, log->index + log->count);
        return g_indexes;
    }
    for (uint32_t k = 0; k < log->count; ++k) {
        uint32_t i = log->index[k];
        int32_t x = static_cast<int32_t>(i % width) - out->left, y = static_cast<int32_t>(i / width) - out->top;
        if (x >= 0 && y >= 0 && x < out->bufferWidth && y < out->bufferHeight) g_indexes.push_back(i);
    }
    return g_indexes;
}

// The buffers' size for the configured surface, in real pixels, and how
// the compositor is to fit them to the surface. Where the surface covers
// the output, as laid out or at the output's own scale (GNOME's physical
// layout gives an output's place and size in real pixels, its surfaces
// count them divided by the scale), that is the output's pixel size. Without
// viewporter a fractional scale cannot be told: the buffers then take the
// output's integer scale, and the compositor scales them down.
void FitBuffers(WaylandOutput* out) {
    int32_t w = out->surfaceWidth, h = out->surfaceHeight;
    bool asLaidOut = (w == out->width && h == out->height) ||
                     (w * out->scale == out->pixelWidth && h * out->scale == out->pixelHeight);
    auto inPixels = [](int32_t size, int32_t pixels, int32_t logical) {
        return static_cast<int32_t>(std::lround(static_cast<double>(size) * pixels / logical));
    };
    out->bufferWidth = asLaidOut ? out->pixelWidth : inPixels(w, out->pixelWidth, out->width);
    out->bufferHeight = asLaidOut ? out->pixelHeight : inPixels(h, out->pixelHeight, out->height);
    int32_t scale = out->bufferWidth / w;
    bool integral = scale >= 1 && out->bufferWidth == w * scale && out->bufferHeight == h * scale;
    if (!integral && !out->viewport) {
        scale = std::max(out->scale, 1);
        out->bufferWidth = w * scale;
        out->bufferHeight = h * scale;
        integral = true;
    }
    if (g_wl.compositorVersion < 3) {
        out->bufferWidth = w;
        out->bufferHeight = h;
        return;
    }
    wl_surface_set_buffer_scale(out->surface, integral ? scale : 1);
    if (out->viewport) wp_viewport_set_destination(out->viewport, integral ? -1 : w, integral ? -1 : h);
}

}  // namespace

// Fresh buffers of the configured size, the whole picture in the first: at
// the start the output's picture as it was captured, where it fits.
bool StartShowing(WaylandOutput* out) {
    if (out->black && out->viewport) {
        wl_fixed_t unset = wl_fixed_from_int(-1);
        wp_viewport_set_source(out->viewport, unset, unset, unset, unset);
    }
    out->black = false;
    FitBuffers(out);
    ShmBuffer picture;
    bool taken = TakeCapture(out, &picture);
    if (!taken) LayCaptures();
    if (!MakeBufferPair(g_wl.shm, out->bufferWidth, out->bufferHeight, taken ? &picture : nullptr, &out->pair))
        return false;
    out->unshown.clear();
    out->unshownAll = true;
    Commit(out);
    return true;
}

void StopShowing(WaylandOutput* out) {
    // Its first buffer may be a picture still to be laid into the surface.
    if (out->pair.buffers[0].buffer) LayCaptures();
    FreeBufferPair(&out->pair);
    out->unshown.clear();
    out->unshownAll = false;
    out->black = false;
}

// One black pixel stretched over the surface, for an output whose buffers
// do not fit: the live desktop must never show beside the saver. It is the
// middle of a black 3x3 buffer, so that a compositor that filters as it
// scales finds black round its edges too, not nothing.
bool ShowBlack(WaylandOutput* out) {
    StopShowing(out);
    ShmBuffer* b = &out->pair.buffers[0];
    if (!out->viewport || !MakeShmBuffer(g_wl.shm, 3, 3, 12, WL_SHM_FORMAT_XRGB8888, b, nullptr, nullptr)) return false;
    std::fill(b->pixels, b->pixels + 9, 0u);
    if (g_wl.compositorVersion >= 3) wl_surface_set_buffer_scale(out->surface, 1);
    wl_fixed_t one = wl_fixed_from_int(1);
    wp_viewport_set_source(out->viewport, one, one, one, one);
    wp_viewport_set_destination(out->viewport, out->surfaceWidth, out->surfaceHeight);
    wl_surface_attach(out->surface, b->buffer, 0, 0);
    DamageAll(out->surface, {0, 0, 0, 3, 3, g_wl.compositorVersion >= 4});
    wl_surface_commit(out->surface);
    out->black = true;
    return true;
}

// Called after each tick. Before the surfaces show (an output has a surface
// only while the window shows), the log is only emptied: they start from
// the whole picture anyway.
void WaylandPresent(PixelSurface* surface) {
    ChangeLog* log = surface ? surface->changes : nullptr;
    if (!log || surface != WaylandScreen()) return;
    if (log->count || log->overflow) {
        for (auto& out : g_wl.outputs) {
            if (!out->surface || !out->configured || out->black || out->life != OutputLife::kLaidOut) continue;
            NoteChanges(out.get(), ChangesOn(out.get(), surface, log), log->overflow);
            Commit(out.get());
        }
        wl_display_flush(g_wl.display);
    }
    log->count = 0;
    log->overflow = false;
}
