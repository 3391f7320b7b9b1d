// Color Shift: each sweep moves every pixel one step along a cycle of the
// colours met so far (black, white, then in order of meeting, back to black).
// Each new sweep lets one more recorded colour into the cycle.
#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

int16_t g_shiftLimit;

void ResetColorShift() { g_shiftLimit = 0; }

void ColorShift(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        int16_t i = AddColor(GetPixel(surface, x, y), 0);
        if (g_shiftLimit == 0)
            g_shiftLimit = ColorCount();
        else if (x == 0 && y == 0 && ColorCount() > g_shiftLimit)
            ++g_shiftLimit;
        // A colour the full table could not take (-1) turns black, entry 0.
        if (i < g_shiftLimit) SetPixel(surface, x, y, ColorAt(static_cast<int16_t>((i + 1) % g_shiftLimit)));
    }
}
