// The colours met on screen, at most 256, each with its brightness. The
// table appears on first use holding black and white and only grows.
#pragma once
#include <cstdint>

#include "platform/types.h"

struct ColorEntry {
    COLORREF color;       // as it was added, flags byte included
    uint16_t brightness;  // red + green + blue, 0 .. 765
};

constexpr int16_t kColorTableSize = 256;

extern ColorEntry* g_colorTable;  // null until first use
extern int16_t g_colorCount;

uint16_t Brightness(COLORREF color);
void InitColorTable();
// Index of the first entry with the same red, green and blue, or -1.
int16_t FindColor(COLORREF color);
// Index of the colour, recorded if new; -1 when it is new and the table is
// full. A nonzero sorted inserts it in brightness order, else it is appended.
int16_t AddColor(COLORREF color, int16_t sorted);
// The colour at index; an index out of range gives entry 0, black.
COLORREF ColorAt(int16_t index);
// A random recorded colour: one SaverRandom() draw. The table must exist.
COLORREF RandomColor();
int16_t ColorCount();
void ResetColorTable();
