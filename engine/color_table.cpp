#include "engine/color_table.h"

#include "engine/random.h"
#include "platform/kernel.h"

ColorEntry* g_colorTable = nullptr;
int16_t g_colorCount = 0;

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kRgbMask = 0x00FFFFFF;

// When the heap cannot give the table its block, the table is this static
// pair instead: black and white, and already full. Callers then take their
// full-table paths, and the count (2) stays a valid divisor.
ColorEntry g_fallbackTable[2];
int16_t g_colorCapacity = 0;

// An index from red, green and blue to the entry's position, so that a lookup
// is one or two probes, not a scan of up to 256 entries. Entries are unique in
// red, green and blue, so the entry it finds is the first and only one. Open
// addressing at a quarter load; a slot holds the position + 1, 0 when empty.
constexpr uint32_t kIndexSlots = 1024;
constexpr uint32_t kIndexShift = 22;  // 32 - log2(kIndexSlots)
int16_t g_colorIndex[kIndexSlots];

uint32_t FirstSlot(COLORREF rgb) { return (rgb * 0x9E3779B1u) >> kIndexShift; }
uint32_t NextSlot(uint32_t slot) { return (slot + 1) & (kIndexSlots - 1); }

void IndexColor(int16_t position) {
    uint32_t slot = FirstSlot(g_colorTable[position].color & kRgbMask);
    while (g_colorIndex[slot] != 0) slot = NextSlot(slot);
    g_colorIndex[slot] = static_cast<int16_t>(position + 1);
}

// After an ordered insertion has moved entries up.
void ReindexColors() {
    for (int16_t& slot : g_colorIndex) slot = 0;
    for (int16_t i = 0; i < g_colorCount; ++i) IndexColor(i);
}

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
    ReindexColors();
}

int16_t FindColor(COLORREF color) {
    InitColorTable();
    const COLORREF rgb = color & kRgbMask;
    for (uint32_t slot = FirstSlot(rgb); g_colorIndex[slot] != 0; slot = NextSlot(slot)) {
        int16_t i = static_cast<int16_t>(g_colorIndex[slot] - 1);
        if ((g_colorTable[i].color & kRgbMask) == rgb) return i;
    }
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
    if (p == g_colorCount - 1)
        IndexColor(p);
    else
        ReindexColors();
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
    for (int16_t& slot : g_colorIndex) slot = 0;
}
