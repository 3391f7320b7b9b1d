// Icon 100: a monitor whose desktop drains into a black hole, scattering
// pixels. Drawn in the sixteen colours of the VGA palette, one letter each;
// the outer silver is the dialog face the icon sits on.
#include "resources/icon.h"

#include <array>
#include <cstddef>

#include "resources/module.h"

namespace {

// Both the width and the height of the art; kArt's row count, the loops in Pixels and the icon's
// entry all follow it.
constexpr int kSize = 32;

// clang-format off
constexpr const char* kArt[kSize] = {
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    ".kw..........................gk.",
    ".kw.gggggggggggggggggggggggg.gk.",
    ".kw.gttttttttttttttttttttttw.gk.",
    ".kw.gtnnnnnnnnttttttwttttttw.gk.",
    ".kw.gtwwwwwwwwtttttttttttmtw.gk.",
    ".kw.gtwwwwwwwwttttttttyttttw.gk.",
    ".kw.gtwwwwwwwyttnnnntttttttw.gk.",
    ".kw.gtwwwwwwwwtnkkkknttttttw.gk.",
    ".kw.gtttttttttnkkkkkkntrtttw.gk.",
    ".kw.gtttttwtttnkkkkkkntttttw.gk.",
    ".kw.gttlttttttnkkkkkkntttttw.gk.",
    ".kw.gtttttttctnkkkkkkntttytw.gk.",
    ".kw.gttttttttttnkkkknttttttw.gk.",
    ".kw.gtttttttttttnnnntmtttttw.gk.",
    ".kw.gttttmtttttltttttttttttw.gk.",
    ".kw.gtttttttttttttctttttrttw.gk.",
    ".kw.gttttttttttttttttttttttw.gk.",
    ".kw.gwwwwwwwwwwwwwwwwwwwwwww.gk.",
    ".kw..........................gk.",
    ".kw......................Gl..gk.",
    ".kwgggggggggggggggggggggggggggk.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "............kggggggk............",
    "............kkkkkkkk............",
    ".......kwwwwwwwwwwwwwwwwk.......",
    ".......kggggggggggggggggk.......",
    ".......kkkkkkkkkkkkkkkkkk.......",
    "................................",
    "................................",
};
// clang-format on

constexpr COLORREF VgaColor(char letter) {
    // Case matters here: 'g' is the grey while 'G' is the dark green, and 'm' and 'M' are likewise
    // two different colours.
    switch (letter) {
    case 'k': return RGB(0, 0, 0);
    case 'M': return RGB(128, 0, 0);
    case 'G': return RGB(0, 128, 0);
    case 'o': return RGB(128, 128, 0);
    case 'n': return RGB(0, 0, 128);
    case 'p': return RGB(128, 0, 128);
    case 't': return RGB(0, 128, 128);
    case '.': return RGB(192, 192, 192);
    case 'g': return RGB(128, 128, 128);
    case 'r': return RGB(255, 0, 0);
    case 'l': return RGB(0, 255, 0);
    case 'y': return RGB(255, 255, 0);
    case 'b': return RGB(0, 0, 255);
    case 'm': return RGB(255, 0, 255);
    case 'c': return RGB(0, 255, 255);
    case 'w': return RGB(255, 255, 255);
    // Not a palette colour: OnlyVgaColors looks for it, so a mistyped letter stops the build
    // instead of leaving a wrong pixel.
    default: return NO_COLOR;
    }
}

// Flattens the art row by row, so the letter in column 3 of row 2 lands at index 2 * 32 + 3 = 67.
// A row one letter short yields its terminating zero, which VgaColor turns into NO_COLOR; letters
// beyond the 32nd are not read.
constexpr std::array<COLORREF, kSize * kSize> Pixels() {
    std::array<COLORREF, kSize * kSize> pixels{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[static_cast<size_t>(y * kSize + x)] = VgaColor(kArt[y][x]);
    return pixels;
}

constexpr std::array<COLORREF, kSize* kSize> kPixels = Pixels();

// Checks the finished pixels rather than the letters, so the terminator of a short row is caught
// too. It needs NO_COLOR to differ from all the palette values above.
constexpr bool OnlyVgaColors() {
    for (COLORREF c : kPixels)
        if (c == NO_COLOR) return false;
    return true;
}
static_assert(OnlyVgaColors(), "every letter of the icon names a VGA colour");

}  // namespace

// The entry is given a pointer into kPixels, which has static storage and so stays valid for the
// whole run.
const IconResource g_zellvaneIcons[kZellvaneIconCount] = {
    {IDI_ZELLVANE, kSize, kSize, kPixels.data()},
};
