/*
 * Turns an icon resource into a square RGBA picture and fits that picture to a requested size.
 * IconPicture fills inward from the border to find the pixels that become transparent, and AtSize
 * then halves or enlarges the result and centres it. Every step writes into a fresh, fully
 * transparent Picture from Blank, so whatever it does not copy stays clear.
 */
#include "tools/icon/picture.h"

#include <algorithm>

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);

Picture Blank(int size) {
    return {size, std::vector<uint8_t>(4 * static_cast<size_t>(size) * static_cast<size_t>(size), 0)};
}

// Face pixels joined to the border through face pixels (four neighbours).
std::vector<bool> Background(const IconResource& icon) {
    int w = icon.width, h = icon.height;
    std::vector<bool> outside(static_cast<size_t>(w * h), false);
    std::vector<int> pending;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        int i = y * w + x;
        // A pixel is marked before it is pushed, so it enters the stack at most once and the fill
        // must end.
        if (outside[static_cast<size_t>(i)] || icon.pixels[i] != kFace) return;
        outside[static_cast<size_t>(i)] = true;
        pending.push_back(i);
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!pending.empty()) {
        int i = pending.back();
        pending.pop_back();
        int x = i % w, y = i / w;
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    return outside;
}

// Each pixel becomes a square of factor x factor.
Picture Enlarge(const Picture& from, int factor) {
    Picture p = Blank(from.size * factor);
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) std::copy_n(from.At(x / factor, y / factor), 4, p.At(x, y));
    return p;
}

// Each 2 x 2 block becomes its darkest drawn pixel, so that the one-pixel
// outlines stay; a block with nothing drawn stays clear.
Picture Halve(const Picture& from) {
    Picture p = Blank(from.size / 2);
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            const uint8_t* darkest = nullptr;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* px = from.At(2 * x + dx, 2 * y + dy);
                    // Clear pixels keep their face colour in the first three bytes, so alpha has
                    // to be tested before brightness. On a tie the first pixel found stays.
                    if (px[3] && (!darkest || px[0] + px[1] + px[2] < darkest[0] + darkest[1] + darkest[2]))
                        darkest = px;
                }
            if (darkest) std::copy_n(darkest, 4, p.At(x, y));
        }
    return p;
}

Picture Centred(const Picture& from, int size) {
    Picture p = Blank(size);
    // An odd remainder leaves the extra pixel at the right and bottom. The result must be at least
    // as large as the source, or the offset turns negative.
    int offset = (size - from.size) / 2;
    for (int y = 0; y < from.size; ++y)
        for (int x = 0; x < from.size; ++x) std::copy_n(from.At(x, y), 4, p.At(x + offset, y + offset));
    return p;
}

}  // namespace

Picture IconPicture(const IconResource& icon) {
    std::vector<bool> outside = Background(icon);
    // The picture's side is the icon's width, so the icon has to be square.
    Picture p = Blank(icon.width);
    for (int i = 0; i < icon.width * icon.height; ++i) {
        COLORREF c = icon.pixels[i];
        uint8_t* px = p.At(i % icon.width, i / icon.width);
        px[0] = GetRValue(c), px[1] = GetGValue(c), px[2] = GetBValue(c);
        px[3] = outside[static_cast<size_t>(i)] ? 0 : 255;
    }
    return p;
}

Picture AtSize(const Picture& icon, int size) {
    // A 32-pixel icon asked for at 24 is halved to 16 and gets a margin of 4. The size must not be
    // below half the icon's.
    if (size < icon.size) return Centred(Halve(icon), size);
    // A 32-pixel icon at 48 keeps factor 1 with a margin of 8; at 256 it takes factor 8 and no
    // margin.
    return Centred(Enlarge(icon, size / icon.size), size);
}
