/*
 * Checks Color Shift, Random Discolor, Random Wash Out and Rising Stripes, first on tiny pictures
 * with results worked out by hand, then over whole runs against a separate model. A test puts a
 * picture on the headless screen, sets the walk order and the pixels per tick, calls the effect
 * and compares what Read returns. The colour table, walker and random source are globals shared
 * with the effects, so loops over hand-made cases call StartOver before each one. In the whole
 * runs a callback steps the model once per tick and notes the first difference.
 */
#include <gtest/gtest.h>

#include "tests/run_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "tools/render/virtual_saver.h"

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kRed = RGB(128, 0, 0);
// This and kGreen16 have the same channel sum, 16, so they test how the sorted table orders
// colours of equal brightness.
constexpr COLORREF kRed16 = RGB(16, 0, 0);
constexpr COLORREF kGreen16 = RGB(0, 16, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kYellow = RGB(200, 200, 0);
constexpr COLORREF kGrey = RGB(90, 90, 90);

using Pixels = std::vector<COLORREF>;

class ColorEffectsTest : public RunTest {
protected:
    // A w x h screen holding the given pixels, row after row, or one colour.
    static HDC Screen(int16_t w, int16_t h, const Pixels& pixels) {
        EXPECT_TRUE(StartHeadless(w, h));
        HDC dc = HeadlessScreen();
        // A single colour fills the whole screen; a longer list must cover all w * h pixels, or
        // at() throws.
        for (int i = 0; i < w * h; ++i) dc->pixels[i] = pixels.size() == 1 ? pixels[0] : pixels.at(i);
        // The geometry has to match the new screen, because the effects and the walker work from
        // it.
        SetScreenGeometry(w, h);
        return dc;
    }
};

Pixels Read(HDC dc) { return Pixels(dc->pixels, dc->pixels + dc->width * dc->height); }

// Each call is one full sweep of the four pixels. The first starts with a limit of 2, so black and
// white swap while red, recorded as entry 2, stays. At the top left of the second the limit rises
// to 3 and white becomes red, red black and black white. The third keeps 3, as no further colour
// is recorded.
TEST_F(ColorEffectsTest, ColorShiftSweepsLetOneMoreColourIntoTheCycle) {
    HDC dc = Screen(2, 2, {kBlack, kRed, kWhite, kRed});
    g_walkOrder = WALK_ROWS;
    g_pixelsPerTick = 4;
    const struct {
        Pixels after;
        int16_t limit;
    } sweeps[] = {
        {{kWhite, kRed, kBlack, kRed}, 2},
        {{kRed, kBlack, kWhite, kBlack}, 3},
        {{kBlack, kWhite, kRed, kWhite}, 3},
    };
    for (const auto& sweep : sweeps) {
        ColorShift(dc);
        EXPECT_EQ(Read(dc), sweep.after);
        EXPECT_EQ(g_shiftLimit, sweep.limit);
    }
}

TEST_F(ColorEffectsTest, ColorShiftLimitGrowsByOneAtTheTopLeft) {
    HDC dc = Screen(2, 1, {kYellow, kWhite});
    for (COLORREF c : {kRed, kYellow, kBlue}) AddColor(c, 0);
    // In the model a limit of 0 jumps straight to the colour count. Starting at 3 with five
    // colours recorded leaves room for the growth by one instead.
    g_shiftLimit = 3;
    g_walkOrder = WALK_ROWS;
    g_pixelsPerTick = 2;
    ColorShift(dc);
    // Limit 4 of 5: yellow, entry 3, closes the cycle to black.
    EXPECT_EQ(g_shiftLimit, 4);
    EXPECT_EQ(Read(dc), (Pixels{kBlack, kRed}));
}

TEST_F(ColorEffectsTest, ColorShiftWithAFullTable) {
    // With black and white already there, 254 reds fill the table to 256, and RGB(r, 0, 0) becomes
    // entry r + 1.
    for (int r = 1; r <= 254; ++r) AddColor(RGB(static_cast<BYTE>(r), 0, 0), 0);
    ASSERT_EQ(ColorCount(), 256);
    HDC dc = Screen(3, 1, {kGreen16, RGB(254, 0, 0), RGB(1, 0, 0)});
    g_walkOrder = WALK_ROWS;
    g_pixelsPerTick = 3;
    ColorShift(dc);
    EXPECT_EQ(g_shiftLimit, 256);
    // The green finds no room and turns into entry 0, black. RGB(254, 0, 0) is entry 255, the
    // last, and wraps to black; RGB(1, 0, 0), entry 2, moves on to entry 3.
    EXPECT_EQ(Read(dc), (Pixels{kBlack, kBlack, RGB(2, 0, 0)}));
}

TEST_F(ColorEffectsTest, RisingStripesPaintFourRowsAQuarterApart) {
    HDC dc = Screen(2, 480, {kGrey});
    g_walkOrder = WALK_ROWS_BACK;
    // This order moves left along a row, so stopping at (1, 100) makes (0, 100) the pixel the
    // effect gets next.
    int16_t x = 0, y = 0;
    do NextPixel(&x, &y);
    while (x != 1 || y != 100);
    const COLORREF stripes[4] = {kRed, kGreen16, kBlue, kYellow};
    // Preset colours keep the effect from drawing random ones, so each stripe can be told apart.
    std::memcpy(g_stripeColors, stripes, sizeof stripes);
    g_pixelsPerTick = 1;
    RisingStripes(dc);

    Pixels expected = Read(dc);
    std::fill(expected.begin(), expected.end(), kGrey);
    // A quarter of 480 rows is 120, and each stripe lies that far above the one before: 100, then
    // -20 wrapped to 460, then 340 and 220.
    const int rows[4] = {100, 460, 340, 220};
    for (int s = 0; s < 4; ++s) expected[rows[s] * 2] = stripes[s];
    EXPECT_EQ(Read(dc), expected);
}

TEST_F(ColorEffectsTest, RisingStripesFirstCallAndNewColourEachSweep) {
    HDC dc = Screen(3, 8, {kGrey});
    g_walkOrder = WALK_ROWS_BACK;
    g_pixelsPerTick = 1;
    RisingStripes(dc);
    // Step 2: the bottom-right corner and 2, 4 and 6 rows above it.
    Pixels expected(24, kGrey);
    expected[7 * 3 + 2] = kBlack;
    expected[5 * 3 + 2] = kWhite;
    expected[3 * 3 + 2] = kBlack;
    expected[1 * 3 + 2] = kWhite;
    EXPECT_EQ(Read(dc), expected);
    EXPECT_EQ(ColorCount(), 3);

    // The rest of the sweep ends at (0, 0), which clears stripe 0.
    g_pixelsPerTick = 23;
    RisingStripes(dc);
    EXPECT_EQ(g_stripeColors[0], NO_COLOR);
    // The other stripes reached the top left corner earlier in the sweep and have drawn new
    // colours since.
    for (int s = 1; s < 4; ++s) EXPECT_NE(g_stripeColors[s], NO_COLOR);

    // Seeding twice with the same value lets the test take the draw that the effect will then
    // repeat. Stripe 0 is the only one without a colour, so it uses the first number.
    SeedSaverRandom(7);
    COLORREF drawn = ColorAt(static_cast<int16_t>(SaverRandom() % ColorCount()));
    SeedSaverRandom(7);
    g_pixelsPerTick = 1;
    RisingStripes(dc);
    EXPECT_EQ(dc->pixels[7 * 3 + 2], drawn);
    EXPECT_EQ(g_stripeColors[0], drawn);
}

// Colours are recorded sorted by brightness, equal ones behind those already there, and a pixel
// takes the entry just below its own. With red and green 16 both at brightness 16, green is entry
// 2 and steps down to red. Black has nothing below it and must not be written at all, which the
// change log's count shows.
TEST_F(ColorEffectsTest, RandomWashOutStepsDownToTheNextDarkerColour) {
    struct Case {
        Pixels recorded;
        COLORREF pixel;
        int16_t index;  // of the pixel's colour in the table
        COLORREF after;
        uint32_t writes;
    };
    const Case cases[] = {
        {{}, kRed, 1, kBlack, 1},
        {{}, kWhite, 1, kBlack, 1},
        {{}, kBlack, 0, kBlack, 0},
        {{kRed, kGreen16}, kWhite, 3, kRed, 1},
        {{kRed16, kGreen16}, kGreen16, 2, kRed16, 1},
        {{kRed16, kGreen16}, kRed, 3, kGreen16, 1},
    };
    for (const Case& c : cases) {
        StartOver();
        for (COLORREF r : c.recorded) AddColor(r, 1);
        HDC dc = Screen(1, 1, {c.pixel});
        uint32_t written[4];
        ChangeLog log{written, 0, 4, false};
        dc->changes = &log;
        g_pixelsPerTick = 1;
        RandomWashOut(dc);
        // The log is a local of this loop, so the screen must not keep pointing to it.
        dc->changes = nullptr;
        EXPECT_EQ(dc->pixels[0], c.after) << std::hex << c.pixel;
        EXPECT_EQ(log.count, c.writes);
        EXPECT_EQ(FindColor(c.pixel), c.index);
        EXPECT_EQ(ColorAt(0), kBlack);
        // Black has the lowest possible brightness and white the highest, so sorting keeps them at
        // the two ends.
        EXPECT_EQ(ColorAt(static_cast<int16_t>(ColorCount() - 1)), kWhite);
    }
}

// The effect records the pixel's colour before it draws, so red is entry 2 and can be picked
// itself. Twelve seeds are tried so that each of the three picks turns up, which the last line
// verifies.
TEST_F(ColorEffectsTest, RandomDiscolorPicksAmongBlackWhiteAndTheOwnColour) {
    bool seen[3] = {};
    for (uint16_t seed = 0; seed < 12; ++seed) {
        StartOver();
        HDC dc = Screen(1, 1, {kRed});
        g_pixelsPerTick = 1;
        SeedSaverRandom(seed);
        // The walker's x and y use up two draws even on a 1x1 screen; the third one picks the
        // colour.
        SaverRandom();
        SaverRandom();
        int16_t pick = static_cast<int16_t>(SaverRandom() % 3);
        SeedSaverRandom(seed);
        RandomDiscolor(dc);
        EXPECT_EQ(ColorAt(2), kRed);
        EXPECT_EQ(dc->pixels[0], (Pixels{kBlack, kWhite, kRed}[pick])) << "seed " << seed;
        seen[pick] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// Without heap storage for the table the effects work with black and white only.
TEST_F(ColorEffectsTest, EffectsKeepGoingWithTheTwoColourTable) {
    const struct {
        EffectProc effect;
        int16_t order;
        // Follows from how an effect treats a colour it could not record. In the model's terms the
        // index is -1: Wash Out's i > 0 fails and the pixel stays, while Color Shift's i < limit
        // holds and the pixel becomes black.
        bool keepsUnrecorded;
    } cases[] = {
        {ColorShift, WALK_ROWS, false},
        {RandomDiscolor, WALK_RANDOM, false},
        {RandomWashOut, WALK_RANDOM, true},
        {RisingStripes, WALK_ROWS_BACK, false},
    };
    const Pixels picture = {kRed, kWhite, kBlack, kGrey, kBlue, kWhite};
    for (const auto& c : cases) {
        StartOver();
        SetLocalHeapFailing(true);
        HDC dc = Screen(3, 2, picture);
        g_walkOrder = c.order;
        for (int tick = 0; tick < 3; ++tick) c.effect(dc);
        SetLocalHeapFailing(false);
        EXPECT_EQ(ColorCount(), 2);
        Pixels after = Read(dc);
        for (size_t i = 0; i < after.size(); ++i) {
            bool kept = c.keepsUnrecorded && after[i] == picture[i];
            EXPECT_TRUE(after[i] == kBlack || after[i] == kWhite || kept) << i << ": " << std::hex << after[i];
        }
    }
}

// An independent model of the four effects on its own copy of the picture,
// with its own random source, walker and colour list.
struct Model {
    // The mode is the index in ModeTable. Tick tells 1, 5 and 6 apart and treats any other number
    // as Rising Stripes.
    int mode, order, w, h;
    Pixels px;
    uint32_t rng;
    Pixels table{kBlack, kWhite};
    int x = 0, y = 0, limit = 0;
    bool restart = true;
    COLORREF stripes[4] = {kBlack, kWhite, kBlack, kWhite};

    // The unsigned state wraps modulo 2^32, and bits 16 to 30 form the result, 0 to 32767. A draw
    // too many or too few shifts all later ones, so the order of calls in Walk and Tick is part of
    // the model.
    int Rand() {
        rng = rng * 214013u + 2531011u;
        return static_cast<int>(rng >> 16 & 0x7FFF);
    }
    static int Bright(COLORREF c) { return static_cast<int>((c & 255) + (c >> 8 & 255) + (c >> 16 & 255)); }
    int Count() const { return static_cast<int>(table.size()); }
    // An index outside the table, such as the -1 from a full one, gives entry 0, black.
    COLORREF At(int i) const { return i >= 0 && i < Count() ? table[i] : table[0]; }
    COLORREF Random() { return At(Rand() % Count()); }

    // Returns the index of the colour, recorded now or earlier, or -1 when it is new and the table
    // holds 256. A sorted insert moves the brighter entries up by one; upper_bound puts the new
    // colour behind those of equal brightness.
    int Add(COLORREF c, bool sorted) {
        for (int i = 0; i < Count(); ++i)
            if ((table[i] & 0xFFFFFF) == (c & 0xFFFFFF)) return i;
        if (Count() == 256) return -1;
        auto at = sorted ? std::upper_bound(table.begin(), table.end(), Bright(c),
                                            [](int b, COLORREF e) { return b < Bright(e); })
                         : table.end();
        at = table.insert(at, c);
        return static_cast<int>(at - table.begin());
    }

    void Walk() {
        if (order == WALK_RANDOM) {
            // x is drawn before y; swapping the two would give other pixels from the same seed.
            x = Rand() % w;
            y = Rand() % h;
            return;
        }
        int dir = order == WALK_ROWS ? 1 : -1;
        // Adding w * h before the remainder keeps the index from going negative: on 24 x 17,
        // stepping back from 0 gives (0 - 1 + 408) % 408 = 407, the bottom right corner.
        int i = restart ? (dir > 0 ? 0 : w * h - 1) : (y * w + x + dir + w * h) % (w * h);
        restart = false;
        x = i % w;
        y = i / w;
    }

    void Tick() {
        for (int n = 0; n < 100; ++n) {
            Walk();
            COLORREF& p = px[y * w + x];
            if (mode == 1) {
                int i = Add(p, false);
                // The first pixel sets the limit to the whole table at that moment. Afterwards it
                // grows only at the top left, so colours recorded during a sweep do not join the
                // cycle until a later one.
                if (limit == 0)
                    limit = Count();
                else if (x == 0 && y == 0 && Count() > limit)
                    ++limit;
                if (i < limit) p = At((i + 1) % limit);
            } else if (mode == 5) {
                Add(p, false);
                p = Random();
            } else if (mode == 6) {
                int i = Add(p, true);
                if (i > 0) p = At(i - 1);
            } else {
                int step = h / 4;
                // For h = 17 the step is 4, so y = 2 paints rows 2, 15, 11 and 7.
                for (int s = 0, row = y; s < 4; ++s, row = (row - step + h) % h) {
                    COLORREF& q = px[row * w + x];
                    // The draw comes before the old pixel is recorded, because the colour count is
                    // the divisor of the draw.
                    if (stripes[s] == NO_COLOR) stripes[s] = Random();
                    Add(q, false);
                    q = stripes[s] &= 0xFFFFFF;
                    // Each stripe loses its colour on reaching the top left itself, so the four
                    // change at different times in a sweep.
                    if (x == 0 && row == 0) stripes[s] = NO_COLOR;
                }
            }
        }
    }
};

struct Watch {
    Model model;
    HDC dc;
    uint32_t ticks;
    int64_t firstMismatch = -1;
};

// Tick 0 compares the untouched starting picture, so the model takes its first step at tick 1.
// Once a difference is found the model stands still, and the number kept is that of the first
// differing tick.
void CompareAfterTick(uint32_t tick, void* context) {
    auto* watch = static_cast<Watch*>(context);
    if (tick > watch->ticks || watch->firstMismatch >= 0) return;
    if (tick > 0) watch->model.Tick();
    if (!std::equal(watch->model.px.begin(), watch->model.px.end(), watch->dc->pixels)) watch->firstMismatch = tick;
}

TEST_F(ColorEffectsTest, WholeRunsMatchTheModelPixelForPixel) {
    const struct {
        const char* name;
        int mode;
        int order;
    } modes[] = {
        {"Color Shift", 1, WALK_ROWS},
        {"Random Discolor", 5, WALK_RANDOM},
        {"Random Wash Out", 6, WALK_RANDOM},
        {"Rising Stripes", 7, WALK_ROWS_BACK},
    };
    constexpr int16_t kW = 24, kH = 17;
    constexpr uint32_t kTicks = 3000;
    Pixels picture(kW * kH);
    // The multiplication scatters the colours so that the 408 pixels bring in enough of them to
    // fill the table.
    for (uint32_t i = 0; i < picture.size(); ++i) picture[i] = i % 61 == 0 ? kWhite : (i * 2654435761u) & 0xFFFFFF;

    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        HDC dc = Screen(kW, kH, picture);
        // 0x1234 is the low 16 bits of the 0x00051234 given to the run; the model must start from
        // the same state for the draws to agree.
        Watch watch{{m.mode, m.order, kW, kH, picture, 0x1234}, dc, kTicks};
        VirtualSaverRun run{m.name, false, 0x00051234, kTicks, CompareAfterTick, &watch};
        int16_t modeRun = -1;
        EXPECT_EQ(RunVirtualSaver(run, &modeRun), 0);
        EXPECT_EQ(modeRun, m.mode);
        EXPECT_EQ(watch.firstMismatch, -1) << "first differing tick";
        Pixels table(static_cast<size_t>(ColorCount()));
        std::transform(g_colorTable, g_colorTable + ColorCount(), table.begin(),
                       [](const ColorEntry& e) { return e.color; });
        // The order of the entries is compared as well, since the effects choose colours by index.
        EXPECT_EQ(table, watch.model.table);
        EXPECT_EQ(ColorCount(), 256);  // the full-table paths were taken too
        // Makes sure the run changed something, as two idle sides would also match.
        EXPECT_NE(watch.model.px, picture);
    }
}

}  // namespace
