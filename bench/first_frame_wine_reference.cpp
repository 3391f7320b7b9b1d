// The least a Windows saver must do before its frozen picture shows, timed
// by bench/first-frame under Wine as Wine's own start: copy the screen into a
// bitmap, show a topmost popup over it and paint the popup from the copy.
// A key or a click ends it.
//
// With --stay it shows nothing and stays until killed: a Windows program
// running, which keeps Wine's desktop process up between the starts timed.
#include <windows.h>

namespace {

HDC g_copy = nullptr;

LRESULT CALLBACK ReferenceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, client.right, client.bottom, g_copy, 0, 0, SRCCOPY);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_copy, r.left, r.top, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (lstrcmpA(commandLine, "--stay") == 0) {
        GetDesktopWindow();
        for (;;) Sleep(INFINITE);
    }
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    g_copy = CreateCompatibleDC(screen);
    SelectObject(g_copy, CreateCompatibleBitmap(screen, width, height));
    BitBlt(g_copy, 0, 0, width, height, screen, x, y, SRCCOPY);
    ReleaseDC(nullptr, screen);

    WNDCLASSW wc{};
    wc.lpfnWndProc = ReferenceProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"FirstFrameReference";
    if (!RegisterClassW(&wc)) return 1;
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"Reference",
                                  WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    SetForegroundWindow(window);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}
