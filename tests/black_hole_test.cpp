// Black Hole: its direction codes, the classifiers, the growing disc and the
// neighbour each visited pixel copies.
#include <gtest/gtest.h>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/saver_host.h"
#include "tests/test_surface.h"

namespace {

class BlackHoleTest : public testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_F(BlackHoleTest, StepsOfEachDirectionCode) {
    struct Step {
        int16_t code;
        int16_t dx, dy;
    };
    const Step steps[] = {
        {0, 0, -1}, {1, 1, -1}, {2, 1, 0},  {3, 1, 1},  {4, 0, 1},   {5, -1, 1},       {6, -1, 0},
        {7, -1, -1}, {8, 0, 0},  {-1, 0, 0}, {9, 0, 0},  {100, 0, 0}, {INT16_MIN, 0, 0}, {INT16_MAX, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(StepX(s.code), s.dx) << "code " << s.code;
        EXPECT_EQ(StepY(s.code), s.dy) << "code " << s.code;
    }
}

struct Classified {
    int dx, dy;  // from the centre
    int16_t code;
};

TEST_F(BlackHoleTest, DirectionFromCenterByOffset) {
    SetScreenGeometry(640, 480);
    const Classified cases[] = {
        {1, 3, 0},   {1, 2, 3},   {2, 6, 0},     {2, 5, 3},     {3, -1, 2},   {6, 2, 2},
        {-5, -2, 7}, {-6, -2, 6}, {-1, -3, 4},   {0, 4, 0},     {0, -4, 4},   {0, 0, 4},
        {-1, 3, 0},  {1, -3, 4},  {-3, 1, 6},    {4, 0, 2},     {-4, 0, 6},   {2, -1, 1},
        {-2, 1, 5},  {300, 100, 2}, {299, 100, 3}, {-319, -240, 7}, {319, 239, 3}, {-320, 0, 6},
    };
    for (const Classified& c : cases)
        EXPECT_EQ(DirectionFromCenter(static_cast<int16_t>(320 + c.dx), static_cast<int16_t>(240 + c.dy)), c.code)
            << "offset " << c.dx << "," << c.dy;
}

TEST_F(BlackHoleTest, DiagonalDirectionCountsTheCentreLinesAsLeftAndUp) {
    SetScreenGeometry(640, 480);
    const Classified cases[] = {
        {1, -1, 1}, {1, 1, 3}, {-1, 1, 5}, {-1, -1, 7},
        {0, -2, 7}, {0, 2, 5}, {0, 0, 7},  {2, 0, 3},   {-2, 0, 7},
    };
    for (const Classified& c : cases)
        EXPECT_EQ(DiagonalDirection(static_cast<int16_t>(320 + c.dx), static_cast<int16_t>(240 + c.dy)), c.code)
            << "offset " << c.dx << "," << c.dy;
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
        ResetProgramState();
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
