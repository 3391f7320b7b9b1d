// The effect routines: each runs once per tick on the tick's surface.
#pragma once
#include "platform/gdi.h"

using EffectProc = void (*)(HDC surface);

void BlackHole(HDC surface);
void ColorShift(HDC surface);
void FadeToSymmetry(HDC surface);
void FlipScreen(HDC surface);
void RandomBlackOut(HDC surface);
void RandomDiscolor(HDC surface);
void RandomWashOut(HDC surface);
void RisingStripes(HDC surface);
void SlideScreen(HDC surface);
void SmearRight(HDC surface);

// Persistent values of the effects, kept for the whole run. Each effect
// that has some puts them back as at program start with its own reset.
using EffectReset = void (*)();

extern int32_t g_holeThreshold;  // Black Hole: squared radius of the disc
extern int32_t g_holeTickCount;  // Black Hole: calls since the disc last grew
void ResetBlackHole();

extern int16_t g_shiftLimit;  // Color Shift: entries taking part in the cycle
void ResetColorShift();

extern COLORREF g_stripeColors[4];  // Rising Stripes: colour of each stripe
void ResetRisingStripes();

extern COLORREF g_slideCarryColor;  // Slide Screen: colour of the pixel visited last
void ResetSlideScreen();
