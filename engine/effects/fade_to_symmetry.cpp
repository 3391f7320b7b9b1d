// Fade to Symmetry: the four pixels mirrored about both centre lines take one
// colour, the darkest of each channel; once they agree, each visit halves it.
#include <algorithm>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

namespace {

// High byte set in every colour written here, marking it palette-relative as PALETTERGB does.
constexpr COLORREF kPaletteFlag = 0x02000000;

// Ignores the high byte, so a colour with kPaletteFlag equals the same one without it.
bool SameRgb(COLORREF a, COLORREF b) { return ((a ^ b) & 0x00FFFFFF) == 0; }

BYTE Darkest(BYTE a, BYTE b, BYTE c, BYTE d) { return std::min({a, b, c, d}); }

COLORREF GroupColor(COLORREF c0, COLORREF c1, COLORREF c2, COLORREF c3) {
    // The mask drops the bit each channel shifts into its neighbour: 0x00FF8001 becomes
    // 0x007F4000, flag aside. Black stays black.
    if (SameRgb(c1, c0) && SameRgb(c1, c2) && SameRgb(c2, c3)) return ((c0 >> 1) & 0x007F7F7F) | kPaletteFlag;
    return RGB(Darkest(GetRValue(c0), GetRValue(c1), GetRValue(c2), GetRValue(c3)),
               Darkest(GetGValue(c0), GetGValue(c1), GetGValue(c2), GetGValue(c3)),
               Darkest(GetBValue(c0), GetBValue(c1), GetBValue(c2), GetBValue(c3))) |
           kPaletteFlag;
}

}  // namespace

void FadeToSymmetry(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        int16_t mx = static_cast<int16_t>(g_screenWidth - x - 1);
        int16_t my = static_cast<int16_t>(g_screenHeight - y - 1);
        // All four are read before any is written. On the middle line of an odd size a pixel
        // mirrors onto itself: width 5, x 2 gives mx 2.
        COLORREF c0 = GetPixel(surface, x, y);
        COLORREF c1 = GetPixel(surface, mx, y);
        COLORREF c2 = GetPixel(surface, x, my);
        COLORREF c3 = GetPixel(surface, mx, my);
        COLORREF color = GroupColor(c0, c1, c2, c3);
        SetPixel(surface, x, y, color);
        SetPixel(surface, mx, y, color);
        SetPixel(surface, x, my, color);
        SetPixel(surface, mx, my, color);
    }
}
