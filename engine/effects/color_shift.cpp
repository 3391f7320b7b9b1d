// Placeholder until the colour table lands.
#include "engine/effects/effects.h"

int16_t g_shiftLimit = 0;

void ColorShift(HDC) {}
