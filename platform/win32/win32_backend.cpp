// The Windows backend exists so that the saver is a screen saver file that
// Windows lists, previews, configures and runs like any other. The system's
// window, input, capture and dialogs are in the native_*.cpp files; this
// file holds the surface, turns the change log into rectangles to show, and
// posts what the window hears to the saver's window record.
#include <algorithm>

#include "platform/user.h"
#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_native.h"

namespace {

// Changed pixels this close in a row go to the window as one rectangle.
constexpr uint32_t kJoinGap = 8;

PixelSurface g_screen{nullptr, 0, 0, nullptr};
ChangeLog g_changes{nullptr, 0, 0, false};
std::vector<int32_t> g_rects;  // x, y, width, height each
uintptr_t g_host = 0;
HWND g_shown = nullptr;
POINT g_cursor{0, 0};

void AddRect(int32_t x, int32_t y, int32_t width) {
    size_t n = g_rects.size();
    // The same span on the row below makes the last rectangle taller.
    if (n >= 4 && g_rects[n - 4] == x && g_rects[n - 2] == width && g_rects[n - 3] + g_rects[n - 1] == y) {
        ++g_rects[n - 1];
        return;
    }
    g_rects.insert(g_rects.end(), {x, y, width, 1});
}

// The log in index order, each pixel once; neighbours in a row, and pixels
// a few apart, become spans, and equal spans on following rows one rectangle.
void CollectRects(ChangeLog* log, int32_t width) {
    uint32_t* first = log->index;
    std::sort(first, first + log->count);
    uint32_t* last = std::unique(first, first + log->count);
    auto w = static_cast<uint32_t>(width);
    for (uint32_t* run = first; run < last;) {
        uint32_t start = *run, end = *run;
        for (++run; run < last && *run - end <= kJoinGap && *run / w == start / w; ++run) end = *run;
        AddRect(static_cast<int32_t>(start % w), static_cast<int32_t>(start / w),
                static_cast<int32_t>(end - start + 1));
    }
}

PixelSurface* Screen() { return &g_screen; }

void Present(PixelSurface* surface) {
    ChangeLog* log = surface ? surface->changes : nullptr;
    if (!log || surface != &g_screen) return;
    if (g_shown) {
        g_rects.clear();
        if (log->overflow)
            g_rects = {0, 0, surface->width, surface->height};
        else if (log->count)
            CollectRects(log, surface->width);
        NativePresent(g_rects.data(), g_rects.size() / 4);
    }
    log->count = 0;
    log->overflow = false;
}

bool ShowWindow(HWND window, DWORD, DWORD, int, int, int width, int height) {
    if (g_shown || width <= 0 || height <= 0) return false;
    if (!NativeShowWindow(window, g_host, width, height)) return false;
    NativeFinishPicture();
    g_shown = window;
    return true;
}

void HideWindow(HWND window) {
    if (!g_shown || window != g_shown) return;
    NativeHideWindow();
    g_shown = nullptr;
}

bool WaitEvents(int32_t timeoutMs) {
    NativeWaitEvents(timeoutMs);
    return true;
}

DWORD Now() { return NativeNow(); }

POINT CursorPos() {
    int x = g_cursor.x, y = g_cursor.y;
    NativeCursorPos(&x, &y);
    g_cursor = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return g_cursor;
}

void MoveCursor(int x, int y) { NativeMoveCursor(x, y); }
void ShowCursor(bool visible) { NativeShowCursor(visible); }

void Stop() {
    HideWindow(g_shown);
    NativeFreePicture();
    NativeReleaseSaver();
    g_screen = {nullptr, 0, 0, nullptr};
    g_changes = {nullptr, 0, 0, false};
    g_rects = {};
    g_host = 0;
    g_cursor = {0, 0};
    SetDialogOwner(0);
}

StartAnswer StartSaver(const StartRequest& request, std::string* why) {
    if (request.inHostWindow && request.hostRoot) {
        *why = "there is no root window to draw on here; the saver cannot start";
        return START_FAILED;
    }
    // -window asks for an ordinary window, which only the X11 and Wayland
    // backends give; the full screen in its place would surprise.
    if (request.ownWindow) {
        *why = "-window: there is no saver in an ordinary window here; the saver cannot start";
        return START_FAILED;
    }
    // In a host's window (a preview) every saver the host starts runs.
    if (!request.inHostWindow) {
        bool other = false;
        if (!NativeClaimSaver(&other)) {
            *why = "cannot claim the session for the saver; the saver cannot start";
            return START_FAILED;
        }
        if (other) return START_OTHER_SAVER;
    }
    NativePicture picture{};
    if (!NativeCapture(request.inHostWindow ? request.hostWindow : 0, &picture, why)) {
        NativeReleaseSaver();
        return START_FAILED;
    }
    g_host = request.inHostWindow ? request.hostWindow : 0;
    StartChangeLog(&g_changes);
    g_screen = {reinterpret_cast<COLORREF*>(picture.pixels), picture.width, picture.height, &g_changes};
    return START_READY;
}

// The one backend on Windows.
bool Wanted(const StartRequest&) { return true; }

StartAnswer Start(const StartRequest& request, std::string* why) {
    InstallBackend(&g_win32Backend);
    SetDialogOwner(request.ownerWindow);
    if (!request.saverMode) {
        NativeUseCommonControls();
        return START_READY;
    }
    return StartSaver(request, why);
}

// The dialog of "/c" opens over the window a host named, or the foreground one.
bool OtherActiveWindow() { return true; }

}  // namespace

const PlatformBackend g_win32Backend = {
    .name = "win32",
    .userHelp = "the Windows desktop",
    .Wanted = Wanted,
    .Start = Start,
    .Stop = Stop,
    .Screen = Screen,
    .Present = Present,
    .ShowWindow = ShowWindow,
    .HideWindow = HideWindow,
    .WaitEvents = WaitEvents,
    .Now = Now,
    .CursorPos = CursorPos,
    .MoveCursor = MoveCursor,
    .ShowCursor = ShowCursor,
    .RunDialog = Win32RunDialog,
    .EndDialog = Win32EndDialog,
    .SendDlgItemMessage = Win32SendDlgItemMessage,
    .OtherActiveWindow = OtherActiveWindow,
};

void Win32Post(void* record, uint16_t message, uint16_t wParam, int32_t lParam) {
    PostMessage(static_cast<HWND>(record), message, wParam, lParam);
}
