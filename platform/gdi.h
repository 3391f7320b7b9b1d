// Device contexts and the few drawing calls the saver uses. Pixels are read
// and written in surface.h, inline, since effects make hundreds per tick.
#pragma once
#include "platform/surface.h"
#include "platform/types.h"

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
int GetDeviceCaps(HDC dc, int index);

constexpr int BLACK_BRUSH = 4;
HGDIOBJ GetStockObject(int object);

// The most pixels the saver writes to the surface between two ReleaseDC:
// the display keeps account of that many, and shows the whole picture when
// more come.
void ReserveChanges(HDC dc, uint32_t pixels);
