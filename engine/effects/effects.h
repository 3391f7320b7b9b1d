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

// Black Hole's direction codes: 0 up, then clockwise in eighths to 7 up-left.
int16_t StepX(int16_t code);
int16_t StepY(int16_t code);
int16_t DiagonalDirection(int16_t x, int16_t y);
int16_t DirectionFromCenter(int16_t x, int16_t y);

// Persistent values of the effects, kept for the whole run.
extern COLORREF g_slideCarryColor;  // Slide Screen: colour of the pixel visited last
extern int32_t g_holeThreshold;     // Black Hole: squared radius of the disc
extern int32_t g_holeTickCount;     // Black Hole: calls since the disc last grew
extern int16_t g_shiftLimit;        // Color Shift: entries taking part in the cycle
extern COLORREF g_stripeColors[4];  // Rising Stripes: colour of each stripe

// Puts every effect's persistent values back as at program start.
void ResetEffectState();
