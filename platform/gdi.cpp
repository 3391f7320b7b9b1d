// Every window of the saver covers the screen from its corner, so a window's
// context is the screen surface; releasing it shows what was written.
#include "platform/gdi.h"

#include <vector>

#include "platform/backend.h"

struct GdiObject {
    int stock;
};

namespace {

// The change log's storage, kept across a new picture of the same run.
std::vector<uint32_t> g_changeIndexes;

}  // namespace

void StartChangeLog(ChangeLog* log) {
    *log = {g_changeIndexes.data(), 0, static_cast<uint32_t>(g_changeIndexes.size()), false};
}

void ReserveChanges(HDC dc, uint32_t pixels) {
    ChangeLog* log = dc ? dc->changes : nullptr;
    if (!log || pixels <= log->capacity) return;
    g_changeIndexes.resize(pixels);  // keeps what was noted
    log->index = g_changeIndexes.data();
    log->capacity = pixels;
}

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
