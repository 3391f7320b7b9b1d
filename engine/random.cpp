#include "engine/random.h"

namespace {
constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
uint32_t g_randomState = 1;
}  // namespace

void SeedSaverRandom(uint16_t seed) { g_randomState = seed; }

int16_t SaverRandom() {
    g_randomState = g_randomState * kMultiplier + kIncrement;
    return static_cast<int16_t>((g_randomState >> 16) & 0x7FFF);
}

void ResetSaverRandom() { g_randomState = 1; }
