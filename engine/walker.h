// The pixel walker: which pixel an effect visits next, in one of six orders.
// Its position is shared by all callers and kept from tick to tick.
#pragma once
#include <cstdint>

#include "engine/geometry.h"
#include "engine/random.h"

enum WalkOrder : int16_t {
    WALK_RANDOM = 0,
    WALK_ROWS = 1,
    WALK_ROWS_BACK = 2,
    WALK_COLUMNS = 3,
    WALK_COLUMNS_BACK = 4,
    WALK_SNAKE = 5,
};

extern int16_t g_walkOrder;

// The last position handed out, and whether the next sweeping step begins a
// new sweep. Only the walker changes them.
extern int16_t g_walkX;
extern int16_t g_walkY;
extern bool g_walkRestart;

// One step of a sweeping order (any order but WALK_RANDOM).
void WalkSweep();
void ResetWalker();

// Writes the next position into *x, *y. Passing (-1, -1) asks a sweeping
// order to begin a new sweep at its first pixel. Inline, as most modes ask
// for a random position for every pixel they visit.
inline void NextPixel(int16_t* x, int16_t* y) {
    if (*x == -1 && *y == -1) g_walkRestart = true;
    if (g_walkOrder == WALK_RANDOM) {
        g_walkX = static_cast<int16_t>(SaverRandom() % g_screenWidth);
        g_walkY = static_cast<int16_t>(SaverRandom() % g_screenHeight);
    } else {
        WalkSweep();
    }
    *x = g_walkX;
    *y = g_walkY;
}
