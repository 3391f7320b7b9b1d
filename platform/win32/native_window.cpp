// The saver's window and its input, through the platform's own USER: a
// topmost popup over all monitors that takes the keyboard, the mouse and the
// activation, or in a preview a child filling the host's window that takes
// none.
// The window procedure turns what arrives into the messages the saver's own
// window procedure expects, posted to its record.
#include "platform/win32/native_internal.h"

namespace {

constexpr wchar_t kClassName[] = L"WindowsScreenSaverClass";
constexpr wchar_t kMutexName[] = L"Local\\ZellvaneScreenSaver";

HWND g_window = nullptr;
void* g_record = nullptr;
HWND g_host = nullptr;
bool g_closing = false;  // we destroy the window ourselves
bool g_cursorHidden = false;
int g_originX = 0, g_originY = 0;  // the virtual screen's corner
int g_width = 0, g_height = 0;
HANDLE g_mutex = nullptr;

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_record)
        Win32Post(g_record, static_cast<uint16_t>(message), static_cast<uint16_t>(wParam),
                  static_cast<int32_t>(lParam));
}

// The saver's input: keys, buttons (any, the wheel too), moves, and the
// activation going elsewhere. In a preview the host keeps all of it.
bool TranslateInput(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Post(message, wParam, lParam); return true;
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: Post(WM_MBUTTONDOWN, 0, lParam); return true;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) Post(WM_ACTIVATE, 0, 0);
        return false;
    case WM_ACTIVATEAPP:
        if (!wParam) Post(WM_ACTIVATEAPP, 0, 0);
        return false;
    case WM_SYSCOMMAND:
        // Another saver, or a close from the system menu: the saver's procedure decides.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_CLOSE) {
            Post(WM_SYSCOMMAND, wParam & 0xFFF0, 0);
            return true;
        }
        return false;
    default: return false;
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: NativePaint(window); return 0;
    case WM_ERASEBKGND: NativeErase(window, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETCURSOR:
        if (g_host) break;
        SetCursor(g_cursorHidden ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    case WM_CLOSE: Post(WM_CLOSE, 0, 0); return 0;
    case WM_DESTROY:
        // Destroyed by someone else: a preview's host window went, taking its children.
        if (!g_closing) Post(WM_CLOSE, 0, 0);
        if (window == g_window) g_window = nullptr;
        return 0;
    default:
        if (!g_host && TranslateInput(message, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterSaverClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(100));
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Wine shows no pixels that one process draws in a child of another
// process's window; there the preview is an owned popup over the host's
// client area instead.
bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

HWND CreatePreviewWindow(int width, int height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!UnderWine())
        return CreateWindowExW(0, kClassName, L"Zellvane", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, width, height,
                               g_host, nullptr, instance, nullptr);
    POINT corner{0, 0};
    ClientToScreen(g_host, &corner);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kClassName, L"Zellvane", WS_POPUP | WS_DISABLED,
                                  corner.x, corner.y, width, height, g_host, nullptr, instance, nullptr);
    if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

int Clip(int v, int size) { return v < 0 ? 0 : v >= size ? (size > 0 ? size - 1 : 0) : v; }

}  // namespace

HWND NativeWindow() { return g_window; }

bool NativeClaimSaver(bool* otherSaverRunning) {
    *otherSaverRunning = false;
    g_mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (!g_mutex) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        *otherSaverRunning = true;
        NativeReleaseSaver();
    }
    return true;
}

void NativeReleaseSaver() {
    if (g_mutex) CloseHandle(g_mutex);
    g_mutex = nullptr;
}

bool NativeShowWindow(void* record, uintptr_t host, int width, int height) {
    if (g_window || !RegisterSaverClass()) return false;
    g_record = record;
    g_host = reinterpret_cast<HWND>(host);
    g_closing = false;
    g_width = width;
    g_height = height;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (g_host) {
        g_originX = g_originY = 0;
        g_window = CreatePreviewWindow(width, height);
        return g_window != nullptr;
    }
    g_originX = GetSystemMetrics(SM_XVIRTUALSCREEN);
    g_originY = GetSystemMetrics(SM_YVIRTUALSCREEN);
    g_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"Zellvane", WS_POPUP, g_originX,
                               g_originY, width, height, nullptr, nullptr, instance, nullptr);
    if (!g_window) return false;
    ShowWindow(g_window, SW_SHOW);
    SetForegroundWindow(g_window);
    SetFocus(g_window);
    UpdateWindow(g_window);
    return true;
}

void NativeHideWindow() {
    if (g_cursorHidden) NativeShowCursor(true);
    if (g_window) {
        g_closing = true;
        DestroyWindow(g_window);
    }
    g_window = nullptr;
    g_record = nullptr;
    g_host = nullptr;
}

void NativeWaitEvents(int32_t timeoutMs) {
    // A preview whose host went without taking our child along.
    if (g_host && g_window && !IsWindow(g_host)) {
        Post(WM_CLOSE, 0, 0);
        return;
    }
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE))
        MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) break;
        DispatchMessageW(&m);
    }
}

uint32_t NativeNow() { return GetTickCount(); }

void NativeCursorPos(int* x, int* y) {
    POINT p{};
    if (!GetCursorPos(&p)) return;
    if (g_host && g_window) ScreenToClient(g_window, &p);
    *x = Clip(p.x - (g_host ? 0 : g_originX), g_width);
    *y = Clip(p.y - (g_host ? 0 : g_originY), g_height);
}

void NativeMoveCursor(int x, int y) {
    if (g_host) return;
    SetCursorPos(g_originX + Clip(x, g_width), g_originY + Clip(y, g_height));
}

// The system keeps a count of hides; ours is one at most.
void NativeShowCursor(bool visible) {
    if (g_host || g_cursorHidden == !visible) return;
    g_cursorHidden = !visible;
    ShowCursor(visible ? TRUE : FALSE);
    if (g_window) SetCursor(visible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}
