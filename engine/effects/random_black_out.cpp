// Random Black Out: random pixels turn black, a hundred a tick.
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

void RandomBlackOut(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        SetPixel(surface, x, y, RGB(0, 0, 0));
    }
}
