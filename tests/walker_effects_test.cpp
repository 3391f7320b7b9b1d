// Flip Screen, Slide Screen, Smear Right, Fade to Symmetry and Random Black
// Out on hand-built pictures, checked pixel by pixel.
#include <string>

#include <gtest/gtest.h>

#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "tests/run_fixture.h"
#include "tests/test_surface.h"

namespace {

class WalkerEffectsTest : public RunTest {
protected:
    void Run(EffectProc effect, Picture& picture, int pixelsPerTick) {
        g_pixelsPerTick = static_cast<int16_t>(pixelsPerTick);
        effect(picture.dc());
    }
};

TEST_F(WalkerEffectsTest, FlipScreenTurnsA4x3PictureUpsideDownThenMirrorsIt) {
    Picture picture("ABCD/EFGH/IJKL");
    g_walkOrder = WALK_ROWS;
    // Rows pass: row 0 with row 2, row 1 with itself (8). The walker's (0,2)
    // ends it uncounted. Columns pass: 0 with 3, 1 with 2, 2 with 1 (9), so
    // the middle columns end as the rows pass left them.
    Run(FlipScreen, picture, 17);
    EXPECT_EQ(picture.Rows(), "LJKI/HFGE/DBCA");
    EXPECT_EQ(g_walkOrder, WALK_COLUMNS);

    // (3,0) lies right of the middle: a rows pass begins at (0,0).
    Run(FlipScreen, picture, 1);
    EXPECT_EQ(picture.Rows(), "DJKI/HFGE/LBCA");
    EXPECT_EQ(g_walkOrder, WALK_ROWS);
}

TEST_F(WalkerEffectsTest, FlipScreenOnA3x4PictureLeavesTheMiddleRowsAsTheyWere) {
    Picture picture("ABC/DEF/GHI/JKL");
    g_walkOrder = WALK_ROWS;
    // Rows 0, 1 and 2: 0 with 3, 1 with 2, then 2 with 1 again.
    Run(FlipScreen, picture, 9);
    EXPECT_EQ(picture.Rows(), "JKL/DEF/GHI/ABC");
    EXPECT_EQ(g_walkOrder, WALK_ROWS);

    Run(FlipScreen, picture, 1);
    EXPECT_EQ(picture.Rows(), "LKJ/DEF/GHI/ABC");
    EXPECT_EQ(g_walkOrder, WALK_COLUMNS);
}

TEST_F(WalkerEffectsTest, FlipScreenMakesExactlyOneHundredExchangesAcrossPassChanges) {
    Picture picture("abcdefghij/klmnopqrst/uvwxyzABCD/EFGHIJKLMN/OPQRSTUVWX");
    g_walkOrder = WALK_ROWS;
    // 30 rows, 30 columns, 30 rows, then 10 columns: three pass changes. The
    // two rows passes cancel; the columns pass mirrors all but columns 4 and
    // 5, and the last ten exchanges put columns 0 and 1 back.
    Run(FlipScreen, picture, 100);
    EXPECT_EQ(picture.Rows(), "abhgefdcij/klrqopnmst/uvBAyzxwCD/EFLKIJHGMN/OPVUSTRQWX");
    EXPECT_EQ(g_walkOrder, WALK_COLUMNS);

    // The next exchange is the first of column 2.
    Run(FlipScreen, picture, 1);
    EXPECT_EQ(picture.Rows(), "abcgefdhij/klrqopnmst/uvBAyzxwCD/EFLKIJHGMN/OPVUSTRQWX");
}

struct NarrowFlipCase {
    const char* picture;
    int16_t order;
    const char* after;  // after 100 exchanges
};

TEST_F(WalkerEffectsTest, FlipScreenNeverLeavesItsPassOnAOneOrTwoPixelScreen) {
    const NarrowFlipCase cases[] = {
        // Each sweep exchanges the two rows twice; 100 = 16 sweeps and 4 more.
        {"ABC/DEF", WALK_ROWS, "AEF/DBC"},
        {"ABC", WALK_ROWS, "ABC"},
        {"AB/CD/EF", WALK_COLUMNS, "AB/DC/FE"},
        {"A/B/C", WALK_COLUMNS, "A/B/C"},
    };
    for (const NarrowFlipCase& c : cases) {
        SCOPED_TRACE(c.picture);
        StartOver();
        Picture picture(c.picture);
        g_walkOrder = c.order;
        Run(FlipScreen, picture, 100);
        EXPECT_EQ(picture.Rows(), c.after);
        EXPECT_EQ(g_walkOrder, c.order);
    }
}

TEST_F(WalkerEffectsTest, SlideScreenMovesEachSweepOneStepAlongTheSnake) {
    Picture small("ABC/DEF");
    g_walkOrder = WALK_SNAKE;
    Run(SlideScreen, small, 6);
    EXPECT_EQ(small.Rows(), "AAB/EFC");
    EXPECT_EQ(g_slideCarryColor, LetterColor('D'));
    Run(SlideScreen, small, 1);
    EXPECT_EQ(small.Rows(), "DAB/EFC");

    // Odd height: the second sweep is (0,0), row 1 rightwards, row 2
    // leftwards. The carried colour joins the calls into one chain.
    StartOver();
    Picture picture("ABCD/EFGH/IJKL");
    g_walkOrder = WALK_SNAKE;
    for (int n : {5, 5, 2}) Run(SlideScreen, picture, n);
    EXPECT_EQ(picture.Rows(), "AABC/FGHD/EIJK");
    EXPECT_EQ(g_slideCarryColor, LetterColor('L'));
    Run(SlideScreen, picture, 9);
    EXPECT_EQ(picture.Rows(), "LABC/AFGH/IJKD");
    EXPECT_EQ(g_slideCarryColor, LetterColor('E'));
}

TEST_F(WalkerEffectsTest, SmearRightMovesOneRandomRowRightWithBlackEntering) {
    for (uint32_t seed : {1u, 2u, 5u, 1000u, 65535u}) {
        for (int pixelsPerTick : {100, 7}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " pixels " << pixelsPerTick);
            StartOver();
            Picture picture("ABCD/EFGH/IJKL");
            SeedSaverRandom(static_cast<uint16_t>(seed));
            ReferenceRandom reference{seed};
            reference.Next();  // the column, not used
            int row = reference.Next() % 3;

            std::string rows[] = {"ABCD", "EFGH", "IJKL"};
            rows[row] = "." + rows[row].substr(0, 3);
            Run(SmearRight, picture, pixelsPerTick);
            EXPECT_EQ(picture.Rows(), rows[0] + "/" + rows[1] + "/" + rows[2]);
            EXPECT_EQ(SaverRandom(), reference.Next());  // two draws, no more
        }
    }
}

struct FadeCase {
    const char* what;
    COLORREF group[4];  // c0 to c3: (0,0), (1,0), (0,1), (1,1), one group of four on 2x2
    int calls;
    COLORREF after;
};

TEST_F(WalkerEffectsTest, FadeToSymmetryGivesAGroupItsDarkestColourThenHalvesIt) {
    const FadeCase cases[] = {
        {"darkest of each channel",
         {RGB(0x20, 0x40, 0x80), RGB(0x40, 0x80, 0x20), RGB(0x80, 0x20, 0x40), RGB(0x80, 0x80, 0x80)},
         1,
         RGB(0x20, 0x20, 0x20)},
        {"equal: halved",
         {RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF)},
         1,
         RGB(0, 0x40, 0x7F)},
        {"halved twice",
         {RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF), RGB(1, 0x80, 0xFF)},
         2,
         RGB(0, 0x20, 0x3F)},
        // As the darkest of each channel they would stay 0x40.
        {"flags do not count", {0x02404040, 0x00404040, 0x00404040, 0xFE404040}, 1, RGB(0x20, 0x20, 0x20)},
        {"white after eight visits", {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 8, 0},
        // Not equal unless all three comparisons hold.
        {"last differs", {0x404040, 0x404040, 0x404040, 0x808080}, 1, 0x404040},
        {"pairs differ", {0x404040, 0x404040, 0x808080, 0x808080}, 1, 0x404040},
        {"first differs", {0x808080, 0x404040, 0x404040, 0x404040}, 1, 0x404040},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Picture picture("../..");
        for (int i = 0; i < 4; ++i) picture.pixels[static_cast<size_t>(i)] = c.group[i];
        SeedSaverRandom(static_cast<uint16_t>(SeedLandingOn(2, 2, 0, 0)));
        for (int i = 0; i < c.calls; ++i) Run(FadeToSymmetry, picture, 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.pixels[static_cast<size_t>(i)], c.after) << "pixel " << i;
    }
}

struct OddFadeCase {
    int x, y;
    COLORREF first, second;  // the visited group after one visit and after two
    const char* others;      // the rest of the picture, '?' for the group
};

TEST_F(WalkerEffectsTest, FadeToSymmetryOnOddSizesFormsGroupsOfOneAndTwo) {
    // Letter colours: red = the letter, green 0x5A, blue 0xFF - the letter.
    const OddFadeCase cases[] = {
        // The centre is all four members of its group: every visit halves it.
        {1, 1, RGB(0x22, 0x2D, 0x5D), RGB(0x11, 0x16, 0x2E), "ABC/D?F/GHI"},
        // A middle-row pixel and its mirror: D and F take red of D, blue of F.
        {0, 1, RGB('D', 0x5A, 0xFF - 'F'), RGB('D' / 2, 0x2D, (0xFF - 'F') / 2), "ABC/?E?/GHI"},
        {1, 2, RGB('B', 0x5A, 0xFF - 'H'), RGB('B' / 2, 0x2D, (0xFF - 'H') / 2), "A?C/DEF/G?I"},
    };
    for (const OddFadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        StartOver();
        Picture picture("ABC/DEF/GHI");
        int seed = SeedLandingOn(3, 3, c.x, c.y);
        ASSERT_GE(seed, 0);
        for (COLORREF expected : {c.first, c.second}) {
            SeedSaverRandom(static_cast<uint16_t>(seed));
            Run(FadeToSymmetry, picture, 1);
            EXPECT_EQ(picture.At(c.x, c.y), expected);
            EXPECT_EQ(picture.At(2 - c.x, 2 - c.y), expected);
            EXPECT_EQ(picture.Rows(), c.others);
        }
    }
}

TEST_F(WalkerEffectsTest, RandomBlackOutBlackensTheWalkersPositions) {
    Picture picture("ABCD/EFGH/IJKL");
    std::string expected = picture.Rows();
    SeedSaverRandom(2024);
    ReferenceRandom reference{2024};
    for (int i = 0; i < 6; ++i) {
        int x = reference.Next() % 4;
        int y = reference.Next() % 3;
        expected[static_cast<size_t>(y * 5 + x)] = '.';
    }
    Run(RandomBlackOut, picture, 6);
    EXPECT_EQ(picture.Rows(), expected);
    EXPECT_EQ(SaverRandom(), reference.Next());
}

}  // namespace
