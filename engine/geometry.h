// The screen's size, its centre, and how many pixels an effect handles a tick.
#pragma once
#include <cstdint>

extern int16_t g_screenWidth;
extern int16_t g_screenHeight;
extern int16_t g_centerX;
extern int16_t g_centerY;
extern int16_t g_pixelsPerTick;

constexpr int16_t kPixelsPerTick = 100;

void SetScreenGeometry(int16_t width, int16_t height);
void ResetScreenGeometry();
