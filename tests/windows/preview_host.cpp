// A stand-in for Screen Saver Settings: a window of its own with a grey
// client area of 320 x 240 at (100, 100) on the screen, whose handle it writes
// to the file named first. It destroys the window when the file named second
// appears, and ends.
#include <windows.h>

#include <cstdio>

namespace {

const char* g_stopFile;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (GetFileAttributesA(g_stopFile) != INVALID_FILE_ATTRIBUTES) DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    g_stopFile = argv[2];
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"PreviewHost";
    RegisterClassW(&wc);
    RECT r{100, 100, 420, 340};
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    AdjustWindowRect(&r, style, FALSE);
    HWND window = CreateWindowExW(0, L"PreviewHost", L"Preview host", style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    UpdateWindow(window);
    SetTimer(window, 1, 50, nullptr);
    char temp[MAX_PATH + 8];
    std::snprintf(temp, sizeof temp, "%s.new", argv[1]);
    FILE* f = std::fopen(temp, "w");
    if (!f) return 1;
    std::fprintf(f, "%lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    std::fclose(f);
    MoveFileExA(temp, argv[1], MOVEFILE_REPLACE_EXISTING);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}
