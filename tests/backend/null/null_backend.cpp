// A screen of 8x6 black pixels in memory that nobody sees. The run ends by
// itself after three ticks were shown; every entry it leaves out takes its
// default.
#include "tests/backend/null/null.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kTicksShown = 3;

COLORREF g_pixels[8 * 6];
PixelSurface g_screen;
int g_ticks;

StartAnswer Start(const StartRequest&, std::string*) {
    InstallBackend(&g_nullBackend);
    g_screen = {g_pixels, 8, 6, nullptr};
    g_ticks = 0;
    return START_READY;
}

void Stop() { std::printf("null backend: %d ticks shown\n", g_ticks); }

PixelSurface* Screen() { return &g_screen; }
void Present(PixelSurface*) { ++g_ticks; }
bool ShowWindow(HWND, DWORD, DWORD, int, int, int, int) { return true; }
void HideWindow(HWND) {}

// The clock is the default, the real one: waiting is sleeping.
bool WaitEvents(int32_t timeoutMs) {
    if (g_ticks >= kTicksShown) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? 10 : timeoutMs));
    return true;
}

}  // namespace

const PlatformBackend g_nullBackend = {
    .name = "null",
    .userHelp = "no display at all (a test's backend)",
    .Start = Start,
    .Stop = Stop,
    .Screen = Screen,
    .Present = Present,
    .ShowWindow = ShowWindow,
    .HideWindow = HideWindow,
    .WaitEvents = WaitEvents,
};
