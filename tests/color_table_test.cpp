/*
 * Checks how the engine's colour table is created, searched, added to and drawn from at random.
 * The first use puts black at index 0 and white at 1. After that AddColor either appends (second
 * argument 0) or inserts by brightness (1), and gives back the index of the colour, old or new, or
 * -1 when a new one doesn't fit. The table is global state, so the tests that loop over several
 * cases call StartOver between them, and an expected index depends on what was added before it.
 */
#include "engine/color_table.h"

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

#include <algorithm>
#include <vector>

#include "engine/random.h"
#include "platform/kernel.h"

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
// Red 16 and green 16 are equally bright, which makes them the tie in the ordering tests; red 1 is
// dimmer than both.
constexpr COLORREF kRed1 = RGB(1, 0, 0);
constexpr COLORREF kRed16 = RGB(16, 0, 0);
constexpr COLORREF kGreen16 = RGB(0, 16, 0);

class ColorTableTest : public RunTest {
protected:
};

std::vector<COLORREF> TableColors() {
    std::vector<COLORREF> colors;
    for (int16_t i = 0; i < ColorCount(); ++i) colors.push_back(ColorAt(i));
    return colors;
}

TEST_F(ColorTableTest, FirstUseOfAnyOperationCreatesBlackAndWhite) {
    using Use = void (*)();
    // The two AddColor calls name colours that the first use itself creates, so a table of just
    // two entries shows that creation comes before the search and nothing is added twice.
    const Use uses[] = {
        [] { FindColor(RGB(1, 2, 3)); },
        [] { ColorAt(5); },
        [] { AddColor(kWhite, 0); },
        [] { AddColor(kBlack, 1); },
    };
    for (Use use : uses) {
        // Without this only the first entry of the list would meet a missing table.
        StartOver();
        EXPECT_EQ(ColorCount(), 0);
        EXPECT_EQ(g_colorTable, nullptr);
        use();
        EXPECT_EQ(TableColors(), (std::vector<COLORREF>{kBlack, kWhite}));
        // Brightness is the sum of the three channels, so white has 3 * 255 = 765.
        EXPECT_EQ(g_colorTable[1].brightness, 765);
    }
}

TEST_F(ColorTableTest, LookupIgnoresTheFlagsByte) {
    struct Case {
        COLORREF color;
        int16_t index;
    };
    // Only the low 24 bits count: 0x02FFFFFF finds white at 1, while 0x00FFFFFE differs in a
    // colour channel and finds nothing.
    const Case cases[] = {
        {0x02000000, 0}, {0x02FFFFFF, 1}, {NO_COLOR, 1}, {0x00FFFFFE, -1}, {0x01000000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindColor(c.color), c.index) << std::hex << c.color;
    EXPECT_EQ(AddColor(NO_COLOR, 0), 1);
    EXPECT_EQ(AddColor(NO_COLOR, 1), 1);
    EXPECT_EQ(ColorCount(), 2);

    // A colour differing only in flags finds the first one and does not replace it.
    EXPECT_EQ(AddColor(0x00123456, 0), 2);
    EXPECT_EQ(AddColor(0x02123456, 0), 2);
    EXPECT_EQ(ColorCount(), 3);
    EXPECT_EQ(ColorAt(2), 0x00123456u);
    // Flags added with a colour are kept as given.
    EXPECT_EQ(AddColor(0x02000080, 0), 3);
    EXPECT_EQ(ColorAt(3), 0x02000080u);
    // The flags byte stays in the stored colour but adds nothing to its brightness, which is the
    // 0x80 of red alone.
    EXPECT_EQ(g_colorTable[3].brightness, 0x80);
}

TEST_F(ColorTableTest, InsertionOrderAndTies) {
    struct Step {
        COLORREF color;
        int16_t index;
    };
    struct Case {
        int16_t sorted;
        std::vector<Step> steps;
        std::vector<COLORREF> table;
    };
    // In the ordered case red 16 enters at 1, ahead of white, and green 16 at 2, behind its equal.
    // Red 1 then takes 1 and pushes both up, so adding green 16 again finds it at 3. The last
    // colour has brightness 764, one below white, and lands at 4.
    const Case cases[] = {
        {0, {{kRed16, 2}, {kGreen16, 3}, {kRed1, 4}, {kRed16, 2}}, {kBlack, kWhite, kRed16, kGreen16, kRed1}},
        // Equal brightness goes after the earlier colour; white stays last.
        {1,
         {{kRed16, 1}, {kGreen16, 2}, {kRed1, 1}, {kGreen16, 3}, {RGB(255, 255, 254), 4}},
         {kBlack, kRed1, kRed16, kGreen16, RGB(255, 255, 254), kWhite}},
    };
    for (const Case& c : cases) {
        StartOver();
        for (const Step& s : c.steps) EXPECT_EQ(AddColor(s.color, c.sorted), s.index) << std::hex << s.color;
        EXPECT_EQ(TableColors(), c.table) << "sorted " << c.sorted;
        for (int16_t i = 0; i < ColorCount(); ++i) EXPECT_EQ(g_colorTable[i].brightness, Brightness(ColorAt(i)));
    }
}

TEST_F(ColorTableTest, FullTableInEitherOrder) {
    for (int16_t sorted : {int16_t{0}, int16_t{1}}) {
        StartOver();
        // 253 reds of brightness 1 .. 253: in order either way, 255 entries.
        for (int r = 1; r <= 253; ++r) ASSERT_EQ(AddColor(RGB(static_cast<BYTE>(r), 0, 0), sorted), sorted ? r : r + 1);
        ASSERT_EQ(ColorCount(), 255);
        // Kept to show that the 256th entry goes into the same storage: a pointer held into the
        // table stays good while it fills.
        const ColorEntry* storage = g_colorTable;

        // The 256th colour: dim, so an ordered addition shifts all but entry 0 and 1.
        EXPECT_EQ(AddColor(kGreen16, sorted), sorted ? 17 : 255);
        EXPECT_EQ(ColorCount(), 256);
        EXPECT_EQ(ColorAt(255), sorted ? kWhite : kGreen16);
        EXPECT_EQ(ColorAt(0), kBlack);
        EXPECT_EQ(g_colorTable, storage);

        // A full table refuses a new colour in either mode but still finds the recorded ones,
        // whichever mode filled it.
        for (int16_t again : {int16_t{0}, int16_t{1}}) {
            EXPECT_EQ(AddColor(RGB(0, 0, 1), again), -1);
            EXPECT_EQ(AddColor(kGreen16, again), sorted ? 17 : 255);
            EXPECT_EQ(AddColor(kWhite, again), sorted ? 255 : 1);
        }
        EXPECT_EQ(FindColor(RGB(0, 0, 1)), -1);
        EXPECT_EQ(ColorCount(), 256);
        // Appended entries are in no promised order, so the loop runs only for the ordered pass.
        for (int16_t i = 1; sorted && i < 256; ++i)
            EXPECT_LE(g_colorTable[i - 1].brightness, g_colorTable[i].brightness);
    }
}

// A lookup ignores the flags byte and finds every colour of a full table,
// after ordered insertions have moved the entries about, and no other.
TEST_F(ColorTableTest, LookupFindsEveryRecordedColourAndNoOther) {
    uint32_t seed = 12345;
    // A fixed seed makes every run repeat the same colours. The shift drops the lowest bits, which
    // repeat after very few steps in a generator of this kind, and the mask leaves the flags byte
    // clear.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 4) & 0x00FFFFFF;
    };
    for (int16_t sorted : {int16_t{0}, int16_t{1}}) {
        StartOver();
        while (ColorCount() < kColorTableSize) AddColor(next(), sorted);
        std::vector<COLORREF> recorded = TableColors();
        // Getting back exactly i also proves that no two entries share the same 24 bits, since a
        // search could return only one of them.
        for (int16_t i = 0; i < ColorCount(); ++i) ASSERT_EQ(FindColor(ColorAt(i) | 0x02000000), i);
        for (int n = 0; n < 5000; ++n) {
            COLORREF c = next();
            bool in = std::find(recorded.begin(), recorded.end(), c) != recorded.end();
            ASSERT_EQ(FindColor(c) != -1, in) << std::hex << c;
        }
    }
}

TEST_F(ColorTableTest, IndexOutOfRangeGivesBlack) {
    AddColor(kRed16, 0);
    // ColorCount() is 3 here, the first index past the end; 2 is the last valid one.
    for (int16_t index : {int16_t{-1}, int16_t{-32768}, ColorCount(), int16_t{256}, int16_t{32767}})
        EXPECT_EQ(ColorAt(index), kBlack) << index;
    EXPECT_EQ(ColorAt(2), kRed16);
}

TEST_F(ColorTableTest, RandomColorTakesOneDrawModuloTheCount) {
    InitColorTable();
    bool seen[2] = {false, false};
    for (uint16_t seed = 0; seed < 8; ++seed) {
        SeedSaverRandom(seed);
        // The two draws are taken first and the seed is then set again, so RandomColor has to use
        // up the first draw and leave the second for the next call.
        int16_t draw = SaverRandom();
        int16_t next = SaverRandom();
        SeedSaverRandom(seed);
        EXPECT_EQ(RandomColor(), draw % 2 ? kWhite : kBlack) << "seed " << seed;
        EXPECT_EQ(SaverRandom(), next);
        seen[draw % 2] = true;
    }
    // Both parities must turn up among the seeds, or a RandomColor that gave one fixed colour
    // could pass.
    EXPECT_TRUE(seen[0] && seen[1]);
}

// Without heap storage the table is black and white and already full.
TEST_F(ColorTableTest, HeapFailureLeavesAFullTwoColourTable) {
    // Has to come before the first use, because that is when the storage is asked for.
    SetLocalHeapFailing(true);
    EXPECT_EQ(ColorCount(), 0);
    EXPECT_EQ(FindColor(kRed16), -1);
    EXPECT_EQ(ColorCount(), 2);
    EXPECT_EQ(AddColor(kRed16, 0), -1);
    EXPECT_EQ(AddColor(kRed16, 1), -1);
    // White is still found, flags ignored, although nothing can be added.
    EXPECT_EQ(AddColor(0x02FFFFFF, 1), 1);
    EXPECT_EQ(TableColors(), (std::vector<COLORREF>{kBlack, kWhite}));
    for (uint16_t seed = 0; seed < 4; ++seed) {
        SeedSaverRandom(seed);
        int16_t draw = SaverRandom();
        SeedSaverRandom(seed);
        EXPECT_EQ(RandomColor(), draw % 2 ? kWhite : kBlack);
    }

    // The next run tries the heap again.
    SetLocalHeapFailing(false);
    StartOver();
    EXPECT_EQ(AddColor(kRed16, 0), 2);
}

}  // namespace
