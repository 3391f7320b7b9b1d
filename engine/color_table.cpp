#include "engine/color_table.h"

#include <utility>

#include "platform/kernel.h"

ColorEntry* g_colorTable;
int16_t g_colorCount;
int16_t g_colorCapacity;
ColorSlot g_colorIndex[2][kColorIndexSlots];
uint32_t g_colorHash[2];
bool g_colorIndexScan;

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kRgbMask = 0x00FFFFFF;

// When the heap cannot give the table its block, the table is this static
// pair instead: black and white, and already full. Callers then take their
// full-table paths, and the count (2) stays a valid divisor.
ColorEntry g_fallbackTable[2];

// Odd multipliers for the two tables; a build that cannot place every colour
// moves on to the next pair. The scan is the last resort.
constexpr uint32_t kHashPairs[][2] = {
    {0x9E3779B1u, 0x85EBCA77u}, {0xC2B2AE3Du, 0x27D4EB2Fu}, {0x165667B1u, 0xD3A2646Du},
    {0xFD7046C5u, 0xB55A4F09u}, {0x7FEB352Du, 0x846CA68Bu}, {0x2C1B3C6Du, 0x297A2D39u},
};
constexpr int kHashPairCount = sizeof(kHashPairs) / sizeof(kHashPairs[0]);
constexpr int kMaxMoves = 64;
int g_hashPair;

// Puts the entry in one of its two slots, moving the one there to its other
// slot, and so on; false when that goes round too long.
bool PlaceColor(int16_t position) {
    ColorSlot moving = {(g_colorTable[position].color & kRgbMask) | kColorKeyUsed, position};
    int table = 0;
    for (int move = 0; move < kMaxMoves; ++move) {
        ColorSlot& slot = g_colorIndex[table][ColorSlotOf(table, moving.key & kRgbMask)];
        std::swap(slot, moving);
        if (moving.key == 0) return true;
        table ^= 1;
    }
    return false;
}

void ClearIndex() {
    for (auto& table : g_colorIndex)
        for (ColorSlot& slot : table) slot = {0, -1};
}

void UseHashPair(int pair) {
    g_hashPair = pair;
    g_colorHash[0] = kHashPairs[pair][0];
    g_colorHash[1] = kHashPairs[pair][1];
    g_colorIndexScan = false;
}

// Builds the index afresh: after an ordered insertion has moved entries up,
// or when a colour could not be placed.
void ReindexColors() {
    for (int pair = g_hashPair; pair < kHashPairCount; ++pair) {
        UseHashPair(pair);
        ClearIndex();
        bool placed = true;
        for (int16_t i = 0; i < g_colorCount && placed; ++i) placed = PlaceColor(i);
        if (placed) return;
    }
    g_colorIndexScan = true;
}

void IndexColor(int16_t position) {
    if (!g_colorIndexScan && !PlaceColor(position)) ReindexColors();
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

int16_t ScanColor(COLORREF color) {
    for (int16_t i = 0; i < g_colorCount; ++i)
        if (((g_colorTable[i].color ^ color) & kRgbMask) == 0) return i;
    return -1;
}

// A colour not yet in a table with room for it.
int16_t InsertColor(COLORREF color, int16_t sorted) {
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

void ResetColorTable() {
    if (g_colorTable && g_colorTable != g_fallbackTable) LocalFree(g_colorTable);
    g_colorTable = nullptr;
    g_colorCount = 0;
    g_colorCapacity = 0;
    UseHashPair(0);
    ClearIndex();
}
