// The pixel walker: which pixel an effect visits next, in one of six orders.
// Its position is shared by all callers and kept from tick to tick.
#pragma once
#include <cstdint>

enum WalkOrder : int16_t {
    WALK_RANDOM = 0,
    WALK_ROWS = 1,
    WALK_ROWS_BACK = 2,
    WALK_COLUMNS = 3,
    WALK_COLUMNS_BACK = 4,
    WALK_SNAKE = 5,
};

extern int16_t g_walkOrder;

// Writes the next position into *x, *y. Passing (-1, -1) asks a sweeping
// order to begin a new sweep at its first pixel.
void NextPixel(int16_t* x, int16_t* y);
void ResetWalker();
