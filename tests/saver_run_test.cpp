// Whole saver runs on the headless screen, from the program entry through
// window creation and thousands of ticks, checked after every tick against a
// small model of the effects written out again here: its own picture, its
// own walker and its own copy of the random source.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/test_surface.h"
#include "tools/render/virtual_saver.h"

namespace {

// Plays whole saver runs beside a model that recomputes each effect independently. For each entry
// of kRuns the test paints the same picture on the headless screen and in the model, seeds the
// model's generator from the clock's low word and starts the run with CompareAfterTick as
// observer. The observer steps the model once per tick and compares all the pixels. Model and
// saver share no state, so a difference in draw order, walk or arithmetic shows up as a differing
// pixel.
constexpr int kWidth = 37;  // odd sizes: a middle row and column of their own
constexpr int kHeight = 23;

enum { ROWS = 1, COLUMNS = 3, SNAKE = 5, RANDOM = 0 };

// Blue wraps in the cast, as it would reach 538 in the far corner. Red and green alone already
// tell the pixels apart.
COLORREF Original(int x, int y) {
    return RGB(static_cast<BYTE>(1 + 6 * x), static_cast<BYTE>(1 + 10 * y), static_cast<BYTE>(x * 7 + y * 13));
}

// Everything here lives across ticks: the walker's place, the generator, the carried colour and
// the growing threshold. A new run therefore needs a new Model.
struct Model {
    int w = kWidth, h = kHeight, cx = kWidth / 2, cy = kHeight / 2;
    std::vector<COLORREF> px;
    ReferenceRandom random{0};
    int order = RANDOM;
    int wx = 0, wy = 0, heading = 0;
    bool restart = true;
    COLORREF carry = NO_COLOR;
    int threshold = 10, calls = 0;

    bool Inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    // A read outside the picture gives NO_COLOR, which the effects test for; a write outside is
    // dropped. The mask in Write removes the flag byte, so stored pixels are plain colours.
    COLORREF Read(int x, int y) const { return Inside(x, y) ? px[static_cast<size_t>(y * w + x)] : NO_COLOR; }
    void Write(int x, int y, COLORREF c) {
        if (Inside(x, y)) px[static_cast<size_t>(y * w + x)] = c & 0xFFFFFF;
    }

    // x and y carry a request in and a position out: passing (-1, -1) makes an ordered walk begin
    // again at (0,0). In random order the column is drawn before the row, and swapping them would
    // change every later position.
    void Walk(int& x, int& y) {
        if (x == -1 && y == -1) restart = true;
        if (order == RANDOM) {
            wx = random.Next() % w;
            wy = random.Next() % h;
        } else if (restart) {
            restart = false;
            wx = wy = 0;
            heading = 1;
        } else if (order == ROWS) {
            if (++wx == w) wx = 0, wy = (wy + 1) % h;
        } else if (order == COLUMNS) {
            if (++wy == h) wy = 0, wx = (wx + 1) % w;
        } else if (order == SNAKE) {
            // Stepping past an edge stays in that column, goes down a row and turns round: after
            // (36,0) comes (36,1), heading left.
            wx += heading ? 1 : -1;
            if (wx == w) wx = w - 1, ++wy, heading = 0;
            if (wx == -1) wx = 0, ++wy, heading = 1;
            // The turn has already happened here. With 23 rows the last one runs rightwards, so
            // the second sweep starts at (0,0) heading left and its next step is (0,1), heading
            // right.
            if (wy == h) wx = wy = 0;
        }
        x = wx, y = wy;
    }

    void BlackHole() {
        for (int n = 0, x = 0, y = 0; n < 100; ++n) {
            Walk(x, y);
            int dx = x - cx, dy = y - cy;
            // Squared distance, so the first threshold of 10 blackens everything within 3 pixels
            // of the centre.
            if (dx * dx + dy * dy < threshold) {
                Write(x, y, 0);
                continue;
            }
            int ax = std::abs(dx), ay = std::abs(dy);
            int nx = x, ny = y;
            // Picks the neighbour to copy by sector. At dx=1, dy=5 it is the one to the right; at
            // dx=6, dy=1 the one below; at dx=4, dy=3 neither ratio holds, so it is the one below
            // left. The colours thus turn about the centre.
            if (ay >= 3 * ax)
                nx += dy > 0 ? 1 : -1;
            else if (ax >= 3 * ay)
                ny += dx > 0 ? 1 : -1;
            else if (dx > 0)
                nx += dy < 0 ? 1 : -1, ny += 1;
            else
                nx -= dy > 0 ? 1 : -1, ny -= 1;
            COLORREF c = Read(nx, ny);
            // A neighbour off the screen counts as black, so black enters from the edges.
            Write(x, y, c == NO_COLOR ? 0 : c);
        }
        // Grows by one every fifth call. After 2180 calls it reaches 446, above the corners' 18*18
        // + 11*11 = 445, and from then on each visited pixel turns black.
        if (++calls == 5) ++threshold, calls = 0;
    }

    void FadeToSymmetry() {
        for (int n = 0, x = 0, y = 0; n < 100; ++n) {
            Walk(x, y);
            int mx = w - 1 - x, my = h - 1 - y;
            // All four are read before any is written. On the middle row or column some of them
            // are the same pixel.
            COLORREF c[4] = {Read(x, y), Read(mx, y), Read(x, my), Read(mx, my)};
            COLORREF color = 0x02000000;
            bool same = (c[0] & 0xFFFFFF) == (c[1] & 0xFFFFFF) && (c[1] & 0xFFFFFF) == (c[2] & 0xFFFFFF) &&
                        (c[2] & 0xFFFFFF) == (c[3] & 0xFFFFFF);
            for (int shift : {0, 8, 16}) {
                COLORREF channel = (c[0] >> shift) & 0xFF;
                // Equal colours are halved, rounding down, so a group goes on darkening to black;
                // otherwise each channel takes its smallest value.
                if (same)
                    channel /= 2;
                else
                    for (COLORREF other : c) channel = std::min(channel, (other >> shift) & 0xFF);
                color |= channel << shift;
            }
            Write(x, y, color), Write(mx, y, color), Write(x, my, color), Write(mx, my, color);
        }
    }

    void FlipScreen() {
        // n is advanced only after an exchange, so the step that ends a pass is not counted.
        for (int n = 0, x = 0, y = 0; n < 100;) {
            Walk(x, y);
            int mx = x, my = y;
            if (order == ROWS) {
                // Row 11 is exchanged with itself and still counts; row 12 ends the pass. The -1
                // pair makes the next Walk start the columns pass at (0,0).
                if (y > cy) {
                    order = COLUMNS, x = y = -1;
                    continue;
                }
                my = h - y - 1;
            } else {
                if (x > cx) {
                    order = ROWS, x = y = -1;
                    continue;
                }
                mx = w - x - 1;
            }
            COLORREF old = Read(x, y);
            Write(x, y, Read(mx, my));
            Write(mx, my, old);
            ++n;
        }
    }

    void RandomBlackOut() {
        for (int n = 0, x = 0, y = 0; n < 100; ++n) {
            Walk(x, y);
            Write(x, y, 0);
        }
    }

    void SlideScreen() {
        for (int n = 0, x = 0, y = 0; n < 100; ++n) {
            Walk(x, y);
            // Only the very first pixel finds nothing carried, and so keeps its own colour. Later
            // ticks continue the chain.
            if (carry == NO_COLOR) carry = Read(x, y);
            COLORREF old = Read(x, y);
            Write(x, y, carry);
            carry = old;
        }
    }

    void SmearRight() {
        int x = 0, y = 0;
        Walk(x, y);
        // From right to left, so each pixel takes its neighbour's old colour. The other direction
        // would spread one colour along the row.
        for (int i = w - 1; i >= 1; --i) Write(i, y, Read(i - 1, y));
        Write(0, y, 0);
    }
};

struct ModeRun {
    const char* name;
    int16_t index;
    int order;
    void (Model::*tick)();
    uint32_t clock;
};

const ModeRun kRuns[] = {
    {"Black Hole", 0, RANDOM, &Model::BlackHole, 0x00C0FFEE},
    {"Fade to Symmetry", 2, RANDOM, &Model::FadeToSymmetry, 0x12345678},
    {"Flip Screen", 3, ROWS, &Model::FlipScreen, 0x0000BEEF},
    {"Random Black Out", 4, RANDOM, &Model::RandomBlackOut, 0xFFFF0001},
    {"Slide Screen", 8, SNAKE, &Model::SlideScreen, 0x00000000},
    {"Smear Right", 9, RANDOM, &Model::SmearRight, 0x7FFF8000},
};

struct Check {
    const ModeRun* run;
    Model model;
    uint32_t observed = 0;
    int64_t firstBadTick = -1;
    int firstBadPixel = -1;
};

void CompareAfterTick(uint32_t tick, void* context) {
    auto* check = static_cast<Check*>(context);
    // Tick 0 is reported before any effect has run and compares the untouched picture.
    if (tick > 0) (check->model.*check->run->tick)();
    ++check->observed;
    // The first mismatch is kept, since later ones usually follow from it. The model goes on
    // stepping and the ticks are still counted.
    if (check->firstBadTick >= 0) return;
    const PixelSurface* screen = HeadlessScreen();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (screen->pixels[i] != check->model.px[static_cast<size_t>(i)]) {
            check->firstBadTick = tick;
            check->firstBadPixel = i;
            return;
        }
    }
}

TEST(SaverRun, EveryTickMatchesTheModelFromStartToClose) {
    constexpr uint32_t kTicks = 3000;
    for (const ModeRun& mode : kRuns) {
        SCOPED_TRACE(mode.name);
        CleanRun clean(kWidth, kHeight);
        Check check;
        check.run = &mode;
        check.model.order = mode.order;
        check.model.random.state = mode.clock & 0xFFFF;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                HeadlessScreen()->pixels[y * kWidth + x] = Original(x, y);
                check.model.px.push_back(Original(x, y));
            }

        VirtualSaverRun run{mode.name, false, mode.clock, kTicks, CompareAfterTick, &check};
        int16_t modeRun = -1;
        EXPECT_EQ(RunVirtualSaver(run, &modeRun), 0);
        EXPECT_EQ(modeRun, mode.index);
        // Ticks 0 to 3000, both included.
        EXPECT_EQ(check.observed, kTicks + 1);
        EXPECT_EQ(check.firstBadTick, -1)
            << "pixel " << check.firstBadPixel % kWidth << "," << check.firstBadPixel / kWidth;
        std::vector<COLORREF> original;
        for (int i = 0; i < kWidth * kHeight; ++i) original.push_back(Original(i % kWidth, i / kWidth));
        // Guards against an effect and a model that agree only because neither does anything.
        EXPECT_NE(check.model.px, original);
    }
}

}  // namespace
