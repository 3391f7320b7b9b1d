// The picture: the screen captured once into a 32-bit DIB section, whose
// colour masks put red in the low byte so that its pixels are the saver's
// COLORREFs; the effects read and write it in place. After a tick only the
// rectangles the backend names are copied to the window.
#include "platform/win32/native_internal.h"

namespace {

HDC g_memory = nullptr;
HBITMAP g_bitmap = nullptr;
HGDIOBJ g_previous = nullptr;
NativePicture g_picture{};

// A BITMAPINFO with its three colour masks.
struct MaskedInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

bool MakeSection(HDC screen, int width, int height) {
    MaskedInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0x000000FF;  // red
    info.masks[1] = 0x0000FF00;  // green
    info.masks[2] = 0x00FF0000;  // blue
    void* bits = nullptr;
    g_bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!g_bitmap) return false;
    g_memory = CreateCompatibleDC(screen);
    if (!g_memory) return false;
    g_previous = SelectObject(g_memory, g_bitmap);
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
    bool ok = screen && MakeSection(screen, targetWidth, targetHeight);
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
    // The byte outside the masks is the COLORREF's flags, always 0.
    size_t count = static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight);
    for (size_t i = 0; i < count; ++i) g_picture.pixels[i] &= 0x00FFFFFF;
    *picture = g_picture;
    return true;
}

void NativeFreePicture() {
    if (g_memory) {
        SelectObject(g_memory, g_previous);
        DeleteDC(g_memory);
    }
    if (g_bitmap) DeleteObject(g_bitmap);
    g_memory = nullptr;
    g_bitmap = nullptr;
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
