// Shows the surface on the outputs. Each output has two buffers: after a
// tick only the pixels the tick wrote are copied into a buffer the
// compositor has released, only they are damaged (a run along a row as one
// rectangle, a lone pixel as its own) and the surface is committed once. A
// buffer that comes back is brought up to date at once, so the next tick
// again writes only its own pixels.
#include <algorithm>

#include "platform/wayland/wayland_internal.h"

namespace {

// Past this many pixels a list is dropped for "all of them".
constexpr size_t kListedPixels = 1u << 18;
// Past this many rectangles the damage is their bounding box.
constexpr size_t kDamageRects = 256;

std::vector<uint32_t> g_indexes;

// COLORREF 0x00BBGGRR as XRGB8888 0x00RRGGBB.
uint32_t Xrgb(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

void WriteWhole(const WaylandOutput* out, ShmBuffer* b) {
    const PixelSurface* s = WaylandScreen();
    // An output inside the surface (the usual case) row by row, in a loop
    // the compiler turns into vector code.
    if (out->left >= 0 && out->top >= 0 && out->left + b->width <= s->width && out->top + b->height <= s->height) {
        for (int32_t y = 0; y < b->height; ++y) {
            uint32_t* to = b->pixels + static_cast<size_t>(y) * static_cast<size_t>(b->width);
            const COLORREF* from =
                s->pixels + static_cast<size_t>(out->top + y) * static_cast<size_t>(s->width) + out->left;
            for (int32_t x = 0; x < b->width; ++x)
                to[x] = ((from[x] & 0xFFu) << 16) | (from[x] & 0xFF00u) | ((from[x] >> 16) & 0xFFu);
        }
        return;
    }
    for (int32_t y = 0; y < b->height; ++y) {
        uint32_t* row = b->pixels + static_cast<size_t>(y) * static_cast<size_t>(b->width);
        int32_t sy = out->top + y;
        for (int32_t x = 0; x < b->width; ++x) {
            int32_t sx = out->left + x;
            row[x] = SurfaceContains(s, sx, sy)
                         ? Xrgb(s->pixels[static_cast<size_t>(sy) * static_cast<size_t>(s->width) +
                                          static_cast<size_t>(sx)])
                         : 0;
        }
    }
}

void WriteListed(const WaylandOutput* out, ShmBuffer* b) {
    const PixelSurface* s = WaylandScreen();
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
    b->stale.clear();
    b->staleAll = false;
}

void Damage(wl_surface* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (g_wl.compositorVersion >= 4)
        wl_surface_damage_buffer(surface, x, y, width, height);
    else
        wl_surface_damage(surface, x, y, width, height);
}

// The changed pixels in index order, each once; neighbours in a row as one
// rectangle.
void DamageChanges(WaylandOutput* out, const ShmBuffer* b) {
    std::vector<uint32_t>& list = out->unshown;
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    auto width = static_cast<uint32_t>(WaylandScreen()->width);
    struct Rect {
        int32_t x, y, width;
    };
    std::vector<Rect> rects;
    for (size_t i = 0; i < list.size();) {
        size_t end = i + 1;
        while (end < list.size() && list[end] == list[end - 1] + 1 && list[end] % width != 0) ++end;
        rects.push_back({static_cast<int32_t>(list[i] % width) - out->left,
                         static_cast<int32_t>(list[i] / width) - out->top, static_cast<int32_t>(end - i)});
        i = end;
    }
    if (rects.size() > kDamageRects) {
        int32_t left = b->width, top = b->height, right = 0, bottom = 0;
        for (const Rect& r : rects) {
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + 1);
        }
        Damage(out->surface, left, top, right - left, bottom - top);
        return;
    }
    for (const Rect& r : rects) Damage(out->surface, r.x, r.y, r.width, 1);
}

// Shows what has not been shown, in a released buffer; with both held, the
// first one back does it.
void Commit(WaylandOutput* out) {
    if (!out->surface || !out->configured) return;
    ShmBuffer* b = nullptr;
    // One that is up to date before one that must be written whole.
    for (ShmBuffer& candidate : out->buffers)
        if (candidate.buffer && !candidate.busy && (!b || !candidate.staleAll)) b = &candidate;
    if (!b) return;
    BringUpToDate(out, b);
    wl_surface_attach(out->surface, b->buffer, 0, 0);
    if (out->unshownAll)
        Damage(out->surface, 0, 0, b->width, b->height);
    else
        DamageChanges(out, b);
    wl_surface_commit(out->surface);
    b->busy = true;
    out->unshown.clear();
    out->unshownAll = false;
}

void OnRelease(void* data, wl_buffer* buffer) {
    auto* out = static_cast<WaylandOutput*>(data);
    for (ShmBuffer& b : out->buffers) {
        if (b.buffer != buffer) continue;
        b.busy = false;
        BringUpToDate(out, &b);
    }
    if (out->unshownAll || !out->unshown.empty()) Commit(out);
}

const wl_buffer_listener kBufferListener = {.release = OnRelease};

void Note(std::vector<uint32_t>* list, bool* all, const std::vector<uint32_t>& changed) {
    if (*all) return;
    if (list->size() + changed.size() > kListedPixels) {
        list->clear();
        *all = true;
        return;
    }
    list->insert(list->end(), changed.begin(), changed.end());
}

void NoteChanges(WaylandOutput* out, const std::vector<uint32_t>& changed, bool overflow) {
    if (overflow) {
        out->unshown.clear();
        out->unshownAll = true;
    }
    for (ShmBuffer& b : out->buffers) {
        if (overflow) {
            b.stale.clear();
            b.staleAll = true;
        }
        Note(&b.stale, &b.staleAll, changed);
    }
    Note(&out->unshown, &out->unshownAll, changed);
}

// The indexes of the log that fall on this output.
const std::vector<uint32_t>& ChangesOn(const WaylandOutput* out, const PixelSurface* s, const ChangeLog* log) {
    g_indexes.clear();
    auto width = static_cast<uint32_t>(s->width);
    bool whole = out->left <= 0 && out->top <= 0 && out->left + out->surfaceWidth >= s->width &&
                 out->top + out->surfaceHeight >= s->height;
    for (uint32_t k = 0; k < log->count; ++k) {
        uint32_t i = log->index[k];
        int32_t x = static_cast<int32_t>(i % width) - out->left, y = static_cast<int32_t>(i / width) - out->top;
        if (whole || (x >= 0 && y >= 0 && x < out->surfaceWidth && y < out->surfaceHeight)) g_indexes.push_back(i);
    }
    return g_indexes;
}

}  // namespace

// Fresh buffers of the configured size, the whole picture in the first:
// at start the picture as captured, where the output can show it as it came.
bool StartShowing(WaylandOutput* out) {
    bool taken = TakeCapturedPicture(out, &out->buffers[0], &kBufferListener);
    if (!taken) LayCaptures();
    for (ShmBuffer& b : out->buffers)
        if (!(taken && &b == &out->buffers[0]) &&
            !MakeShmBuffer(out->surfaceWidth, out->surfaceHeight, out->surfaceWidth * 4, WL_SHM_FORMAT_XRGB8888, &b,
                           &kBufferListener, out))
            return false;
    out->unshown.clear();
    out->unshownAll = true;
    Commit(out);
    return true;
}

void StopShowing(WaylandOutput* out) {
    LayCaptures();  // before a picture an output took goes with its buffers
    for (ShmBuffer& b : out->buffers) FreeShmBuffer(&b);
    out->unshown.clear();
    out->unshownAll = false;
}

// Called after each tick. Before the surfaces show, the log is only emptied:
// they start from the whole picture anyway.
void WaylandPresent(PixelSurface* surface) {
    ChangeLog* log = surface ? surface->changes : nullptr;
    if (!log || surface != WaylandScreen()) return;
    if (WaylandShownWindow() && (log->count || log->overflow)) {
        for (auto& out : g_wl.outputs) {
            if (!out->surface || !out->configured) continue;
            NoteChanges(out.get(), ChangesOn(out.get(), surface, log), log->overflow);
            Commit(out.get());
        }
        wl_display_flush(g_wl.display);
    }
    log->count = 0;
    log->overflow = false;
}
