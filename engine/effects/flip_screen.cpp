// Flip Screen: a rows pass swaps each pixel of the upper half with its mirror
// below, turning the picture upside down; a columns pass then mirrors it left
// to right; and so on. The pass is the walker's order itself.
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

void FlipScreen(HDC surface) {
    int16_t x = 0, y = 0;
    int16_t count = 0;
    while (count < g_pixelsPerTick) {
        NextPixel(&x, &y);
        bool rows = g_walkOrder == WALK_ROWS;
        // Past the middle the pass is over: the other pass begins at (0, 0).
        if (rows ? y > g_centerY : x > g_centerX) {
            g_walkOrder = rows ? WALK_COLUMNS : WALK_ROWS;
            x = -1, y = -1;
            continue;
        }
        int16_t mx = rows ? x : static_cast<int16_t>(g_screenWidth - x - 1);
        int16_t my = rows ? static_cast<int16_t>(g_screenHeight - y - 1) : y;
        COLORREF old = GetPixel(surface, x, y);
        SetPixel(surface, x, y, GetPixel(surface, mx, my));
        SetPixel(surface, mx, my, old);
        ++count;
    }
}
