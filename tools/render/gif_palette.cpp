/*
 * Reduces one frame to a palette and one palette index per pixel. QuantizeFrame first fills the
 * per-cell counts and sums in ColorCells, then splits boxes of cells until the palette is full or
 * no box can be divided, and averages each box into an entry. Only then are pixels dithered and
 * matched, with the answer for each cell cached in ColorCells. The tables describe a single frame
 * and are reset at the start of every call.
 */
#include "tools/render/gif_palette.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kLevels = 32;  // per channel
constexpr size_t kCells = kLevels * kLevels * kLevels;

struct Box {
    int lo[3], hi[3];  // red, green, blue cell ranges, inclusive
    uint32_t count;
};

// Red takes the highest five bits of the index, then green, then blue; NearestEntry takes the
// index apart with matching shifts.
size_t Cell(int r, int g, int b) { return static_cast<size_t>((r * kLevels + g) * kLevels + b); }

size_t CellOf(COLORREF c) { return Cell(GetRValue(c) >> 3, GetGValue(c) >> 3, GetBValue(c) >> 3); }

// Calls visit(cell, r, g, b) for every cell in the box.
template <typename Visit>
void ForEachCell(const Box& box, Visit visit) {
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) visit(Cell(r, g, b), r, g, b);
}

// Narrows the box to the cells that hold colours and counts them.
void Tighten(Box* box, const ColorCells& cells) {
    // The limits start inside out, so the first occupied cell sets both ends on every axis.
    Box tight{{kLevels, kLevels, kLevels}, {-1, -1, -1}, 0};
    ForEachCell(*box, [&](size_t cell, int r, int g, int b) {
        if (!cells.count[cell]) return;
        int at[3] = {r, g, b};
        for (int axis = 0; axis < 3; ++axis) {
            tight.lo[axis] = std::min(tight.lo[axis], at[axis]);
            tight.hi[axis] = std::max(tight.hi[axis], at[axis]);
        }
        tight.count += cells.count[cell];
    });
    *box = tight;
}

int LongestAxis(const Box& box) {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (box.hi[a] - box.lo[a] > box.hi[axis] - box.lo[axis]) axis = a;
    return axis;
}

// The box to split next: many pixels over a wide range; -1 when every box is one cell.
int BoxToSplit(const std::vector<Box>& boxes) {
    int best = -1;
    uint64_t bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        int axis = LongestAxis(box);
        // A box of one cell has width 0 and scores 0, so it can never be chosen. The product is
        // 64-bit because a large count times the width may not fit in 32.
        uint64_t score = uint64_t{box.count} * static_cast<uint64_t>(box.hi[axis] - box.lo[axis]);
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Cuts the box through the median of its longest side; the upper part goes to *upper.
void Split(Box* box, Box* upper, const ColorCells& cells) {
    int axis = LongestAxis(*box);
    uint32_t along[kLevels] = {};
    ForEachCell(*box, [&](size_t cell, int r, int g, int b) {
        int at[3] = {r, g, b};
        along[at[axis]] += cells.count[cell];
    });
    // Slices are added to the lower part until it holds half the pixels. Counts of 2, 3 and 5
    // along the axis cut after the second slice, 5 against 5. The cut stays below the upper end,
    // and a tightened box has pixels in both end slices, so neither part is ever empty.
    int cut = box->lo[axis];
    uint32_t below = along[cut];
    while (cut + 1 < box->hi[axis] && below * 2 < box->count) below += along[++cut];
    *upper = *box;
    box->hi[axis] = cut;
    upper->lo[axis] = cut + 1;
    // Both parts need new limits and counts, because BoxToSplit and MeanColor rely on them.
    Tighten(box, cells);
    Tighten(upper, cells);
}

// Averages the exact channel sums, not the cell positions, so the entry keeps full 8-bit
// precision. The box must hold at least one pixel, as its count is the divisor.
GifColorType MeanColor(const Box& box, const ColorCells& cells) {
    uint64_t sum[3] = {};
    ForEachCell(box, [&](size_t cell, int, int, int) {
        sum[0] += cells.red[cell];
        sum[1] += cells.green[cell];
        sum[2] += cells.blue[cell];
    });
    auto mean = [&](uint64_t s) { return static_cast<GifByteType>((s + box.count / 2) / box.count); };
    return {mean(sum[0]), mean(sum[1]), mean(sum[2])};
}

// The palette entry closest to the middle of a cell, found once per cell.
GifByteType NearestEntry(size_t cell, ColorCells* cells, const GifColorType* palette, size_t entries) {
    // A reference, so storing the result below also fills the cache for later pixels of this cell.
    int16_t& known = cells->nearest[cell];
    if (known >= 0) return static_cast<GifByteType>(known);
    int at[3] = {static_cast<int>(cell >> 10), static_cast<int>(cell >> 5 & 31), static_cast<int>(cell & 31)};
    // The middle of an eight-value cell: cell 0 stands for 4 and cell 31 for 252.
    for (int& v : at) v = v * 8 + 4;
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < entries; ++i) {
        int dr = palette[i].Red - at[0], dg = palette[i].Green - at[1], db = palette[i].Blue - at[2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    known = static_cast<int16_t>(best);
    return static_cast<GifByteType>(best);
}

// A 4x4 Bayer matrix: offsets of -8 .. +7, one cell's width.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

COLORREF Dithered(COLORREF c, size_t x, size_t y) {
    // The offset depends only on the position, so an unchanged pixel gets the same shift in every
    // frame. All three channels move together, which keeps the dither from tinting greys.
    int offset = kBayer[y & 3][x & 3] - 8;
    auto move = [&](BYTE v) { return static_cast<BYTE>(std::clamp(v + offset, 0, 255)); };
    return RGB(move(GetRValue(c)), move(GetGValue(c)), move(GetBValue(c)));
}

}  // namespace

void QuantizeFrame(const std::vector<COLORREF>& pixels, int32_t width, ColorCells* cells,
                   GifColorType palette[kGifPaletteSize], std::vector<GifByteType>* indexes) {
    for (auto* v : {&cells->count, &cells->red, &cells->green, &cells->blue}) v->assign(kCells, 0);
    // Cached entries refer to the previous frame's palette and have to be forgotten.
    cells->nearest.assign(kCells, -1);
    // Colours are counted before dithering, so the palette is made of the frame's real colours.
    for (COLORREF c : pixels) {
        size_t cell = CellOf(c);
        cells->count[cell] += 1;
        cells->red[cell] += GetRValue(c);
        cells->green[cell] += GetGValue(c);
        cells->blue[cell] += GetBValue(c);
    }
    std::fill(palette, palette + kGifPaletteSize, GifColorType{0, 0, 0});
    // Leaves an all-black palette and does not touch the indexes; going on would divide by a count
    // of zero in MeanColor.
    if (pixels.empty()) return;
    std::vector<Box> boxes{Box{{0, 0, 0}, {kLevels - 1, kLevels - 1, kLevels - 1}, 0}};
    Tighten(&boxes[0], *cells);
    while (boxes.size() < kGifPaletteSize) {
        int next = BoxToSplit(boxes);
        if (next < 0) break;
        Box upper{};
        Split(&boxes[static_cast<size_t>(next)], &upper, *cells);
        boxes.push_back(upper);
    }
    // The position of a box in the list is its palette index.
    for (size_t i = 0; i < boxes.size(); ++i) palette[i] = MeanColor(boxes[i], *cells);
    indexes->resize(pixels.size());
    auto w = static_cast<size_t>(width);
    // Dithering can move a pixel into a cell that held no colours and so belongs to no box, which
    // is why the nearest entry is searched for.
    for (size_t i = 0; i < pixels.size(); ++i)
        (*indexes)[i] = NearestEntry(CellOf(Dithered(pixels[i], i % w, i / w)), cells, palette, boxes.size());
}
