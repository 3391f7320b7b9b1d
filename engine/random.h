// The one random source of the saver: a linear congruential generator whose
// sequence is fixed by its seed, so runs can be replayed exactly.
#pragma once
#include <cstdint>

constexpr uint32_t kRandomMultiplier = 214013;
constexpr uint32_t kRandomIncrement = 2531011;

// Inline, as the effects draw up to three numbers for each pixel they visit.
extern uint32_t g_randomState;

void SeedSaverRandom(uint16_t seed);
void ResetSaverRandom();

// 0 .. 32767
inline int16_t SaverRandom() {
    g_randomState = g_randomState * kRandomMultiplier + kRandomIncrement;
    return static_cast<int16_t>((g_randomState >> 16) & 0x7FFF);
}
