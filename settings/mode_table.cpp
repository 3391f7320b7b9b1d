#include "settings/mode_table.h"

#include <cstring>

#include "engine/walker.h"

const ModeEntry ModeTable[] = {
    {"Black Hole", BlackHole, WALK_RANDOM},
    {"Color Shift", ColorShift, WALK_ROWS},
    {"Fade to Symmetry", FadeToSymmetry, WALK_RANDOM},
    {"Flip Screen", FlipScreen, WALK_ROWS},
    {"Random Black Out", RandomBlackOut, WALK_RANDOM},
    {"Random Discolor", RandomDiscolor, WALK_RANDOM},
    {"Random Wash Out", RandomWashOut, WALK_RANDOM},
    {"Rising Stripes", RisingStripes, WALK_ROWS_BACK},
    {"Slide Screen", SlideScreen, WALK_SNAKE},
    {"Smear Right", SmearRight, WALK_RANDOM},
};

const int16_t g_modeCount = static_cast<int16_t>(sizeof ModeTable / sizeof ModeTable[0]);

int16_t FindModeByName(const char* name) {
    for (int16_t i = 0; i < g_modeCount; ++i)
        if (std::strcmp(ModeTable[i].name, name) == 0) return i;
    return -1;
}
