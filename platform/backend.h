// The one interface between the platform calls and a backend: the headless
// virtual screen or a real display. The start-up table (backends.cpp) picks
// one and starts it. A backend fills its row with designated initializers;
// the entries marked optional may be left out (null), and InstallBackend
// puts the default named beside each in their place.
#pragma once
#include <string>

#include "platform/startup.h"
#include "platform/surface.h"
#include "platform/types.h"

struct DialogTemplate;

struct PlatformBackend {
    const char* name = nullptr;  // as --backend and the start request name it
    // What --help says of it; null for a backend no user may name (the
    // headless one, which only the tests and the renderer start).
    const char* userHelp = nullptr;

    // Optional (never): whether the environment asks for this backend for
    // this request when none is named.
    bool (*Wanted)(const StartRequest& request) = nullptr;
    // Opens the display (or the virtual screen) and installs the backend. In
    // saver mode it also takes the picture, unless another saver already
    // runs there. On START_FAILED *why says why and nothing is left open.
    StartAnswer (*Start)(const StartRequest& request, std::string* why) = nullptr;
    // Gives back everything Start took.
    void (*Stop)() = nullptr;

    // Screen: the picture as it was at start, and its size.
    PixelSurface* (*Screen)() = nullptr;
    // Optional (nothing): show what the writes since the last call changed
    // (after each tick).
    void (*Present)(PixelSurface* screen) = nullptr;

    // Top-level windows: shown when created, gone when destroyed.
    bool (*ShowWindow)(HWND window, DWORD exStyle, DWORD style, int x, int y, int width, int height) = nullptr;
    void (*HideWindow)(HWND window) = nullptr;

    // Events: wait at most timeoutMs (-1: no limit) for native input and post
    // it as messages. False when no message can ever arrive.
    bool (*WaitEvents)(int32_t timeoutMs) = nullptr;

    // Optional (MonotonicMilliseconds): the clock, milliseconds, monotonic,
    // wrapping at 2^32.
    DWORD (*Now)() = nullptr;

    // Optional (at 0,0, still, shown): the cursor, in screen coordinates;
    // positions are clipped to the screen.
    POINT (*CursorPos)() = nullptr;
    void (*MoveCursor)(int x, int y) = nullptr;
    void (*ShowCursor)(bool visible) = nullptr;

    // Optional (no dialogs: -1, FALSE, 0): a modal dialog from a template;
    // -1 when it cannot be shown.
    int (*RunDialog)(HINSTANCE instance, const DialogTemplate* dialog, HWND owner, DLGPROC proc) = nullptr;
    BOOL (*EndDialog)(HWND dialog, int result) = nullptr;
    LRESULT (*SendDlgItemMessage)(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;

    // Optional (never): whether another program's window is active on the
    // display.
    bool (*OtherActiveWindow)() = nullptr;
};

// The monotonic clock in milliseconds, wrapping at 2^32: the default Now.
DWORD MonotonicMilliseconds();

// The installed backend: a copy of its row with the defaults filled in.
extern const PlatformBackend* g_backend;
void InstallBackend(const PlatformBackend* backend);

// Whether the last start found another saver running (kernel.cpp makes the
// previous instance of it).
extern bool g_otherSaverRunning;

// Every timer set from now on runs at this period (0: as asked).
void ForceTimerPeriod(UINT milliseconds);

// The backend ends the run and asks for a new one (true), or takes that back.
void AskForNewRun(bool again);

// The change log of a backend's screen, empty, as large as ReserveChanges
// last made it (until then none fit, and a tick shows the whole picture).
void StartChangeLog(ChangeLog* log);

// A backend's word to the user that does not stop the program (a grab that
// another program holds, a picture that could not be read).
void Notice(const std::string& text);
