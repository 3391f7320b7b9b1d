// Default handling of the saver window: hide the cursor, and close on the
// first key, button, or mouse move of more than three pixels.
#include <cstdlib>

#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/platform.h"

namespace {

constexpr int kMouseTolerance = 3;

// The reference is where the cursor was at the first move; it never follows.
LRESULT ApplyMouseRule(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT p;
    GetCursorPos(&p);
    if (!g_mouseReferenceSet) {
        g_mouseReference = p;
        g_mouseReferenceSet = true;
        return DefWindowProc(window, message, wParam, lParam);
    }
    int distance = std::abs(p.x - g_mouseReference.x) + std::abs(p.y - g_mouseReference.y);
    if (distance > kMouseTolerance) return RequestSaverClose(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// Leaves the cursor one pixel up and right of the click (left in the
// bottom-right corner, where it cannot move right or down).
void NudgeCursor() {
    POINT a, b;
    GetCursorPos(&a);
    a.x = static_cast<int16_t>(a.x + 1);
    a.y = static_cast<int16_t>(a.y + 1);
    SetCursorPos(a.x, a.y);
    GetCursorPos(&b);
    if (b.x != a.x && b.y != a.y) a.x = static_cast<int16_t>(a.x - 2);
    a.y = static_cast<int16_t>(a.y - 2);
    SetCursorPos(a.x, a.y);
}

}  // namespace

LRESULT RequestSaverClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_closing) return 0;
    g_closing = true;
    PostMessage(window, WM_CLOSE, 0, 0);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0) return ApplyMouseRule(window, message, wParam, lParam);
        break;
    case WM_SETCURSOR: SetCursor(nullptr); break;
    case WM_NCACTIVATE:
        if (wParam == 0 && !g_closing) return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return RequestSaverClose(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
        break;
    case WM_MOUSEMOVE: return ApplyMouseRule(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: NudgeCursor(); return RequestSaverClose(window, message, wParam, lParam);
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
