// The saver window's procedure: what the start of a run sets up, what a
// tick does, and the messages it keeps from the default handling.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "host/saver_proc.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"
#include "tests/test_surface.h"
#include "tools/render/virtual_saver.h"

namespace {

// Both sizes are odd, so halving them rounds down: 37 / 2 gives centre column 18 and 23 / 2 gives
// centre row 11.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// The mode table as the behaviour gives it, written out again: a new mode
// gets its row here too.
struct Mode {
    const char* name;
    // The value g_walkOrder must hold once a run in this mode has started.
    int16_t walkOrder;
};
// A row's index is the mode's number, since the tests compare it with g_currentMode. Rows must
// therefore stay in the program's own order, and the tests that index this table first assert that
// its length equals g_modeCount.
const Mode kModes[] = {
    {"Black Hole", 0},       {"Color Shift", 1},     {"Fade to Symmetry", 0}, {"Flip Screen", 1},
    {"Random Black Out", 0}, {"Random Discolor", 0}, {"Random Wash Out", 0},  {"Rising Stripes", 2},
    {"Slide Screen", 5},     {"Smear Right", 0},
};

// Gives each pixel its own colour, so a moved pixel shows up. Red ends at 1 + 6 * 36 = 217 and
// green at 1 + 10 * 22 = 221, so neither wraps in a byte, and none is black, the colour a
// blacked-out pixel gets.
COLORREF Original(int x, int y) { return RGB(static_cast<BYTE>(1 + 6 * x), static_cast<BYTE>(1 + 10 * y), 0x99); }

// A test sets the profile and the clock before it calls CreateSaverWindow, because the start of a
// run takes its mode from the one and its seed from the other. In a loop StartOver comes before
// both, as it empties the profile.
class SaverProcTest : public RunTest {
protected:
    SaverProcTest() : RunTest(kWidth, kHeight) { Paint(); }

    // A new run of the program on the same picture.
    void StartOver() {
        RunTest::StartOver();
        Paint();
    }
    static void Paint() {
        PixelSurface* screen = HeadlessScreen();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) screen->pixels[y * kWidth + x] = Original(x, y);
    }

    // Replaces the whole CONTROL.INI text, so no key from an earlier call survives.
    static void SetProfile(const std::string& mode, const char* random) {
        *MemoryProfile("CONTROL.INI") = "[Screen Saver.Zellvane]\nMode=" + mode + "\nRandom=" + random + "\n";
    }

    // The default "(absent)" tells a key that was never written from one stored empty.
    static std::string Stored(const char* key) {
        char buffer[64];
        GetPrivateProfileString("Screen Saver.Zellvane", key, "(absent)", buffer, sizeof buffer, "CONTROL.INI");
        return buffer;
    }

    // Handles what the window's appearing queued; the clock stays put.
    static void Drain() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessage(&msg);
    }

    // Returns a copy, which later ticks cannot change.
    static std::vector<COLORREF> Screen() {
        PixelSurface* s = HeadlessScreen();
        return {s->pixels, s->pixels + kWidth * kHeight};
    }
};

TEST_F(SaverProcTest, ARandomStartPicksTheModeFromTheFirstDrawAndStoresIt) {
    ASSERT_EQ(static_cast<int16_t>(std::size(kModes)), g_modeCount);
    // Only the low word seeds the generator. 0x00010000 gives seed 0: the first state is 2531011,
    // the draw is 2531011 / 65536 = 38, and 38 % 10 picks mode 8, "Slide Screen", with walk order
    // 5.
    for (DWORD clock : {0xABCD1234u, 0x0000FFFFu, 0x00010000u, 0x77770009u}) {
        SCOPED_TRACE(testing::Message() << std::hex << clock);
        StartOver();
        SetProfile("Black Hole", "1");
        SetHeadlessClock(clock);
        ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));

        ReferenceRandom reference{clock & 0xFFFF};
        int mode = reference.Next() % g_modeCount;
        EXPECT_EQ(g_currentMode, mode);
        EXPECT_EQ(Stored("Mode"), kModes[mode].name);
        EXPECT_EQ(Stored("Random"), "1");
        EXPECT_EQ(g_walkOrder, kModes[mode].walkOrder);
        EXPECT_EQ(SaverRandom(), reference.Next());  // nothing else was drawn

        EXPECT_STREQ(g_sectionName, "Screen Saver.Zellvane");
        EXPECT_EQ(g_screenWidth, kWidth);
        EXPECT_EQ(g_screenHeight, kHeight);
        EXPECT_EQ(g_centerX, 18);
        EXPECT_EQ(g_centerY, 11);
        EXPECT_EQ(g_pixelsPerTick, 100);
    }
}

TEST_F(SaverProcTest, AFixedModeRunsWithItsWalkOrderAndDrawsNothing) {
    ASSERT_EQ(static_cast<int16_t>(std::size(kModes)), g_modeCount);
    for (int16_t i = 0; i < g_modeCount; ++i) {
        SCOPED_TRACE(kModes[i].name);
        StartOver();
        SetProfile(kModes[i].name, "0");
        SetHeadlessClock(0x00420042);
        ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
        EXPECT_EQ(g_currentMode, i);
        EXPECT_EQ(g_walkOrder, kModes[i].walkOrder);
        EXPECT_EQ(Stored("Mode"), kModes[i].name);
        ReferenceRandom reference{0x0042};
        // Equality with the very first reference draw proves that a fixed start took none.
        EXPECT_EQ(SaverRandom(), reference.Next());
    }
}

TEST_F(SaverProcTest, TimerOneTicksEveryHundredMilliseconds) {
    SetProfile("Random Black Out", "0");
    // The clock is 64 ms short of wrapping. After 99 ms it reads 0x23, and the tick falls due at
    // 0x24, so a plain comparison of due time and clock would go wrong here.
    SetHeadlessClock(0xFFFFFFC0);  // the clock wraps before the first tick
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    Drain();
    MSG msg;
    AdvanceHeadlessClock(99);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    AdvanceHeadlessClock(1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1);
    EXPECT_EQ(msg.hwnd, g_saverWindow);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    AdvanceHeadlessClock(100);
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SaverProcTest, OnlyTimerOneRunsTheEffect) {
    SetProfile("Random Black Out", "0");
    SetHeadlessClock(0x00000777);
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    std::vector<COLORREF> before = Screen();
    // These must not draw random numbers either: the expected picture below is built from the
    // seed's first draws.
    for (WPARAM id : {WPARAM{0}, WPARAM{2}, WPARAM{0xFFFF}}) SendMessage(g_saverWindow, WM_TIMER, id, 0);
    EXPECT_EQ(Screen(), before);

    // A tick: a hundred random positions blacked out, from the first draws.
    ReferenceRandom reference{0x0777};
    std::vector<COLORREF> expected = before;
    for (int i = 0; i < 100; ++i) {
        // The column is drawn before the row; swapping the two lines would give other positions. A
        // position drawn twice simply stays black.
        int x = reference.Next() % kWidth;
        int y = reference.Next() % kHeight;
        expected[static_cast<size_t>(y * kWidth + x)] = 0;
    }
    SendMessage(g_saverWindow, WM_TIMER, 1, 0);
    EXPECT_EQ(Screen(), expected);
}

TEST_F(SaverProcTest, TheBackgroundIsNeverErased) {
    SetProfile("Flip Screen", "0");
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    Drain();
    // Taken after Drain, so that only the two messages below could make a difference.
    std::vector<COLORREF> before = Screen();
    // The default handling would answer 1.
    EXPECT_EQ(SendMessage(g_saverWindow, WM_ERASEBKGND, 0, 0), 0);
    EXPECT_EQ(SendMessage(g_saverWindow, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(IsWindow(g_saverWindow));
}

TEST_F(SaverProcTest, DestructionStopsTheTimer) {
    SetProfile("Flip Screen", "0");
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    Drain();
    SendMessage(g_saverWindow, WM_DESTROY, 0, 0);
    // Time enough for ten ticks, yet the quit message must be the only one waiting.
    AdvanceHeadlessClock(1000);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SaverProcTest, TheSameClockGivesTheSameRun) {
    std::vector<COLORREF> pictures[2];
    int16_t modes[2];
    for (int run = 0; run < 2; ++run) {
        StartOver();
        VirtualSaverRun saver{"Flip Screen", true, 0x5EED0BAD, 40, nullptr, nullptr};
        EXPECT_EQ(RunVirtualSaver(saver, &modes[run]), 0);
        pictures[run] = Screen();
    }
    // Seed 0x0BAD draws 9799 first, and 9799 % 10 is mode 9, "Smear Right", so the random start
    // overrides the "Flip Screen" asked for.
    EXPECT_EQ(modes[0], ReferenceRandom{0x0BAD}.Next() % g_modeCount);
    EXPECT_EQ(modes[1], modes[0]);
    EXPECT_EQ(pictures[1], pictures[0]);
    StartOver();
    // Compares with the freshly painted picture: two runs that changed nothing would also have
    // matched each other.
    EXPECT_NE(pictures[0], Screen());
}

// The start of a run has the display keep account of every pixel a tick of
// its mode writes, and no tick writes more than the mode's row says.
TEST_F(SaverProcTest, EveryTickFitsTheChangeLogTheRunReserved) {
    for (int16_t i = 0; i < g_modeCount; ++i) {
        SCOPED_TRACE(ModeTable[i].name);
        StartOver();
        ChangeLog log{};
        StartChangeLog(&log);
        // Attached before the window is created, because the start of the run reserves the log's
        // room.
        HeadlessScreen()->changes = &log;
        SetProfile(ModeTable[i].name, "0");
        ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
        const uint32_t most = TickWrites(i, kWidth);
        EXPECT_GE(log.capacity, most);
        uint32_t wrote = 0;
        for (int tick = 0; tick < 40; ++tick) {
            // Emptied before each tick, so the count is that of one tick. The overflow flag is not
            // cleared here and is checked once after all 40.
            log.count = 0;
            SaverTick(nullptr);
            EXPECT_LE(log.count, most) << "tick " << tick;
            wrote = std::max(wrote, log.count);
        }
        EXPECT_FALSE(log.overflow);
        EXPECT_GT(wrote, most / 2);  // the row is a bound, not far above what a tick writes
        // The log is local to this pass of the loop, so the screen must let go of it before it
        // goes out of scope.
        HeadlessScreen()->changes = nullptr;
    }
}

}  // namespace
