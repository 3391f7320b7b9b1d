// The one interface between the platform calls and a backend: the headless
// virtual screen or a real display. One backend is installed at start.
#pragma once
#include "platform/surface.h"
#include "platform/types.h"

struct DialogTemplate;

struct PlatformBackend {
    const char* name;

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

    // Whether another program's window is active on the display (null: never).
    bool (*OtherActiveWindow)();
};

extern const PlatformBackend* g_backend;
void InstallBackend(const PlatformBackend* backend);

// Puts windows, classes, queue and timers back as at program start.
void ResetPlatformState();
