// Up to 256 colours for one animation frame by median cut: colours are
// counted at 5 bits a channel, the colour cube is split again and again
// through the median of its most crowded, widest box, and each box becomes
// one palette entry, the mean of the colours in it. Pixels then take the
// nearest entry after a small ordered (Bayer) dither, which hides the bands
// of smooth gradients and stays still where the picture does.
#pragma once
#include <gif_lib.h>

#include <cstdint>
#include <vector>

#include "platform/types.h"

constexpr int kGifPaletteSize = 256;

// Counts and sums per 5-bit colour cell, kept between frames to spare
// allocations.
struct ColorCells {
    std::vector<uint32_t> count, red, green, blue;
    std::vector<int16_t> nearest;  // nearest palette entry of each cell, -1 until asked
};

// Fills palette (unused entries black) and the entry of every pixel of a
// frame this wide.
void QuantizeFrame(const std::vector<COLORREF>& pixels, int32_t width, ColorCells* cells,
                   GifColorType palette[kGifPaletteSize], std::vector<GifByteType>* indexes);
