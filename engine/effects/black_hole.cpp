// Black Hole: a black disc grows at the centre while each visited pixel
// outside it takes the colour of the neighbour a quarter turn clockwise from
// its direction as seen from the centre, so the picture swirls around it.
#include <array>
#include <cstdlib>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

int32_t g_holeThreshold;
int32_t g_holeTickCount;

namespace {

constexpr int32_t kStartThreshold = 10;
constexpr int32_t kTicksPerGrowth = 5;
// Direction codes: 0 up, then clockwise in eighths to 7 up-left.
constexpr int16_t kUp = 0, kRight = 2, kDown = 4, kLeft = 6;
constexpr int16_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int16_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// By region, then by dx > 0 and dy > 0. Vertical is 0 below the centre and
// 4 above; horizontal 2 right and 6 left; the
// diagonals are the quadrants (dx and dy are never 0 there).
constexpr int16_t kDirectionByRegion[12] = {
    kDown, kUp, kDown, kUp,         // vertical
    kLeft, kLeft, kRight, kRight,   // horizontal
    7, 5, 1, 3,                     // diagonal
};

// The table entry of an offset from the centre. The direction is vertical
// when |2dy / dx| > 5 in truncating 16-bit division, horizontal when
// |2dx / dy| > 5, else diagonal. Every offset on a screen doubles without
// leaving 16 bits, and then that test is exactly |dy| >= 3|dx| (true for
// dx = 0), so no division is needed. A table rather than branches, as the
// pixels come in random order and branches on their region would be
// mispredicted.
inline int RegionEntry(int32_t dx, int32_t dy) {
    int32_t ax = std::abs(dx), ay = std::abs(dy);
    int vertical = ay >= 3 * ax, horizontal = ax >= 3 * ay;
    int region = (1 - vertical) * (2 - horizontal);  // 0 vertical, 1 horizontal, 2 diagonal
    return region * 4 + (dx > 0) * 2 + (dy > 0);
}

// The neighbour a quarter turn clockwise from each entry's direction.
struct Step {
    int8_t x, y;
};
constexpr auto kTurnedStepByRegion = [] {
    std::array<Step, 12> steps{};
    for (int i = 0; i < 12; ++i) {
        int a = (kDirectionByRegion[i] + 2) % 8;
        steps[i] = {static_cast<int8_t>(kStepX[a]), static_cast<int8_t>(kStepY[a])};
    }
    return steps;
}();

}  // namespace

void ResetBlackHole() {
    g_holeThreshold = kStartThreshold;
    g_holeTickCount = 0;
}

void BlackHole(HDC surface) {
    int16_t x = 0, y = 0;
    for (int16_t n = 0; n < g_pixelsPerTick; ++n) {
        NextPixel(&x, &y);
        int32_t dx = x - g_centerX, dy = y - g_centerY;
        int32_t d2 = dx * dx + dy * dy;
        COLORREF color = RGB(0, 0, 0);
        if (d2 >= g_holeThreshold) {
            // The walker keeps x and y on the screen, so the offset always has
            // its table entry.
            Step step = kTurnedStepByRegion[RegionEntry(dx, dy)];
            COLORREF neighbour = GetPixel(surface, x + step.x, y + step.y);
            if (neighbour != NO_COLOR) color = neighbour;
        }
        SetPixel(surface, x, y, color);
    }
    if (++g_holeTickCount >= kTicksPerGrowth) {
        ++g_holeThreshold;
        g_holeTickCount = 0;
    }
}
