/*
 * Sets the state SaverRandom() advances, from a seed or to 1.
 */
#include "engine/random.h"

uint32_t g_randomState;

void SeedSaverRandom(uint16_t seed) { g_randomState = seed; }

void ResetSaverRandom() { g_randomState = 1; }
