// Black Hole: a black disc grows at the centre while each visited pixel
// outside it takes the colour of the neighbour a quarter turn clockwise from
// its direction as seen from the centre, so the picture swirls around it.
#include <array>
#include <cstdlib>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/walker.h"

int32_t g_holeThreshold = 10;  // squared radius of the disc
int32_t g_holeTickCount = 0;   // calls since the disc last grew

namespace {

constexpr int32_t kTicksPerGrowth = 5;
constexpr int16_t kUp = 0, kRight = 2, kDown = 4, kLeft = 6;
constexpr int16_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int16_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// By region, then by dx > 0 and dy > 0: what the tests below give. Vertical
// is 0 below the centre and 4 above; horizontal 2 right and 6 left; the
// diagonals are the quadrants (dx and dy are never 0 there).
constexpr int16_t kDirectionByRegion[12] = {
    kDown, kUp, kDown, kUp,         // vertical
    kLeft, kLeft, kRight, kRight,   // horizontal
    7, 5, 1, 3,                     // diagonal
};

// Signed 16-bit division, truncating towards zero.
int16_t Quotient(int16_t a, int16_t b) { return static_cast<int16_t>(a / b); }

// 2 * v fits in 16 bits, as the quotient tests compute it.
bool DoublesWithoutWrap(int16_t v) { return v >= -16384 && v <= 16383; }

// The table entry of an offset whose doubles fit in 16 bits, as every
// position on a screen has: |2dy / dx| > 5, truncated, is exactly |dy| >= 3|dx|
// (and true for dx = 0), so no division is needed. A table rather than
// branches, as the pixels come in random order and branches on their region
// would be mispredicted.
inline int RegionEntry(int32_t dx, int32_t dy) {
    int32_t ax = std::abs(dx), ay = std::abs(dy);
    int vertical = ay >= 3 * ax, horizontal = ax >= 3 * ay;
    int region = (1 - vertical) * (2 - horizontal);  // 0 vertical, 1 horizontal, 2 diagonal
    return region * 4 + (dx > 0) * 2 + (dy > 0);
}

int16_t DirectionOfOffset(int32_t dx, int32_t dy) { return kDirectionByRegion[RegionEntry(dx, dy)]; }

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

int16_t StepX(int16_t code) { return code >= 0 && code < 8 ? kStepX[code] : 0; }
int16_t StepY(int16_t code) { return code >= 0 && code < 8 ? kStepY[code] : 0; }

int16_t DiagonalDirection(int16_t x, int16_t y) {
    if (x > g_centerX) return y < g_centerY ? 1 : 3;
    return y > g_centerY ? 5 : 7;
}

int16_t DirectionFromCenter(int16_t x, int16_t y) {
    auto dx = static_cast<int16_t>(x - g_centerX);
    auto dy = static_cast<int16_t>(y - g_centerY);
    if (DoublesWithoutWrap(dx) && DoublesWithoutWrap(dy)) return DirectionOfOffset(dx, dy);
    bool vertical = dx == 0 || std::abs(Quotient(static_cast<int16_t>(2 * dy), dx)) > 5;
    bool horizontal = dy == 0 || std::abs(Quotient(static_cast<int16_t>(2 * dx), dy)) > 5;
    if (vertical) return dy > 0 ? kUp : kDown;
    if (horizontal) return dx > 0 ? kRight : kLeft;
    return DiagonalDirection(x, y);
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
            // its table entry; DirectionFromCenter gives the same code.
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
