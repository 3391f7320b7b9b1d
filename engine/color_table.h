// The colours met on screen, at most 256, each with its brightness. The
// table appears on first use holding black and white and only grows.
#pragma once
#include <cstdint>

#include "engine/random.h"
#include "platform/types.h"

struct ColorEntry {
    COLORREF color;       // as it was added, flags byte included
    uint16_t brightness;  // red + green + blue, 0 .. 765
};

constexpr int16_t kColorTableSize = 256;

extern ColorEntry* g_colorTable;  // null until first use
extern int16_t g_colorCount;
extern int16_t g_colorCapacity;   // 256, or 2 when the heap had no room

// An index from red, green and blue to the entry's position, so that a lookup
// never scans the table: two tables of slots, each colour in one of its two
// candidate slots (cuckoo hashing, at a quarter load). A slot's key is the
// colour's red, green and blue with kColorKeyUsed set, 0 when empty. Entries
// are unique in red, green and blue, so the slot found is the first and only
// match. A lookup reads both candidates and picks the match without a branch:
// the screen's colours come in random order, so a branch on found or not
// found would be mispredicted half the time.
struct ColorSlot {
    uint32_t key;
    int16_t position;
};
constexpr uint32_t kColorIndexSlots = 512;  // per table
constexpr uint32_t kColorKeyUsed = 0x01000000;
extern ColorSlot g_colorIndex[2][kColorIndexSlots];
extern uint32_t g_colorHash[2];  // the multipliers of the two tables
// Set when no multipliers could place every colour: lookups then scan.
extern bool g_colorIndexScan;

inline uint32_t ColorSlotOf(int table, COLORREF rgb) { return (rgb * g_colorHash[table]) >> 23; }

uint16_t Brightness(COLORREF color);
void InitColorTable();

int16_t ScanColor(COLORREF color);

// Index of the first entry with the same red, green and blue, or -1.
inline int16_t FindColor(COLORREF color) {
    if (!g_colorTable) InitColorTable();
    if (g_colorIndexScan) return ScanColor(color);
    const COLORREF rgb = color & 0x00FFFFFF;
    const uint32_t key = rgb | kColorKeyUsed;
    const ColorSlot& first = g_colorIndex[0][ColorSlotOf(0, rgb)];
    const ColorSlot& second = g_colorIndex[1][ColorSlotOf(1, rgb)];
    int16_t found = first.key == key ? first.position : -1;
    return second.key == key ? second.position : found;
}

int16_t InsertColor(COLORREF color, int16_t sorted);

// Index of the colour, recorded if new; -1 when it is new and the table is
// full. A nonzero sorted inserts it in brightness order, else it is appended.
inline int16_t AddColor(COLORREF color, int16_t sorted) {
    int16_t found = FindColor(color);
    // Tested first, as a full table is the steady state and this branch then
    // always goes the same way, whether the colour was found or not.
    if (g_colorCount >= g_colorCapacity) return found;
    if (found != -1) return found;
    return InsertColor(color, sorted);
}

// The colour at index; an index out of range gives entry 0, black.
inline COLORREF ColorAt(int16_t index) {
    if (!g_colorTable) InitColorTable();
    if (index < 0 || index >= g_colorCount) index = 0;
    return g_colorTable[index].color;
}

// A random recorded colour: one SaverRandom() draw. The table must exist.
// The remainder is always a valid index, so ColorAt's range test is not needed.
inline COLORREF RandomColor() { return g_colorTable[SaverRandom() % g_colorCount].color; }

inline int16_t ColorCount() { return g_colorCount; }
void ResetColorTable();
