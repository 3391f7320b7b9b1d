// Pixels of the display's TrueColor visual and the saver's 0x00BBGGRR
// colours, both ways, by the visual's channel masks. Channels narrower than 8
// bits are widened by repeating their high bits, so full scale stays full.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>

namespace {

struct Channel {
    unsigned long mask;
    int shift;
    int bits;
};

Channel g_red{}, g_green{}, g_blue{};
bool g_eightBitChannels = false;

Channel ChannelOf(unsigned long mask) {
    if (!mask) return {0, 0, 0};
    return {mask, std::countr_zero(mask), std::popcount(mask)};
}

unsigned Rescale(unsigned long value, int from, int to) {
    if (from <= 0) return 0;
    unsigned long wide = value;
    int bits = from;
    while (bits < to) {
        wide = (wide << from) | value;
        bits += from;
    }
    return static_cast<unsigned>(wide >> (bits - to));
}

BYTE ChannelByte(unsigned long pixel, const Channel& c) {
    return static_cast<BYTE>(Rescale((pixel & c.mask) >> c.shift, c.bits, 8));
}

unsigned long ChannelPixel(BYTE value, const Channel& c) {
    return (static_cast<unsigned long>(Rescale(value, 8, c.bits)) << c.shift) & c.mask;
}

bool SwapNeeded(const XImage* image) {
    bool imageLittle = image->byte_order == LSBFirst;
    return imageLittle != (std::endian::native == std::endian::little);
}

}  // namespace

void SetPixelFormat(const Visual* visual) {
    g_red = ChannelOf(visual->red_mask);
    g_green = ChannelOf(visual->green_mask);
    g_blue = ChannelOf(visual->blue_mask);
    g_eightBitChannels = g_red.bits == 8 && g_green.bits == 8 && g_blue.bits == 8;
}

COLORREF ColorFromPixel(unsigned long pixel) {
    if (g_eightBitChannels)
        return static_cast<COLORREF>(((pixel >> g_red.shift) & 0xFF) | (((pixel >> g_green.shift) & 0xFF) << 8) |
                                     (((pixel >> g_blue.shift) & 0xFF) << 16));
    return RGB(ChannelByte(pixel, g_red), ChannelByte(pixel, g_green), ChannelByte(pixel, g_blue));
}

unsigned long PixelFromColor(COLORREF color) {
    if (g_eightBitChannels)
        return (static_cast<unsigned long>(GetRValue(color)) << g_red.shift) |
               (static_cast<unsigned long>(GetGValue(color)) << g_green.shift) |
               (static_cast<unsigned long>(GetBValue(color)) << g_blue.shift);
    return ChannelPixel(GetRValue(color), g_red) | ChannelPixel(GetGValue(color), g_green) |
           ChannelPixel(GetBValue(color), g_blue);
}

namespace {

// The common case, 8 bits a channel and no byte swap, as one loop over plain
// words that the compiler turns into vector code: the whole screen's
// picture is converted at start, before the saver's window can show.
void ColorsFromPixels(const uint32_t* from, COLORREF* to, size_t count) {
    const int r = g_red.shift, g = g_green.shift, b = g_blue.shift;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = from[i];
        to[i] = ((v >> r) & 0xFF) | (((v >> g) & 0xFF) << 8) | (((v >> b) & 0xFF) << 16);
    }
}

// The same in place, where the compiler need not fear an overlap.
void ColorsFromPixelsInPlace(uint32_t* words, size_t count) {
    const int r = g_red.shift, g = g_green.shift, b = g_blue.shift;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = words[i];
        words[i] = ((v >> r) & 0xFF) | (((v >> g) & 0xFF) << 8) | (((v >> b) & 0xFF) << 16);
    }
}

void PixelsFromColors(const COLORREF* from, uint32_t* to, size_t count) {
    const int r = g_red.shift, g = g_green.shift, b = g_blue.shift;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = from[i];
        to[i] = ((c & 0xFF) << r) | (((c >> 8) & 0xFF) << g) | (((c >> 16) & 0xFF) << b);
    }
}

}  // namespace

// Rows of an image as colours, width after width. Works in place when out is
// the image's own 32-bit data: each pixel is read before it is written.
void ReadImageRows(const XImage* image, int rows, COLORREF* out) {
    size_t width = static_cast<size_t>(image->width);
    bool plain = image->bits_per_pixel == 32 && g_eightBitChannels && !SwapNeeded(image) &&
                 reinterpret_cast<uintptr_t>(image->data) % alignof(uint32_t) == 0 &&
                 image->bytes_per_line == 4 * image->width;
    if (plain) {
        auto* words = reinterpret_cast<uint32_t*>(image->data);
        size_t count = width * static_cast<size_t>(rows);
        if (reinterpret_cast<void*>(words) == out)
            ColorsFromPixelsInPlace(words, count);
        else
            ColorsFromPixels(words, out, count);
        return;
    }
    if (image->bits_per_pixel == 32) {
        bool swap = SwapNeeded(image);
        for (int y = 0; y < rows; ++y) {
            const char* row = image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
            COLORREF* dst = out + static_cast<size_t>(y) * width;
            for (size_t x = 0; x < width; ++x) {
                uint32_t value;
                std::memcpy(&value, row + 4 * x, sizeof value);
                dst[x] = ColorFromPixel(swap ? __builtin_bswap32(value) : value);
            }
        }
        return;
    }
    auto* readable = const_cast<XImage*>(image);  // XGetPixel takes no const image
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image->width; ++x)
            out[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = ColorFromPixel(XGetPixel(readable, x, y));
}

// Our images are made in the host's byte order; Xlib reorders them for the
// server when it must.
void WriteImageRow(XImage* image, int row, const COLORREF* colors, int count) {
    char* start = image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
    if (image->bits_per_pixel == 32 && g_eightBitChannels && !SwapNeeded(image) &&
        reinterpret_cast<uintptr_t>(start) % alignof(uint32_t) == 0) {
        PixelsFromColors(colors, reinterpret_cast<uint32_t*>(start), static_cast<size_t>(count));
        return;
    }
    if (image->bits_per_pixel == 32 && !SwapNeeded(image)) {
        char* dst = image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
        for (int x = 0; x < count; ++x) {
            auto value = static_cast<uint32_t>(PixelFromColor(colors[x]));
            std::memcpy(dst + 4 * x, &value, sizeof value);
        }
        return;
    }
    for (int x = 0; x < count; ++x) XPutPixel(image, x, row, PixelFromColor(colors[x]));
}
