// Smear Right: one random row a tick moves a pixel to the right, black
// entering at the left. Right to left, so each pixel is read before it is
// overwritten.
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

void SmearRight(HDC surface) {
    int16_t x = 0, y = 0;
    NextPixel(&x, &y);
    for (int16_t i = static_cast<int16_t>(g_screenWidth - 1); i >= 1; --i)
        SetPixel(surface, i, y, GetPixel(surface, i - 1, y));
    SetPixel(surface, 0, y, RGB(0, 0, 0));
}
