// Placeholder until the colour table lands.
#include "engine/effects/effects.h"

COLORREF g_stripeColors[4] = {0x00000000, 0x00FFFFFF, 0x00000000, 0x00FFFFFF};

void RisingStripes(HDC) {}
