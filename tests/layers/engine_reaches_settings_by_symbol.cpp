// engine/ uses nothing above it, even declared by hand: this builds, but the
// symbol check names both layers.
#include <cstdint>

extern const int16_t g_modeCount;

int16_t ProbeModeCount() { return g_modeCount; }
