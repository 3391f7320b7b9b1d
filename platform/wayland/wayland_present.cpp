// Shows the surface on the outputs, each in its real pixels: the buffers
// hold as many pixels as the output shows, and the surface is told their
// scale (an integer one) or their size on the output (viewporter, for a
// fractional scale). After a tick each output takes a free buffer, brings
// it up to date, damages the tick's pixels (the box round those of each
// 32x32 tile, or the box round them all) and commits once. A compositor
// that gives a buffer back before the next tick gets the same buffer every
// tick, and each changed pixel is written into one buffer, not two; the
// other only catches up if it is ever needed.
#include <algorithm>
#include <cmath>

#include "platform/wayland/wayland_internal.h"
#include "viewporter-client.h"

namespace {

// Past this many pixels the damage is the whole buffer.
constexpr size_t kListedPixels = 1u << 18;
constexpr int32_t kTileSide = 32;
// What one more rectangle of damage costs, in pixels the compositor could
// repaint instead: under headless sway (pixman) a hundred one-pixel
// rectangles a frame cost it about as much as repainting the whole screen,
// and each rectangle is a request of ours.
constexpr int64_t kRectangleCost = 128 * 128;

struct Box {
    int32_t left, top, right, bottom;
};

std::vector<uint32_t> g_indexes;
// The box round the changed pixels of each tile, empty (left == right)
// where none changed, and the tiles that hold one.
std::vector<Box> g_tileBoxes;
std::vector<uint32_t> g_touched;
std::vector<Box> g_boxes;

// COLORREF 0x00BBGGRR as XRGB8888 0x00RRGGBB.
uint32_t Xrgb(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

int64_t Area(const Box& b) { return int64_t{b.right - b.left} * (b.bottom - b.top); }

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

// In the buffer's pixels; before damage_buffer, the whole surface.
void Damage(wl_surface* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (g_wl.compositorVersion >= 4)
        wl_surface_damage_buffer(surface, x, y, width, height);
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
}

// The changed pixels grouped by tile of the buffer: each tile that holds
// any is damaged as the box round them, unless the bounding box of them
// all costs less (scattered pixels: one rectangle, not one a tile). The
// boxes are gathered in a table of the tiles, without sorting the pixels.
void DamageChanges(WaylandOutput* out, const ShmBuffer* b) {
    auto width = static_cast<uint32_t>(WaylandScreen()->width);
    auto across = static_cast<uint32_t>((b->width + kTileSide - 1) / kTileSide);
    auto down = static_cast<uint32_t>((b->height + kTileSide - 1) / kTileSide);
    g_tileBoxes.resize(static_cast<size_t>(across) * down);
    g_touched.clear();
    for (uint32_t i : out->unshown) {
        uint32_t row = i / width;
        int32_t x = static_cast<int32_t>(i - row * width) - out->left, y = static_cast<int32_t>(row) - out->top;
        if (x < 0 || y < 0 || x >= b->width || y >= b->height) continue;
        uint32_t tile = static_cast<uint32_t>(y / kTileSide) * across + static_cast<uint32_t>(x / kTileSide);
        Box& box = g_tileBoxes[tile];
        if (box.left == box.right) {
            box = {x, y, x + 1, y + 1};
            g_touched.push_back(tile);
        } else {
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    g_boxes.clear();
    int64_t area = 0;
    Box all = g_touched.empty() ? Box{} : g_tileBoxes[g_touched.front()];
    for (uint32_t tile : g_touched) {
        const Box& box = g_tileBoxes[tile];
        g_boxes.push_back(box);
        area += Area(box);
        all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
               std::max(all.bottom, box.bottom)};
        g_tileBoxes[tile] = {};
    }
    // The bounding box where repainting it costs less than the rectangles.
    if (g_boxes.size() > 1 && static_cast<int64_t>(g_boxes.size() - 1) * kRectangleCost + area > Area(all))
        g_boxes.assign(1, all);
    for (const Box& box : g_boxes) Damage(out->surface, box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// The damage of the pixels not shown yet, in the buffer about to show them.
void DamageUnshown(WaylandOutput* out, const ShmBuffer* b) {
    if (out->unshownAll)
        Damage(out->surface, 0, 0, b->width, b->height);
    else
        DamageChanges(out, b);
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
    Damage(out->surface, 0, 0, 3, 3);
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
