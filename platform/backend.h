// The one interface between the platform calls and a backend: the headless
// virtual screen or a real display. The start-up table (backends.cpp) picks
// one and starts it; every entry is filled by every backend.
#pragma once
#include <string>

#include "platform/startup.h"
#include "platform/surface.h"
#include "platform/types.h"

struct DialogTemplate;

struct PlatformBackend {
    const char* name;  // as --backend and the start request name it

    // Whether the environment asks for this backend for this request when
    // none is named.
    bool (*Wanted)(const StartRequest& request);
    // Opens the display (or the virtual screen) and installs the backend. In
    // saver mode it also takes the picture, unless another saver already
    // runs there. On START_FAILED *why says why and nothing is left open.
    StartAnswer (*Start)(const StartRequest& request, std::string* why);
    // Gives back everything Start took.
    void (*Stop)();

    // Screen: the picture as it was at start, and its size.
    PixelSurface* (*Screen)();
    // Show what the writes since the last call changed (after each tick).
    void (*Present)(PixelSurface* screen);

    // Top-level windows: shown when created, gone when destroyed.
    bool (*ShowWindow)(HWND window, DWORD exStyle, DWORD style, int x, int y, int width, int height);
    void (*HideWindow)(HWND window);

    // Events: wait at most timeoutMs (-1: no limit) for native input and post
    // it as messages. False when no message can ever arrive.
    bool (*WaitEvents)(int32_t timeoutMs);

    // Clock: milliseconds, monotonic, wrapping at 2^32.
    DWORD (*Now)();

    // Cursor, in screen coordinates; positions are clipped to the screen.
    POINT (*CursorPos)();
    void (*MoveCursor)(int x, int y);
    void (*ShowCursor)(bool visible);

    // Modal dialog from a template; -1 when it cannot be shown.
    int (*RunDialog)(HINSTANCE instance, const DialogTemplate* dialog, HWND owner, DLGPROC proc);
    BOOL (*EndDialog)(HWND dialog, int result);
    LRESULT (*SendDlgItemMessage)(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

    // Whether another program's window is active on the display.
    bool (*OtherActiveWindow)();
};

extern const PlatformBackend* g_backend;
void InstallBackend(const PlatformBackend* backend);

// Whether the last start found another saver running (kernel.cpp makes the
// previous instance of it).
extern bool g_otherSaverRunning;

// Every timer set from now on runs at this period (0: as asked).
void ForceTimerPeriod(UINT milliseconds);

// The backend ends the run and asks for a new one (true), or takes that back.
void AskForNewRun(bool again);

// A backend's word to the user that does not stop the program (a grab that
// another program holds, a picture that could not be read).
void Notice(const std::string& text);
