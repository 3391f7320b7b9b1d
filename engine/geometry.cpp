/*
 * Stores the screen size and derives the centre from it.
 */
#include "engine/geometry.h"

int16_t g_screenWidth;
int16_t g_screenHeight;
int16_t g_centerX;
int16_t g_centerY;
int16_t g_pixelsPerTick;

void SetScreenGeometry(int16_t width, int16_t height) {
    g_screenWidth = width;
    g_screenHeight = height;
    g_centerX = static_cast<int16_t>(width / 2);
    g_centerY = static_cast<int16_t>(height / 2);
}

void ResetScreenGeometry() {
    // Random steps take positions modulo the size, so set a real one first.
    SetScreenGeometry(0, 0);
    g_pixelsPerTick = kPixelsPerTick;
}
