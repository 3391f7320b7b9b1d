// Random Wash Out: random pixels step down to the next darker colour met so
// far, until the picture is black. Colours met after the table filled keep.
#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

void RandomWashOut(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        // Ordered additions keep the table in brightness order.
        int16_t i = AddColor(GetPixel(surface, x, y), 1);
        if (i > 0) SetPixel(surface, x, y, ColorAt(static_cast<int16_t>(i - 1)));
    }
}
