/*
 * Runs the saver from its window's messages: creation prepares the run and starts a timer, each
 * tick of which draws one step of the current mode straight onto the screen surface. The mode
 * index, shared through globals, must be settled before the first tick, since it selects the
 * effect.
 */
#include "host/saver_proc.h"

#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

namespace {

UINT g_timerStarted;

void MeasureScreen() {
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    SetScreenGeometry(static_cast<int16_t>(GetDeviceCaps(dc, HORZRES)),
                      static_cast<int16_t>(GetDeviceCaps(dc, VERTRES)));
    ReleaseDC(desktop, dc);
}

// The display keeps account of every pixel a tick of the mode writes.
void ReserveTickWrites(HWND window) {
    HDC surface = GetDC(window);
    ReserveChanges(surface, TickWrites(g_currentMode, g_screenWidth));
    ReleaseDC(window, surface);
}

void StartRun(HWND window) {
    LoadString(g_instance, IDS_PROFILE_SECTION, g_sectionName, kSectionNameSize);
    // Only the low 16 bits count: clock values 5 and 65541 give the same seed.
    SeedSaverRandom(LOWORD(GetCurrentTime()));
    MeasureScreen();
    LoadSaverSettings();
    if (g_randomMode) {
        // Stored, so that the configuration dialog shows the mode that ran.
        g_currentMode = static_cast<int16_t>(SaverRandom() % g_modeCount);
        SaveModeSetting();
    }
    g_walkOrder = ModeTable[g_currentMode].walkOrder;
    // Must follow the random choice and the measuring, because the reservation depends on the mode
    // and the screen width.
    ReserveTickWrites(window);
    g_timerStarted = SetTimer(window, kSaverTimerId, kSaverTimerPeriod, nullptr);
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: StartRun(window); break;
    case WM_DESTROY:
        if (g_timerStarted) KillTimer(window, kSaverTimerId);
        break;
    case WM_ERASEBKGND:
        // Never erased: the window keeps showing the picture it covers.
        return 0;
    case WM_TIMER:
        if (wParam == kSaverTimerId) SaverTick(window);
        break;
    default: break;
    }
    // Creation, destruction and timer messages get here too, after their own handling.
    return SaverDefaultProc(window, message, wParam, lParam);
}

void SaverTick(HWND window) {
    HDC surface = GetDC(window);
    ModeTable[g_currentMode].effect(surface);
    // Releasing presents the pixels the effect just wrote.
    ReleaseDC(window, surface);
}

void ResetSaverProc() { g_timerStarted = 0; }
