// Random Discolor: random pixels take random colours from those met so far,
// their own included.
#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

void RandomDiscolor(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        AddColor(GetPixel(surface, x, y), 0);
        SetPixel(surface, x, y, RandomColor());
    }
}
