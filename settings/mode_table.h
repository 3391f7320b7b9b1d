// The ten modes: the one table that joins a mode's name, its effect and the
// order in which the walker visits pixels for it. The index is the mode number.
#pragma once
#include <cstdint>

#include "engine/effects/effects.h"

struct ModeEntry {
    const char* name;
    EffectProc effect;
    int16_t walkOrder;
};

extern const ModeEntry ModeTable[];
extern const int16_t g_modeCount;
extern int16_t g_currentMode;
extern int16_t g_randomMode;

// -1 when no mode has exactly this name.
int16_t FindModeByName(const char* name);
