// The modes: the one table that joins a mode's name, its effect, the
// order in which the walker visits pixels for it and the reset of the
// effect's own state. The index is the mode number.
#pragma once
#include <cstdint>
#include <string>

#include "engine/effects/effects.h"

struct ModeEntry {
    const char* name;
    EffectProc effect;
    int16_t walkOrder;
    EffectReset reset;  // null for an effect that keeps nothing between ticks
};

extern const ModeEntry ModeTable[];
extern const int16_t g_modeCount;

// -1 when no mode has exactly this name, as the profile spells it.
int16_t FindModeByName(const char* name);

// What a user may type for a mode on a command line: its name in any case,
// blanks also written - or _ ("Smear Right", "smear right", "smear-right"),
// its index in the table, or "random" (kRandomMode). False for anything else.
constexpr int16_t kRandomMode = -1;
bool ReadModeName(const std::string& text, int16_t* mode);

// Puts every effect's own state back as at program start.
void ResetModeStates();
