/*
 * Moves one shared position through the screen in the order g_walkOrder names. Sweeping orders
 * step from the last position, wrapping at the edges, so a sweep continues across ticks and
 * callers; a restart request makes the next step land on the first pixel instead. The order may
 * change between steps, and the position then carries over unless a restart is asked for.
 */
#include "engine/walker.h"

#include "engine/geometry.h"
#include "engine/random.h"

int16_t g_walkOrder;
int16_t g_walkX;
int16_t g_walkY;
bool g_walkRestart;

namespace {

int16_t g_snakeHeading;  // 1: the current row runs left to right

int16_t Step(int16_t v, int d) { return static_cast<int16_t>(v + d); }

void WalkRows() {
    if (g_walkRestart) {
        // The first pixel is handed out as it is; stepping now would skip it.
        g_walkX = 0, g_walkY = 0, g_walkRestart = false;
        return;
    }
    g_walkX = Step(g_walkX, 1);
    if (g_walkX >= g_screenWidth) {
        g_walkX = 0;
        g_walkY = Step(g_walkY, 1);
        if (g_walkY >= g_screenHeight) g_walkY = 0;
    }
}

void WalkRowsBack() {
    if (g_walkRestart) {
        g_walkX = Step(g_screenWidth, -1), g_walkY = Step(g_screenHeight, -1), g_walkRestart = false;
        return;
    }
    g_walkX = Step(g_walkX, -1);
    if (g_walkX < 0) {
        g_walkX = Step(g_screenWidth, -1);
        g_walkY = Step(g_walkY, -1);
        if (g_walkY < 0) g_walkY = Step(g_screenHeight, -1);
    }
}

void WalkColumns() {
    if (g_walkRestart) {
        g_walkX = 0, g_walkY = 0, g_walkRestart = false;
        return;
    }
    g_walkY = Step(g_walkY, 1);
    // Columns are the inner loop: on a 3 by 2 screen, (0, 1) leads to (1, 0).
    if (g_walkY >= g_screenHeight) {
        g_walkY = 0;
        g_walkX = Step(g_walkX, 1);
        if (g_walkX >= g_screenWidth) g_walkX = 0;
    }
}

void WalkColumnsBack() {
    if (g_walkRestart) {
        g_walkX = Step(g_screenWidth, -1), g_walkY = Step(g_screenHeight, -1), g_walkRestart = false;
        return;
    }
    g_walkY = Step(g_walkY, -1);
    if (g_walkY < 0) {
        g_walkY = Step(g_screenHeight, -1);
        g_walkX = Step(g_walkX, -1);
        if (g_walkX < 0) g_walkX = Step(g_screenWidth, -1);
    }
}

// The wrap keeps the heading, so on an odd height every second sweep starts
// heading left and is short: (0, 0), then the lower rows the other way.
void WalkSnake() {
    if (g_walkRestart) {
        g_snakeHeading = 1, g_walkX = 0, g_walkY = 0, g_walkRestart = false;
        return;
    }
    if (g_snakeHeading == 1) {
        g_walkX = Step(g_walkX, 1);
        // The turn stays in the last column and drops a row, so visited pixels touch: on width 4,
        // (3, 0), (3, 1), (2, 1).
        if (g_walkX == g_screenWidth) g_walkX = Step(g_screenWidth, -1), g_walkY = Step(g_walkY, 1), g_snakeHeading = 0;
    } else {
        g_walkX = Step(g_walkX, -1);
        if (g_walkX == -1) g_walkX = 0, g_walkY = Step(g_walkY, 1), g_snakeHeading = 1;
    }
    if (g_walkY == g_screenHeight) g_walkX = 0, g_walkY = 0;
}

}  // namespace

// WALK_RANDOM is handled inline in NextPixel; it neither looks at nor clears
// the restart.
void WalkSweep() {
    switch (g_walkOrder) {
    case WALK_ROWS: WalkRows(); break;
    case WALK_ROWS_BACK: WalkRowsBack(); break;
    case WALK_COLUMNS: WalkColumns(); break;
    case WALK_COLUMNS_BACK: WalkColumnsBack(); break;
    case WALK_SNAKE: WalkSnake(); break;
    // An order outside the sweeps leaves the position where it was.
    default: break;
    }
}

void ResetWalker() {
    g_walkOrder = WALK_RANDOM;
    g_walkX = 0;
    g_walkY = 0;
    // The restart sets the heading to 1 before the snake uses it.
    g_walkRestart = true;
    g_snakeHeading = 0;
}
