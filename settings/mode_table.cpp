/*
 * Holds the table of modes and the lookups that turn what the profile or a user wrote into a row
 * number. A typed text is tried as an index first, then as "random", then as a name. The row
 * number is the mode's identity, so moving a row changes what a typed index selects.
 */
#include "settings/mode_table.h"

#include <cctype>
#include <cstring>

#include "engine/geometry.h"
#include "engine/walker.h"

const ModeEntry ModeTable[] = {
    {"Black Hole", BlackHole, WALK_RANDOM, ResetBlackHole, FADES_TO_BLACK, kVisit, kVisit},
    {"Color Shift", ColorShift, WALK_ROWS, ResetColorShift, KEEPS_MOVING, kVisit, kVisit},
    {"Fade to Symmetry", FadeToSymmetry, WALK_RANDOM, nullptr, FADES_TO_BLACK, 4 * kVisit, 4 * kVisit},
    {"Flip Screen", FlipScreen, WALK_ROWS, nullptr, KEEPS_MOVING, 2 * kVisit, 2 * kVisit},
    {"Random Black Out", RandomBlackOut, WALK_RANDOM, nullptr, FADES_TO_BLACK, kNone, kVisit},
    {"Random Discolor", RandomDiscolor, WALK_RANDOM, nullptr, KEEPS_MOVING, kVisit, kVisit},
    {"Random Wash Out", RandomWashOut, WALK_RANDOM, nullptr, FADES_TO_BLACK, kVisit, kVisit},
    {"Rising Stripes", RisingStripes, WALK_ROWS_BACK, ResetRisingStripes, KEEPS_MOVING, 4 * kVisit, 4 * kVisit},
    {"Slide Screen", SlideScreen, WALK_SNAKE, ResetSlideScreen, KEEPS_MOVING, kVisit, kVisit},
    {"Smear Right", SmearRight, WALK_RANDOM, nullptr, FADES_TO_BLACK, kRow - 1, kRow},
};

const int16_t g_modeCount = static_cast<int16_t>(sizeof ModeTable / sizeof ModeTable[0]);

namespace {

// Tolower needs the unsigned char cast, since a negative char is outside its domain.
std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name)
        folded += (c == '-' || c == '_') ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Two digits at most keep the value under 100, so it can't overflow; "07" gives 7. The output is
// written only on success.
bool ReadModeIndex(const std::string& text, int16_t* mode) {
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // With ten rows, "9" passes and "10" is refused.
    if (value >= g_modeCount) return false;
    *mode = static_cast<int16_t>(value);
    return true;
}

}  // namespace

int16_t FindModeByName(const char* name) {
    for (int16_t i = 0; i < g_modeCount; ++i)
        if (std::strcmp(ModeTable[i].name, name) == 0) return i;
    return -1;
}

bool ReadModeName(const std::string& text, int16_t* mode) {
    if (ReadModeIndex(text, mode)) return true;
    std::string wanted = Folded(text);
    if (wanted == "random") {
        *mode = kRandomMode;
        return true;
    }
    // Both sides are folded, so "smear-right" and "Smear Right" meet as "smear right".
    for (int16_t i = 0; i < g_modeCount; ++i)
        if (Folded(ModeTable[i].name) == wanted) {
            *mode = i;
            return true;
        }
    return false;
}

void ResetModeStates() {
    for (int16_t i = 0; i < g_modeCount; ++i)
        if (ModeTable[i].reset) ModeTable[i].reset();
}

// The mode must be a row number, which kRandomMode (-1) is not. At 100 visits and width 640, Flip
// Screen gives 200 and Smear Right 640.
uint32_t TickWrites(int16_t mode, int32_t width) {
    return static_cast<uint32_t>(ModeTable[mode].writes.On(g_pixelsPerTick, width));
}
