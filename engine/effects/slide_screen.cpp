// Slide Screen: along the snake path every visited pixel takes the colour of
// the one visited before it, so each sweep moves the picture one step on.
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

COLORREF g_slideCarryColor;

void ResetSlideScreen() { g_slideCarryColor = NO_COLOR; }

void SlideScreen(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        if (g_slideCarryColor == NO_COLOR) g_slideCarryColor = GetPixel(surface, x, y);
        COLORREF old = GetPixel(surface, x, y);
        SetPixel(surface, x, y, g_slideCarryColor);
        g_slideCarryColor = old;
    }
}
