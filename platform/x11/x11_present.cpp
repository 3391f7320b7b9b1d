// Shows the surface in the saver window. After a tick only the rows the tick
// wrote in travel to the server, each stretch of a row as a one-row image
// from its first changed pixel to its last. An exposed rectangle is
// repainted from the surface, so the window never shows anything else, but
// for the ticks per second when asked for: drawn over the window, never into
// the surface.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>

namespace {

// Changed pixels of a row with at most this many unchanged ones between them
// go as one image, the unchanged ones sent as they are. A compositing manager repaints each
// rectangle of the window's damage, and its cost grows with their number far
// more than with their area; one-row images never split the damage into
// more rectangles than they are, as taller boxes do where rows overlap.
constexpr uint32_t kRowGap = 256;
constexpr int kPaintBandRows = 64;

Window g_target = 0;
GC g_gc = nullptr;
XImage* g_row = nullptr;
XImage* g_band = nullptr;
std::vector<char> g_rowData, g_bandData;
bool g_paintedAtMap = false;

// An image of the window's format in our own memory, in the host's byte order.
XImage* MakeImage(int width, int height, std::vector<char>* storage) {
    XImage* image = XCreateImage(g_x11.display, g_x11.visual, static_cast<unsigned>(g_x11.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return nullptr;
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    storage->assign(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), 0);
    image->data = storage->data();
    return image;
}

void DropImage(XImage** image, std::vector<char>* storage) {
    if (*image) {
        (*image)->data = nullptr;
        XDestroyImage(*image);
        *image = nullptr;
    }
    storage->clear();
    storage->shrink_to_fit();
}

const COLORREF* PixelAt(const PixelSurface* s, int x, int y) {
    return s->pixels + static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(x);
}

void PaintRow(const PixelSurface* s, int x, int y, int count) {
    if (!g_row && !(g_row = MakeImage(s->width, 1, &g_rowData))) return;
    WriteImageRow(g_row, 0, PixelAt(s, x, y), count);
    XPutImage(g_x11.display, g_target, g_gc, g_row, 0, 0, x, y, static_cast<unsigned>(count), 1);
}

// The log in index order, each pixel once, row stretch by row stretch.
void PaintChanges(const PixelSurface* s, ChangeLog* log) {
    uint32_t* first = log->index;
    std::sort(first, first + log->count);
    uint32_t* last = std::unique(first, first + log->count);
    auto width = static_cast<uint32_t>(s->width);
    for (uint32_t* start = first; start < last;) {
        uint32_t row = *start / width;
        uint32_t* end = start + 1;
        while (end < last && *end / width == row && *end - end[-1] <= kRowGap + 1) ++end;
        PaintRow(s, static_cast<int>(*start % width), static_cast<int>(row), static_cast<int>(end[-1] - *start + 1));
        start = end;
    }
}

// The ticks per second over the last second or more, in the bottom-left
// corner as a host's own savers show theirs.
constexpr int kRateMargin = 8;
constexpr DWORD kRatePeriodMs = 1000;

bool g_showRate = false;
XFontStruct* g_font = nullptr;
DWORD g_rateStart = 0;
int g_rateTicks = 0;
std::string g_rateText = "FPS: -";

void CountTick() {
    DWORD now = MonotonicMilliseconds();
    if (g_rateTicks++ == 0) g_rateStart = now;
    DWORD elapsed = now - g_rateStart;
    if (elapsed < kRatePeriodMs) return;
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", (g_rateTicks - 1) * 1000.0 / elapsed);
    g_rateText = text;
    g_rateTicks = 1;
    g_rateStart = now;
}

void DrawRate(const PixelSurface* s) {
    if (!g_font) g_font = XLoadQueryFont(g_x11.display, "fixed");
    if (!g_font) return;
    int length = static_cast<int>(g_rateText.size());
    int baseline = s->height - kRateMargin - g_font->descent;
    XSetFont(g_x11.display, g_gc, g_font->fid);
    XSetForeground(g_x11.display, g_gc, PixelFromColor(RGB(255, 255, 255)));
    XSetBackground(g_x11.display, g_gc, PixelFromColor(RGB(0, 0, 0)));
    // Blanks after the text clear what a longer one left.
    std::string padded = g_rateText + "   ";
    XDrawImageString(g_x11.display, g_target, g_gc, kRateMargin, baseline, padded.c_str(), length + 3);
}

}  // namespace

void ShowRate(bool on) {
    g_showRate = on;
    g_rateTicks = 0;
    g_rateText = "FPS: -";
}

void StartPresenting(Window window) {
    g_target = window;
    XGCValues values{};
    values.graphics_exposures = False;
    g_gc = XCreateGC(g_x11.display, window, GCGraphicsExposures, &values);
}

void StopPresenting() {
    DropImage(&g_row, &g_rowData);
    DropImage(&g_band, &g_bandData);
    if (g_gc) XFreeGC(g_x11.display, g_gc);
    g_gc = nullptr;
    if (g_font) XFreeFont(g_x11.display, g_font);
    g_font = nullptr;
    g_target = 0;
    g_paintedAtMap = false;
}

// Right after the map: the whole window from the picture as captured, so
// the exposures the map brings need no painting.
void PaintCapturedPicture() { g_paintedAtMap = g_target && PutCapturedPicture(g_target, g_gc); }

// The exposures the map brought (one series, the last with count 0) were
// painted with it; any later one is painted from the surface.
void PaintExposure(const XExposeEvent& e) {
    if (g_paintedAtMap) {
        g_paintedAtMap = e.count != 0;
        return;
    }
    PaintRect(e.x, e.y, e.width, e.height);
}

void PaintRect(int x, int y, int width, int height) {
    ConvertPicture();
    const PixelSurface* s = X11Screen();
    if (!g_target || !s->pixels) return;
    int right = std::min(x + width, s->width), bottom = std::min(y + height, s->height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= right || y >= bottom) return;
    if (!g_band && !(g_band = MakeImage(s->width, kPaintBandRows, &g_bandData))) return;
    for (int top = y; top < bottom; top += kPaintBandRows) {
        int rows = std::min(kPaintBandRows, bottom - top);
        for (int r = 0; r < rows; ++r) WriteImageRow(g_band, r, PixelAt(s, x, top + r), right - x);
        XPutImage(g_x11.display, g_target, g_gc, g_band, 0, 0, x, top, static_cast<unsigned>(right - x),
                  static_cast<unsigned>(rows));
    }
    if (g_showRate) DrawRate(s);
}

// Called after each tick. Before the window shows, the log is only emptied:
// the first exposure paints the whole surface anyway.
void X11Present(PixelSurface* surface) {
    ChangeLog* log = surface ? surface->changes : nullptr;
    if (!log || surface != X11Screen()) return;
    // A later exposure is a real one, painted from the surface.
    g_paintedAtMap = false;
    if (g_target) {
        if (log->overflow)
            PaintRect(0, 0, surface->width, surface->height);
        else if (log->count)
            PaintChanges(surface, log);
        if (g_showRate) {
            CountTick();
            DrawRate(surface);
        }
        XFlush(g_x11.display);
    }
    log->count = 0;
    log->overflow = false;
}
