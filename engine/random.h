// The one random source of the saver: a linear congruential generator whose
// sequence is fixed by its seed, so runs can be replayed exactly.
#pragma once
#include <cstdint>

void SeedSaverRandom(uint16_t seed);
int16_t SaverRandom();  // 0 .. 32767
void ResetSaverRandom();
