// Shows the surface in the saver window. After a tick only the pixels the
// tick wrote travel to the server: a run along a row as a one-row image,
// scattered pixels as points, one request per colour. An exposed rectangle is
// repainted from the surface, so the window never shows anything else.
#include <algorithm>
#include <bit>
#include <vector>

#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>

namespace {

// From this length a run of a row costs less as an image than as points.
constexpr size_t kRowImageMinimum = 8;
constexpr int kPaintBandRows = 64;

struct Dot {
    unsigned long pixel;
    short x, y;
};

Window g_target = 0;
GC g_gc = nullptr;
XImage* g_row = nullptr;
XImage* g_band = nullptr;
std::vector<char> g_rowData, g_bandData;
std::vector<Dot> g_dots;
std::vector<XPoint> g_points;

// An image of the window's format in our own memory, in the host's byte order.
XImage* MakeImage(int width, int height, std::vector<char>* storage) {
    XImage* image = XCreateImage(g_x11.display, g_x11.visual, static_cast<unsigned>(g_x11.depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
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

void PaintDots() {
    std::sort(g_dots.begin(), g_dots.end(), [](const Dot& a, const Dot& b) { return a.pixel < b.pixel; });
    for (size_t first = 0; first < g_dots.size();) {
        size_t end = first;
        g_points.clear();
        while (end < g_dots.size() && g_dots[end].pixel == g_dots[first].pixel) {
            g_points.push_back({g_dots[end].x, g_dots[end].y});
            ++end;
        }
        XSetForeground(g_x11.display, g_gc, g_dots[first].pixel);
        XDrawPoints(g_x11.display, g_target, g_gc, g_points.data(), static_cast<int>(g_points.size()),
                    CoordModeOrigin);
        first = end;
    }
    g_dots.clear();
}

// The log in index order, each pixel once; runs of neighbours in a row go as
// one image, the rest as points grouped by colour.
void PaintChanges(const PixelSurface* s, ChangeLog* log) {
    uint32_t* first = log->index;
    std::sort(first, first + log->count);
    uint32_t* last = std::unique(first, first + log->count);
    auto width = static_cast<uint32_t>(s->width);
    for (uint32_t* run = first; run < last;) {
        uint32_t* end = run + 1;
        while (end < last && *end == end[-1] + 1 && *end % width != 0) ++end;
        auto length = static_cast<size_t>(end - run);
        int x = static_cast<int>(*run % width), y = static_cast<int>(*run / width);
        if (length >= kRowImageMinimum) {
            PaintRow(s, x, y, static_cast<int>(length));
        } else {
            for (size_t i = 0; i < length; ++i)
                g_dots.push_back({PixelFromColor(*PixelAt(s, x + static_cast<int>(i), y)),
                                  static_cast<short>(x + static_cast<int>(i)), static_cast<short>(y)});
        }
        run = end;
    }
    PaintDots();
}

}  // namespace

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
    g_target = 0;
}

void PaintRect(int x, int y, int width, int height) {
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
}

// Called after each tick. Before the window shows, the log is only emptied:
// the first exposure paints the whole surface anyway.
void X11Present(PixelSurface* surface) {
    ChangeLog* log = surface ? surface->changes : nullptr;
    if (!log || surface != X11Screen()) return;
    if (g_target) {
        if (log->overflow)
            PaintRect(0, 0, surface->width, surface->height);
        else if (log->count)
            PaintChanges(surface, log);
        XFlush(g_x11.display);
    }
    log->count = 0;
    log->overflow = false;
}
