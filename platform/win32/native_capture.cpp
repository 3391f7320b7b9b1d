// The picture: the screen captured once into a 32-bit DIB section in the
// screen's own layout (blue in the low byte), which the system copies from
// the screen and to the window as it is, so the window shows it at once.
// After the window shows, red and blue change places in that memory, and a
// second section over the same memory, whose colour masks put red in the
// low byte, takes its place: its pixels are the saver's COLORREFs, which the
// effects read and write in place. After a tick only the rectangles the
// backend names are copied to the window.
#include "platform/win32/native_internal.h"

namespace {

HDC g_memory = nullptr;
HANDLE g_memoryFile = nullptr;  // the pixels both sections show
HBITMAP g_captured = nullptr;  // its view of the pixels is the one the effects use
HBITMAP g_bitmap = nullptr;
bool g_finished = false;
HGDIOBJ g_previous = nullptr;
NativePicture g_picture{};

// A BITMAPINFO with its three colour masks.
struct MaskedInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

HBITMAP MakeSection(HDC screen, int width, int height, bool saverOrder, void** bits) {
    MaskedInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_RGB;
    if (saverOrder) {
        info.header.biCompression = BI_BITFIELDS;
        info.masks[0] = 0x000000FF;  // red
        info.masks[1] = 0x0000FF00;  // green
        info.masks[2] = 0x00FF0000;  // blue
    }
    return CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, g_memoryFile, 0);
}

bool MakeSections(HDC screen, int width, int height) {
    uint64_t size = uint64_t{4} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    g_memoryFile = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                      static_cast<DWORD>(size), nullptr);
    if (!g_memoryFile) return false;
    void* bits = nullptr;
    void* unused = nullptr;
    g_captured = MakeSection(screen, width, height, false, &bits);
    g_bitmap = MakeSection(screen, width, height, true, &unused);
    if (!g_captured || !g_bitmap) return false;
    g_memory = CreateCompatibleDC(screen);
    if (!g_memory) return false;
    g_previous = SelectObject(g_memory, g_captured);
    g_picture = {static_cast<uint32_t*>(bits), width, height};
    return true;
}

}  // namespace

bool NativeCapture(uintptr_t host, NativePicture* picture, std::string* why) {
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    int targetWidth = width, targetHeight = height;
    if (host) {
        RECT client{};
        if (!IsWindow(reinterpret_cast<HWND>(host)) || !GetClientRect(reinterpret_cast<HWND>(host), &client)) {
            *why = "there is no window " + std::to_string(host) + "; the saver cannot start";
            return false;
        }
        targetWidth = client.right;
        targetHeight = client.bottom;
    }
    if (targetWidth <= 0 || targetHeight <= 0 || targetWidth > 32767 || targetHeight > 32767) {
        *why = "the screen is " + std::to_string(targetWidth) + "x" + std::to_string(targetHeight) +
               " pixels, outside the 1 to 32767 a side that the saver's 16-bit coordinates reach; "
               "the saver cannot start";
        return false;
    }
    HDC screen = GetDC(nullptr);
    bool ok = screen && MakeSections(screen, targetWidth, targetHeight);
    if (ok && host) {
        SetStretchBltMode(g_memory, HALFTONE);
        SetBrushOrgEx(g_memory, 0, 0, nullptr);
        ok = StretchBlt(g_memory, 0, 0, targetWidth, targetHeight, screen, x, y, width, height, SRCCOPY);
    } else if (ok) {
        ok = BitBlt(g_memory, 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT);
    }
    if (screen) ReleaseDC(nullptr, screen);
    if (!ok) {
        NativeFreePicture();
        *why = "cannot read the picture of the screen; the saver cannot start";
        return false;
    }
    GdiFlush();
    *picture = g_picture;
    return true;
}

void NativeFinishPicture() {
    if (!g_captured || g_finished) return;
    // Red and blue change places; the byte above them, the COLORREF's flags, is 0.
    size_t count = static_cast<size_t>(g_picture.width) * static_cast<size_t>(g_picture.height);
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = g_picture.pixels[i];
        g_picture.pixels[i] = (v & 0x0000FF00) | (v & 0x000000FF) << 16 | (v & 0x00FF0000) >> 16;
    }
    SelectObject(g_memory, g_bitmap);
    g_finished = true;
}

void NativeFreePicture() {
    if (g_memory) {
        SelectObject(g_memory, g_previous);
        DeleteDC(g_memory);
    }
    if (g_captured) DeleteObject(g_captured);
    if (g_bitmap) DeleteObject(g_bitmap);
    if (g_memoryFile) CloseHandle(g_memoryFile);
    g_memory = nullptr;
    g_memoryFile = nullptr;
    g_captured = nullptr;
    g_bitmap = nullptr;
    g_finished = false;
    g_previous = nullptr;
    g_picture = {};
}

void NativePresent(const int32_t* rects, size_t count) {
    HWND window = NativeWindow();
    if (!window || !g_memory || count == 0) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    for (size_t i = 0; i < count; ++i) {
        const int32_t* r = rects + 4 * i;
        BitBlt(dc, r[0], r[1], r[2], r[3], g_memory, r[0], r[1], SRCCOPY);
    }
    ReleaseDC(window, dc);
}

// The window's exposed part, from the picture.
void NativePaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc && g_memory) {
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_memory, r.left, r.top, SRCCOPY);
    }
    EndPaint(window, &paint);
}

void NativeErase(HWND window, HDC dc) {
    RECT client{};
    if (!dc || !g_memory || !GetClientRect(window, &client)) return;
    BitBlt(dc, 0, 0, client.right, client.bottom, g_memory, 0, 0, SRCCOPY);
}
