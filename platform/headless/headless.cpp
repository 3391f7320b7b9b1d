// Headless backend: nothing is shown and nobody waits. The clock moves only
// when told to, or to the next timer when the program would sleep.
#include "platform/headless/headless.h"

#include <cstdlib>

#include "platform/headless/headless_backend.h"
#include "platform/input_codes.h"
#include "platform/user.h"

namespace {

// Set by StartHeadless.
PixelSurface g_screen;
DWORD g_clock;
POINT g_cursor;
bool g_cursorVisible;
bool (*g_idleHook)();

// The surface object stays the same across restarts; only its pixels are replaced.
PixelSurface* Screen() { return &g_screen; }
bool ShowWindow(HWND, DWORD, DWORD, int, int, int, int) { return true; }
void HideWindow(HWND) {}

// The idle hook runs first, so scripted input arrives before time moves. Otherwise the wait is
// over at once: at clock 1000, a timeout of 250 sets the clock to 1250. A negative timeout has no
// end to jump to, so the wait fails.
bool WaitEvents(int32_t timeoutMs) {
    if (g_idleHook && g_idleHook()) return true;
    if (timeoutMs < 0) return false;
    g_clock += static_cast<DWORD>(timeoutMs);
    return true;
}

DWORD Now() { return g_clock; }
POINT CursorPos() { return g_cursor; }

// The program's own moves and the scripted ones both come through here, so the cursor is clipped
// to the screen either way.
void MoveCursor(int x, int y) { g_cursor = {ClipToScreen(x, g_screen.width), ClipToScreen(y, g_screen.height)}; }
void ShowCursor(bool visible) { g_cursorVisible = visible; }

StartAnswer Start(const StartRequest& request, std::string* why) {
    if (StartHeadless(request.width, request.height)) return START_READY;
    *why = "no room for a virtual screen of " + std::to_string(request.width) + "x" + std::to_string(request.height);
    return START_FAILED;
}

}  // namespace

// Not for users: only the tests and the renderer start it, by name.
const PlatformBackend g_headlessBackend = {
    .name = "headless",
    .Start = Start,
    .Stop = StopHeadless,
    .Screen = Screen,
    .ShowWindow = ShowWindow,
    .HideWindow = HideWindow,
    .WaitEvents = WaitEvents,
    .Now = Now,
    .CursorPos = CursorPos,
    .MoveCursor = MoveCursor,
    .ShowCursor = ShowCursor,
    .RunDialog = HeadlessRunDialog,
    .EndDialog = HeadlessEndDialog,
    .SendDlgItemMessage = HeadlessSendDlgItemMessage,
};

// Clearing the pointer makes a second call harmless, as free accepts null; StartHeadless relies on
// this.
void StopHeadless() {
    std::free(g_screen.pixels);
    g_screen = {nullptr, 0, 0, nullptr};
}

// Everything is reset before the size is checked, so even a refused start leaves this backend
// installed, with an empty screen.
bool StartHeadless(int32_t width, int32_t height) {
    StopHeadless();
    InstallBackend(&g_headlessBackend);
    ResetPlatformState();
    g_clock = 0;
    g_cursor = {0, 0};
    g_cursorVisible = true;
    // A hook or dialog user left by an earlier run must not act in this one.
    g_idleHook = nullptr;
    SetHeadlessDialogUser(nullptr, nullptr);
    if (width <= 0 || height <= 0) return false;
    // The sides are widened before multiplying, since their product can exceed 32 bits; calloc's
    // zeroed pixels are the black screen.
    auto* pixels =
        static_cast<COLORREF*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(COLORREF)));
    if (!pixels) return false;
    g_screen = {pixels, width, height, nullptr};
    return true;
}

PixelSurface* HeadlessScreen() { return &g_screen; }
void SetHeadlessClock(DWORD milliseconds) { g_clock = milliseconds; }
void AdvanceHeadlessClock(DWORD milliseconds) { g_clock += milliseconds; }
void SetHeadlessCursor(int x, int y) { MoveCursor(x, y); }
bool HeadlessCursorVisible() { return g_cursorVisible; }
void SetHeadlessIdleHook(bool (*hook)()) { g_idleHook = hook; }
