/*
 * Puts the values that effects carry from tick to tick back to their start.
 */
#include "engine/effects/effects.h"

void ResetEffectState() {
    g_slideCarryColor = NO_COLOR;
    g_holeThreshold = 10;
    g_holeTickCount = 0;
    g_shiftLimit = 0;
    g_stripeColors[0] = 0x00000000;
    g_stripeColors[1] = 0x00FFFFFF;
    g_stripeColors[2] = 0x00000000;
    g_stripeColors[3] = 0x00FFFFFF;
}
