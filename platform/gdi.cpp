// Every window of the saver covers the screen from its corner, so a window's
// context is the screen surface; releasing it shows what was written.
#include "platform/gdi.h"

#include "platform/backend.h"

struct GdiObject {
    int stock;
};

HDC GetDC(HWND) { return g_backend->Screen(); }

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    g_backend->Present(dc);
    return 1;
}

int GetDeviceCaps(HDC dc, int index) {
    switch (index) {
    case HORZRES: return dc->width;
    case VERTRES: return dc->height;
    default: return 0;
    }
}

HGDIOBJ GetStockObject(int object) {
    static GdiObject blackBrush{BLACK_BRUSH};
    return object == BLACK_BRUSH ? &blackBrush : nullptr;
}
