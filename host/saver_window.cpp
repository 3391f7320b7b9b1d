// The full-screen saver window: topmost, borderless, no cursor, black class
// brush that is never used because the window is never erased.
#include "host/host_state.h"
#include "host/saver_host.h"
#include "host/saver_proc.h"
#include "platform/platform.h"
#include "resources/module.h"

namespace {
constexpr LPCSTR kSaverClassName = "WindowsScreenSaverClass";
}

bool CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance) {
    if (previousInstance) return false;  // only the first instance runs the saver
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_ZELLVANE));
    wc.hCursor = nullptr;
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kSaverClassName;
    if (!RegisterClass(&wc)) return false;
    g_saverWindow =
        CreateWindowEx(WS_EX_TOPMOST, kSaverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    return g_saverWindow != nullptr;
}
