// The random source and the pixel walker.
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "tests/run_fixture.h"
#include "tests/test_surface.h"

namespace {

class WalkerTest : public RunTest {
protected:
    void UseScreen(int width, int height, int16_t order) {
        SetScreenGeometry(static_cast<int16_t>(width), static_cast<int16_t>(height));
        g_walkOrder = order;
    }

    // The next positions as "x,y x,y ...", each call handed the last position
    // as an effect would hand it.
    std::string Walk(int calls) {
        std::string text;
        for (int i = 0; i < calls; ++i) {
            NextPixel(&x, &y);
            text += (i ? " " : "") + std::to_string(x) + "," + std::to_string(y);
        }
        return text;
    }

    int16_t x = 0, y = 0;
};

TEST(SaverRandom, IsTheLinearCongruentialGenerator) {
    CleanRun run;
    SeedSaverRandom(0);
    EXPECT_EQ(SaverRandom(), 38);  // 2531011 >> 16

    for (uint32_t seed : {0u, 1u, 0x1234u, 0xFFFFu}) {
        SCOPED_TRACE(seed);
        SeedSaverRandom(static_cast<uint16_t>(seed));
        ReferenceRandom reference{seed};
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(SaverRandom(), reference.Next()) << "draw " << i;
    }

    // Before any seed the state is 1.
    run.StartOver();
    ReferenceRandom fromOne{1};
    EXPECT_EQ(SaverRandom(), fromOne.Next());
}

struct SweepCase {
    const char* what;
    int width, height;
    int16_t order;
    int calls;
    const char* positions;
};

TEST_F(WalkerTest, SweepsInEachOrderFromAFreshStart) {
    const SweepCase cases[] = {
        {"rows", 4, 2, WALK_ROWS, 10, "0,0 1,0 2,0 3,0 0,1 1,1 2,1 3,1 0,0 1,0"},
        {"rows back", 3, 2, WALK_ROWS_BACK, 8, "2,1 1,1 0,1 2,0 1,0 0,0 2,1 1,1"},
        {"columns", 2, 3, WALK_COLUMNS, 8, "0,0 0,1 0,2 1,0 1,1 1,2 0,0 0,1"},
        {"columns back", 2, 3, WALK_COLUMNS_BACK, 8, "1,2 1,1 1,0 0,2 0,1 0,0 1,2 1,1"},
        // Even height: every sweep is the full snake, heading right again at the wrap.
        {"snake", 3, 2, WALK_SNAKE, 13, "0,0 1,0 2,0 2,1 1,1 0,1 0,0 1,0 2,0 2,1 1,1 0,1 0,0"},
        // Odd height: a full sweep of 9, a short one of 7, then full again.
        {"snake odd", 3, 3, WALK_SNAKE, 19,
         "0,0 1,0 2,0 2,1 1,1 0,1 0,2 1,2 2,2 "
         "0,0 0,1 1,1 2,1 2,2 1,2 0,2 "
         "0,0 1,0 2,0"},
        // One row: the short sweep is (0,0) alone, so every second wrap repeats it.
        {"snake one row", 3, 1, WALK_SNAKE, 10, "0,0 1,0 2,0 0,0 0,0 1,0 2,0 0,0 0,0 1,0"},
        {"snake one column", 1, 3, WALK_SNAKE, 7, "0,0 0,1 0,2 0,0 0,1 0,2 0,0"},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        x = 0, y = 0;
        UseScreen(c.width, c.height, c.order);
        EXPECT_EQ(Walk(c.calls), c.positions);
    }
}

TEST_F(WalkerTest, RowsBackAndColumnsBackCoverTheScreenOnce) {
    for (int16_t order : {WALK_ROWS_BACK, WALK_COLUMNS_BACK}) {
        SCOPED_TRACE(order);
        StartOver();
        x = 0, y = 0;
        UseScreen(5, 4, order);
        std::string sweep = Walk(20);
        EXPECT_EQ(sweep.substr(0, 3), "4,3");
        EXPECT_EQ(sweep.substr(sweep.size() - 3), "0,0");
        std::istringstream words(sweep);
        std::set<std::string> distinct{std::istream_iterator<std::string>(words), {}};
        EXPECT_EQ(distinct.size(), 20u);
        EXPECT_EQ(Walk(1), "4,3");
    }
}

TEST_F(WalkerTest, OnlyMinusOneTwiceAsksForARestart) {
    UseScreen(4, 2, WALK_ROWS);
    EXPECT_EQ(Walk(6), "0,0 1,0 2,0 3,0 0,1 1,1");

    // Other values are ignored: the walker moves on from its own position.
    std::string moves;
    for (auto [gx, gy] : {std::pair{3, 1}, {-2, -2}, {0, 0}, {-1, 0}, {0, -1}, {-1, 1}}) {
        x = static_cast<int16_t>(gx), y = static_cast<int16_t>(gy);
        NextPixel(&x, &y);
        moves += std::to_string(x) + "," + std::to_string(y) + " ";
    }
    EXPECT_EQ(moves, "2,1 3,1 0,0 1,0 2,0 3,0 ");

    x = -1, y = -1;
    EXPECT_EQ(Walk(3), "0,0 1,0 2,0");

    // A restart also puts the snake back to heading right.
    StartOver();
    x = 0, y = 0;
    UseScreen(3, 2, WALK_SNAKE);
    EXPECT_EQ(Walk(5), "0,0 1,0 2,0 2,1 1,1");
    x = -1, y = -1;
    EXPECT_EQ(Walk(3), "0,0 1,0 2,0");

    StartOver();
    x = 0, y = 0;
    UseScreen(3, 2, WALK_COLUMNS_BACK);
    EXPECT_EQ(Walk(3), "2,1 2,0 1,1");
    x = -1, y = -1;
    EXPECT_EQ(Walk(2), "2,1 2,0");
}

TEST_F(WalkerTest, RandomDrawsColumnThenRowAndLeavesARestartPending) {
    UseScreen(7, 5, WALK_ROWS);
    EXPECT_EQ(Walk(3), "0,0 1,0 2,0");

    SeedSaverRandom(4321);
    ReferenceRandom reference{4321};
    g_walkOrder = WALK_RANDOM;
    x = -1, y = -1;  // asked for while random: waits for the next sweeping call
    for (int i = 0; i < 50; ++i) {
        int ex = reference.Next() % 7;
        int ey = reference.Next() % 5;
        NextPixel(&x, &y);
        ASSERT_EQ(x, ex) << "call " << i;
        ASSERT_EQ(y, ey) << "call " << i;
    }

    g_walkOrder = WALK_ROWS;
    EXPECT_EQ(Walk(2), "0,0 1,0");
    EXPECT_EQ(SaverRandom(), reference.Next());  // the sweep drew nothing

    // Without a restart a sweep goes on from wherever the random walk left it.
    g_walkOrder = WALK_RANDOM;
    SeedSaverRandom(static_cast<uint16_t>(SeedLandingOn(7, 5, 2, 3)));
    EXPECT_EQ(Walk(1), "2,3");
    g_walkOrder = WALK_ROWS;
    EXPECT_EQ(Walk(1), "3,3");
}

TEST_F(WalkerTest, AnUnknownOrderKeepsThePosition) {
    UseScreen(4, 2, WALK_ROWS);
    EXPECT_EQ(Walk(3), "0,0 1,0 2,0");
    for (int16_t order : {int16_t{6}, int16_t{-1}, int16_t{100}}) {
        g_walkOrder = order;
        EXPECT_EQ(Walk(2), "2,0 2,0");
    }
    g_walkOrder = WALK_ROWS;
    EXPECT_EQ(Walk(1), "3,0");
}

}  // namespace
