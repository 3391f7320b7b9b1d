// A device context: the picture as client-side memory. Every backend draws
// into it; a display backend reads the change log to show what a tick wrote.
#pragma once
#include <cstddef>

#include "platform/types.h"

// Indexes of pixels written since the display last caught up. When more are
// written than fit, overflow asks the display to show the whole picture.
struct ChangeLog {
    uint32_t* index;
    uint32_t count;
    uint32_t capacity;
    bool overflow;
};

struct PixelSurface {
    COLORREF* pixels;  // row after row, 0x00BBGGRR, flags byte always 0
    int32_t width;
    int32_t height;
    ChangeLog* changes;  // null when nobody watches the writes
};

inline bool SurfaceContains(const PixelSurface* dc, int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(dc->width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(dc->height);
}

inline COLORREF GetPixel(HDC dc, int x, int y) {
    if (!SurfaceContains(dc, x, y)) return NO_COLOR;
    return dc->pixels[static_cast<size_t>(y) * static_cast<size_t>(dc->width) + static_cast<size_t>(x)];
}

// Every 24-bit colour can be shown, so the colour set is the one asked for, flags 0.
inline COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (!SurfaceContains(dc, x, y)) return NO_COLOR;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(dc->width) + static_cast<size_t>(x);
    color &= 0x00FFFFFF;
    dc->pixels[i] = color;
    if (ChangeLog* log = dc->changes) {
        if (log->count < log->capacity)
            log->index[log->count++] = static_cast<uint32_t>(i);
        else
            log->overflow = true;
    }
    return color;
}
