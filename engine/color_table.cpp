#include "engine/color_table.h"

#include "engine/random.h"
#include "platform/kernel.h"

ColorEntry* g_colorTable;
int16_t g_colorCount;

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kRgbMask = 0x00FFFFFF;

// When the heap cannot give the table its block, the table is this static
// pair instead: black and white, and already full. Callers then take their
// full-table paths, and the count (2) stays a valid divisor.
ColorEntry g_fallbackTable[2];
int16_t g_colorCapacity;

}  // namespace

uint16_t Brightness(COLORREF color) {
    return static_cast<uint16_t>((color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF));
}

void InitColorTable() {
    if (g_colorTable) return;
    g_colorTable = static_cast<ColorEntry*>(LocalAlloc(LMEM_FIXED, kColorTableSize * sizeof(ColorEntry)));
    g_colorCapacity = kColorTableSize;
    if (!g_colorTable) {
        g_colorTable = g_fallbackTable;
        g_colorCapacity = 2;
    }
    g_colorTable[0] = {kBlack, 0};
    g_colorTable[1] = {kWhite, Brightness(kWhite)};
    g_colorCount = 2;
}

// A scan: the table holds at most 256 colours.
int16_t FindColor(COLORREF color) {
    InitColorTable();
    for (int16_t i = 0; i < g_colorCount; ++i)
        if (((g_colorTable[i].color ^ color) & kRgbMask) == 0) return i;
    return -1;
}

int16_t AddColor(COLORREF color, int16_t sorted) {
    int16_t found = FindColor(color);
    if (found != -1) return found;
    if (g_colorCount >= g_colorCapacity) return -1;
    uint16_t b = Brightness(color);
    int16_t p = g_colorCount;
    if (sorted) {
        // The last entry always moves up; entry 0 (black, 0) stops the scan
        // at p = 1 at the latest.
        p = static_cast<int16_t>(g_colorCount - 1);
        while (p > 0) {
            g_colorTable[p + 1] = g_colorTable[p];
            if (g_colorTable[p - 1].brightness <= b) break;
            --p;
        }
    }
    g_colorTable[p] = {color, b};
    ++g_colorCount;
    return p;
}

COLORREF ColorAt(int16_t index) {
    InitColorTable();
    if (index < 0 || index >= g_colorCount) index = 0;
    return g_colorTable[index].color;
}

COLORREF RandomColor() { return ColorAt(static_cast<int16_t>(SaverRandom() % g_colorCount)); }

int16_t ColorCount() { return g_colorCount; }

void ResetColorTable() {
    if (g_colorTable && g_colorTable != g_fallbackTable) LocalFree(g_colorTable);
    g_colorTable = nullptr;
    g_colorCount = 0;
    g_colorCapacity = 0;
}
