// Black Hole: the growing disc and the neighbour each visited pixel copies.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "tests/run_fixture.h"
#include "tests/test_surface.h"

namespace {

class BlackHoleTest : public RunTest {};

// The steps to the eight neighbours by direction code: 0 up, then clockwise.
constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct Classified {
    int dx, dy;  // from the centre
    int code;    // the pixel's direction; it takes the neighbour a quarter turn on
};

// Vertical where |2dy / dx| > 5 in 16-bit division, horizontal where
// |2dx / dy| > 5, else the quadrant; on the borders of the regions too.
TEST_F(BlackHoleTest, AVisitedPixelTakesItsNeighbourByTheRegionItLiesIn) {
    constexpr int kWidth = 640, kHeight = 480;
    std::vector<COLORREF> pixels(kWidth * kHeight);
    auto original = [](int x, int y) {
        return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(1 + (x >> 8) + 4 * (y >> 8)));
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y * kWidth + x)] = original(x, y);
    PixelSurface surface{pixels.data(), kWidth, kHeight, nullptr};
    SetScreenGeometry(kWidth, kHeight);
    const Classified cases[] = {
        {1, 3, 0},   {1, 2, 3},  {2, 6, 0},  {2, 5, 3},     {3, -1, 2},    {6, 2, 2},       {-5, -2, 7},   {-6, -2, 6},
        {-1, -3, 4}, {0, 4, 0},  {0, -4, 4}, {0, 0, 4},     {-1, 3, 0},    {1, -3, 4},      {-3, 1, 6},    {4, 0, 2},
        {-4, 0, 6},  {2, -1, 1}, {-2, 1, 5}, {300, 100, 2}, {299, 100, 3}, {-319, -240, 7}, {319, 239, 3}, {-320, 0, 6},
    };
    for (const Classified& c : cases) {
        int x = 320 + c.dx, y = 240 + c.dy;
        // The rows order hands out the pixel after the walker's last one.
        g_walkOrder = WALK_ROWS;
        g_walkRestart = false;
        g_walkX = static_cast<int16_t>(x == 0 ? kWidth - 1 : x - 1);
        g_walkY = static_cast<int16_t>(x == 0 ? y - 1 : y);
        g_pixelsPerTick = 1;
        g_holeThreshold = 0;  // no disc: every pixel takes a neighbour
        int turned = (c.code + 2) % 8;
        int nx = x + kStepX[turned], ny = y + kStepY[turned];
        bool onScreen = nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight;
        BlackHole(&surface);
        EXPECT_EQ(pixels[static_cast<size_t>(y * kWidth + x)], onScreen ? original(nx, ny) : 0)
            << "offset " << c.dx << "," << c.dy;
        pixels[static_cast<size_t>(y * kWidth + x)] = original(x, y);
    }
}

TEST_F(BlackHoleTest, TheDiscGrowsByOneEveryFiveCalls) {
    Picture picture(BlankRows(11, 9));
    g_walkOrder = WALK_RANDOM;
    for (int n = 1; n <= 50; ++n) {
        BlackHole(picture.dc());
        ASSERT_EQ(g_holeThreshold, 10 + n / 5) << "after call " << n;
        ASSERT_EQ(g_holeTickCount, n % 5) << "after call " << n;
    }
    EXPECT_EQ(g_holeThreshold, 20);
    EXPECT_EQ(g_holeTickCount, 0);
}

struct Visit {
    const char* where;
    int x, y;
    int fromX, fromY;  // the neighbour whose colour it takes; fromX -1: black
};

// On 11x9 the centre is (5, 4). Each pixel its own colour, none black.
COLORREF Original(int x, int y) { return RGB(static_cast<BYTE>(1 + 20 * x), static_cast<BYTE>(1 + 25 * y), 0x80); }

void Paint(Picture& picture) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.At(x, y) = Original(x, y);
}

// Visits (x, y) alone and checks that it, and nothing else, changed.
void VisitOnce(Picture& picture, int x, int y, COLORREF expected) {
    int seed = SeedLandingOn(11, 9, x, y);
    ASSERT_GE(seed, 0);
    SeedSaverRandom(static_cast<uint16_t>(seed));
    g_pixelsPerTick = 1;
    BlackHole(picture.dc());
    for (int py = 0; py < 9; ++py)
        for (int px = 0; px < 11; ++px)
            EXPECT_EQ(picture.At(px, py), px == x && py == y ? expected : Original(px, py))
                << "pixel " << px << "," << py;
}

TEST_F(BlackHoleTest, AVisitedPixelTakesTheNeighbourAQuarterTurnOn) {
    const Visit visits[] = {
        {"below the centre", 6, 8, 7, 8},
        {"straight below", 5, 8, 6, 8},
        {"above the centre", 5, 0, 4, 0},
        {"right of the centre", 9, 5, 9, 6},
        {"left of the centre", 1, 3, 1, 2},
        {"straight left", 0, 4, 0, 3},
        {"up and right", 8, 2, 9, 3},
        {"down and right", 8, 7, 7, 8},
        {"down and left", 3, 7, 2, 6},
        {"up and left", 2, 1, 3, 0},
        {"at the threshold, d 2", 8, 5, 8, 6},
        {"at the threshold, d 0", 6, 7, 7, 7},
        {"the centre", 5, 4, -1, 0},
        {"inside the disc", 6, 5, -1, 0},
        {"just inside the disc", 7, 6, -1, 0},
        {"neighbour off the right edge", 10, 2, -1, 0},
        {"neighbour off the top", 0, 0, -1, 0},
        {"neighbour off the bottom", 10, 8, -1, 0},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.where);
        StartOver();
        Picture picture(BlankRows(11, 9));
        Paint(picture);
        VisitOnce(picture, v.x, v.y, v.fromX < 0 ? 0 : Original(v.fromX, v.fromY));
    }
}

TEST_F(BlackHoleTest, ThePixelAtTheThresholdTurnsBlackOnceTheDiscGrows) {
    Picture picture(BlankRows(11, 9));
    Paint(picture);
    g_pixelsPerTick = 0;
    for (int call = 0; call < 4; ++call) BlackHole(picture.dc());
    VisitOnce(picture, 8, 5, Original(8, 6));  // the fifth call: still 10

    Paint(picture);
    VisitOnce(picture, 8, 5, 0);  // the sixth: 11
}

}  // namespace
