// Black Hole: a black disc grows at the centre while each visited pixel
// outside it takes the colour of the neighbour a quarter turn clockwise from
// its direction as seen from the centre, so the picture swirls around it.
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

// |a / b| > 5 in signed 16-bit division, truncating towards zero.
bool Steep(int32_t a, int32_t b) {
    return b == 0 || std::abs(static_cast<int16_t>(2 * a) / static_cast<int16_t>(b)) > 5;
}

// The direction of an offset from the centre: vertical (0 below the centre,
// 4 above), horizontal (2 right, 6 left), else the quadrant's diagonal.
int16_t DirectionFromCenter(int32_t dx, int32_t dy) {
    if (Steep(dy, dx)) return dy > 0 ? kUp : kDown;
    if (Steep(dx, dy)) return dx > 0 ? kRight : kLeft;
    if (dx > 0) return dy < 0 ? 1 : 3;
    return dy > 0 ? 5 : 7;
}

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
        COLORREF color = RGB(0, 0, 0);
        if (dx * dx + dy * dy >= g_holeThreshold) {
            int turned = (DirectionFromCenter(dx, dy) + 2) % 8;
            COLORREF neighbour = GetPixel(surface, x + kStepX[turned], y + kStepY[turned]);
            if (neighbour != NO_COLOR) color = neighbour;
        }
        SetPixel(surface, x, y, color);
    }
    if (++g_holeTickCount >= kTicksPerGrowth) {
        ++g_holeThreshold;
        g_holeTickCount = 0;
    }
}
