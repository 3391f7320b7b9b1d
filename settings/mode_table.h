// The modes: the one table of what is true of each, its name, its effect,
// the order in which the walker visits pixels for it, the reset of the
// effect's own state, where its picture ends up and the pixels a tick of it
// reads and writes. The index is the mode number. The texts that list or
// count the modes (manual pages, package texts) are made from its rows by
// the build (cmake/modes.cmake reads them: one row a line).
#pragma once
#include <cstdint>
#include <string>

#include "engine/effects/effects.h"

// Where a mode takes the picture in the end: the two groups the About box
// and the texts describe.
enum ModeEnd : int8_t { FADES_TO_BLACK, KEEPS_MOVING };

// A number of pixels a tick reads or writes: so many for each pixel the
// walker visits, so many for each row of the screen, and a few more.
struct PixelWork {
    int16_t perVisit = 0, perRow = 0, more = 0;

    constexpr int32_t On(int32_t visits, int32_t width) const { return perVisit * visits + perRow * width + more; }
};
constexpr PixelWork kNone{}, kVisit{1, 0, 0}, kRow{0, 1, 0};
constexpr PixelWork operator*(int16_t n, PixelWork w) {
    return {static_cast<int16_t>(n * w.perVisit), static_cast<int16_t>(n * w.perRow), static_cast<int16_t>(n * w.more)};
}
constexpr PixelWork operator-(PixelWork w, int16_t n) {
    return {w.perVisit, w.perRow, static_cast<int16_t>(w.more - n)};
}

struct ModeEntry {
    const char* name;
    EffectProc effect;
    int16_t walkOrder;
    EffectReset reset;  // null for an effect that keeps nothing between ticks
    ModeEnd end;
    PixelWork reads, writes;  // at most, in one tick; a mode may skip a write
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

// The most pixels a tick of the mode writes on a screen this wide.
uint32_t TickWrites(int16_t mode, int32_t width);
