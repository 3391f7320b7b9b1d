// The headless backend: a virtual screen in memory, a virtual clock and
// scripted input. The unit tests and the renderer run the saver on it.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_headlessBackend;

// Installs the headless backend with a black screen of this size, the clock
// at 0, the cursor at (0, 0) and a fresh platform state. False when the
// screen's memory cannot be had.
bool StartHeadless(int32_t width, int32_t height);
PixelSurface* HeadlessScreen();

void SetHeadlessClock(DWORD milliseconds);
void AdvanceHeadlessClock(DWORD milliseconds);

// The user's hand on the mouse: moves the cursor without any message.
void SetHeadlessCursor(int x, int y);
bool HeadlessCursorVisible();

// Dispatches messages until none is waiting and no timer is due. Returns
// false once WM_QUIT was taken, with its exit code in *exitCode.
bool PumpHeadlessMessages(int* exitCode = nullptr);

// Called when GetMessage would wait; it may post input and returns true when
// it did. Without a hook, or when it returns false, the virtual clock jumps
// to the next timer; with no timer GetMessage fails.
void SetHeadlessIdleHook(bool (*hook)());

// Frees the screen (the renderer and the tests call it when done).
void StopHeadless();
