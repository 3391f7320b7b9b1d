// Rising Stripes: four horizontal bands, a quarter screen apart, rise over
// the picture as the walker sweeps up from the bottom-right corner; each
// stripe takes a new colour from the table once per sweep.
#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

COLORREF g_stripeColors[4];

namespace {

constexpr COLORREF kStartColors[4] = {0x00000000, 0x00FFFFFF, 0x00000000, 0x00FFFFFF};

// One stripe's point: the stripe keeps the colour actually set, and is
// cleared at the top-left pixel so that it draws a new one at its next point.
void PaintStripePoint(HDC surface, COLORREF* stripe, int16_t x, int16_t y) {
    if (*stripe == NO_COLOR) *stripe = RandomColor();
    AddColor(GetPixel(surface, x, y), 0);
    *stripe = SetPixel(surface, x, y, *stripe);
    if (x == 0 && y == 0) *stripe = NO_COLOR;
}

}  // namespace

void ResetRisingStripes() {
    for (int i = 0; i < 4; ++i) g_stripeColors[i] = kStartColors[i];
}

void RisingStripes(HDC surface) {
    int16_t step = static_cast<int16_t>(g_centerY / 2);
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        for (COLORREF& stripe : g_stripeColors) {
            PaintStripePoint(surface, &stripe, x, y);
            // The next stripe's row is step rows up, wrapping to the bottom.
            y = y >= step ? static_cast<int16_t>(y - step) : static_cast<int16_t>(int32_t{y} + g_screenHeight - step);
        }
    }
}
