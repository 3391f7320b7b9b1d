/*
 * Computes a test landscape one pixel at a time, with no state carried between pixels.
 * DrawBuiltinPicture passes each pixel to PixelAt, which converts it to grid coordinates u and v
 * and asks the parts of the scene from front to back; the first that covers the point gives the
 * colour. Flat shapes are tested on the grid, while round ones are measured in real pixels through
 * Frame. Colours stay as plain integers that may leave the byte range until ToColor clamps them.
 */
#include "tools/render/builtin_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The picture is laid out on a 4096 x 4096 grid stretched over the surface.
constexpr int32_t kGrid = 4096;
constexpr int32_t kHorizon = 2600;
constexpr int32_t kSnowLine = 2150;
constexpr int32_t kRampTop = 3700;
constexpr int32_t kRainbowTop = 3800;

struct Rgb {
    int32_t r, g, b;
};

COLORREF ToColor(Rgb c) {
    auto clamp = [](int32_t v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
    return RGB(clamp(c.r), clamp(c.g), clamp(c.b));
}

// Mixes a and b: weight 0 gives a, weight `scale` gives b.
Rgb Mix(Rgb a, Rgb b, int64_t weight, int64_t scale) {
    // Callers may pass weights outside the range; the clamp then gives a pure end colour.
    weight = std::clamp<int64_t>(weight, 0, scale);
    auto one = [&](int32_t p, int32_t q) { return static_cast<int32_t>(p + (q - p) * weight / scale); };
    return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

Rgb Scale(Rgb c, int32_t percent) { return {c.r * percent / 100, c.g * percent / 100, c.b * percent / 100}; }

// 0 .. amplitude and back over each period.
int32_t Triangle(int32_t u, int32_t period, int32_t amplitude) {
    // The wave starts at its peak: with period 1300 and amplitude 520, u = 0 gives 520, 325 gives
    // 260 and 650 gives 0.
    int32_t phase = u % period;
    return amplitude * std::abs(phase * 2 - period) / period;
}

// Hue 0 .. 1535 round the colour circle at full saturation.
Rgb Hue(int32_t hue) {
    // Each run of 256 hues moves one channel while the others hold. Hue 300 falls in run 1 with f
    // = 44, giving {211, 255, 0}.
    int32_t f = hue % 256;
    switch (hue / 256) {
    case 0: return {255, f, 0};
    case 1: return {255 - f, 255, 0};
    case 2: return {0, 255, f};
    case 3: return {0, 255 - f, 255};
    case 4: return {f, 0, 255};
    default: return {255, 0, 255 - f};
    }
}

struct Frame {
    int32_t width, height;
    int32_t unit;  // a length in pixels that looks the same whatever the aspect
};

// Squared distance in pixels from a point given on the grid.
int64_t Distance2(const Frame& f, int32_t x, int32_t y, int32_t gridX, int32_t gridY) {
    // Only the centre is scaled from the grid; the distance is in pixels, so discs stay round on a
    // surface that is not square.
    int64_t dx = x - static_cast<int64_t>(gridX) * f.width / kGrid;
    int64_t dy = y - static_cast<int64_t>(gridY) * f.height / kGrid;
    return dx * dx + dy * dy;
}

int64_t Square(int64_t v) { return v * v; }

Rgb Sky(const Frame& f, int32_t x, int32_t y, int32_t v) {
    const Rgb top{20, 30, 90}, middle{70, 120, 200}, horizon{250, 180, 120};
    Rgb c = v < 1400 ? Mix(top, middle, v, 1400) : Mix(middle, horizon, v - 1400, kHorizon - 1400);
    int64_t sun = Distance2(f, x, y, 3000, 1700);
    int64_t radius2 = Square(f.unit * 4);
    // Returning here puts the sun in front of the clouds. The squared distance serves directly as
    // the weight, which needs no square root.
    if (sun < radius2) return Mix({255, 250, 190}, {255, 200, 80}, sun, radius2);
    // The glow reaches twice the sun's radius and fades into the sky colour already computed.
    if (sun < radius2 * 4) c = Mix({255, 210, 130}, c, sun - radius2, radius2 * 3);
    // Two clouds, each a row of three overlapping discs.
    static const int32_t kClouds[][2] = {{700, 700}, {1900, 1100}};
    for (const auto& cloud : kClouds)
        for (int32_t part = -1; part <= 1; ++part) {
            int64_t d = Distance2(f, x, y, cloud[0] + part * 180, cloud[1] + (part == 0 ? -60 : 0));
            int64_t r2 = Square(f.unit * (part == 0 ? 3 : 2));
            if (d < r2) return Mix({250, 250, 255}, {200, 205, 225}, d, r2);
        }
    return c;
}

// Gives the v where the mountains begin; a smaller v is higher up. At u = 0 the sum is 2000 + 520
// + 104 + 7 = 2631, below the horizon at 2600, so the sky there runs down to the fields.
int32_t Ridge(int32_t u) {
    return 2000 + Triangle(u, 1300, 520) + Triangle(u + 450, 610, 220) + Triangle(u + 100, 230, 60);
}

Rgb Mountain(int32_t u, int32_t v) {
    if (v < kSnowLine) return {235, 235, 245};
    Rgb c = Mix({110, 95, 150}, {55, 70, 85}, v - kSnowLine, kHorizon - kSnowLine);
    // The first half of each period is where the widest wave of Ridge climbs to the right.
    return u % 1300 < 650 ? Scale(c, 125) : c;  // the sunlit side
}

Rgb Field(int32_t u, int32_t v) {
    static const Rgb kFields[] = {{90, 160, 60}, {200, 190, 70}, {50, 120, 50}, {150, 110, 60}};
    // Starts at 1 on the horizon because the column below divides by it.
    int32_t depth = v - kHorizon + 1;
    int32_t band = depth * depth / 40000;
    // Dividing by the depth makes the field edges run together towards the centre of the horizon.
    int32_t column = (u - kGrid / 2) * 1500 / depth / 700;
    // Division rounds towards zero, so without this step the fields on both sides of the centre
    // would share column 0 and merge into one of double width.
    if (u < kGrid / 2) --column;
    // A negative sum wraps in the unsigned cast, and since 2^32 is a multiple of 4 the order of
    // colours carries on: -1 selects entry 3.
    Rgb c = kFields[static_cast<uint32_t>(band + column) % 4];
    // Furrows: thin darker lines across each field.
    if (depth * depth / 8000 % 3 == 0) c = Scale(c, 85);
    // Brightness rises from 70 percent at the horizon to 110 percent just above the ramps.
    c = Scale(c, 70 + depth * 40 / (kRampTop - kHorizon));
    // Haze hides the fields' finest stripes at the horizon.
    return Mix({200, 185, 150}, c, depth, 250);
}

bool House(int32_t u, int32_t v, Rgb* c) {
    if (u >= 600 && u < 1000 && v >= 2950 && v < 3350) {
        bool window = (u >= 660 && u < 760 && v >= 3030 && v < 3130) || (u >= 840 && u < 940 && v >= 3030 && v < 3130);
        bool door = u >= 760 && u < 840 && v >= 3180;
        *c = window ? Rgb{255, 230, 120} : door ? Rgb{90, 50, 30} : Rgb{180, 60, 50};
        return true;
    }
    // Half the roof's width at this height: 0 at the top and 258 at the last row, 58 more than the
    // walls reach on each side.
    int32_t half = (v - 2700) * 260 / 250;  // roof: a triangle over the walls
    if (v >= 2700 && v < 2950 && std::abs(u - 800) <= half) {
        *c = Mix({120, 40, 30}, {70, 25, 20}, v - 2700, 250);
        return true;
    }
    return false;
}

bool Tree(const Frame& f, int32_t x, int32_t y, int32_t u, int32_t v, Rgb* c) {
    int64_t crown = Distance2(f, x, y, 1400, 2850);
    int64_t r2 = Square(f.unit * 3);
    if (crown < r2) {
        *c = Mix({60, 150, 50}, {20, 70, 30}, crown, r2);
        return true;
    }
    if (u >= 1370 && u < 1430 && v >= 2850 && v < 3250) {
        *c = {100, 70, 40};
        return true;
    }
    return false;
}

Rgb Ramps(int32_t u, int32_t v) {
    if (v < kRainbowTop) {
        // Stripes 64 grid units wide alternate between a rising and a falling grey ramp, so
        // neighbours contrast strongly at both ends and hardly at all in the middle.
        int32_t grey = u * 256 / kGrid;
        return (u / 64) % 2 ? Rgb{grey, grey, grey} : Rgb{255 - grey, 255 - grey, 255 - grey};
    }
    return Mix(Hue(u * 1536 / kGrid), {0, 0, 0}, v - kRainbowTop, kGrid - kRainbowTop);
}

Rgb PixelAt(const Frame& f, int32_t x, int32_t y) {
    auto u = static_cast<int32_t>(static_cast<int64_t>(x) * kGrid / f.width);
    auto v = static_cast<int32_t>(static_cast<int64_t>(y) * kGrid / f.height);
    Rgb c;
    // The order of these tests is the depth order: the tree hides the house, and both hide the
    // fields, mountains and sky.
    if (v >= kRampTop) return Ramps(u, v);
    if (Tree(f, x, y, u, v, &c) || House(u, v, &c)) return c;
    if (v >= kHorizon) return Field(u, v);
    if (v >= Ridge(u)) return Mountain(u, v);
    return Sky(f, x, y, v);
}

}  // namespace

void DrawBuiltinPicture(PixelSurface* surface) {
    // The minimum of 1 keeps the sun, clouds and tree crown from vanishing when a side is under 40
    // pixels.
    Frame f{surface->width, surface->height, std::max(1, std::min(surface->width, surface->height) / 40)};
    for (int32_t y = 0; y < f.height; ++y) {
        COLORREF* row = surface->pixels + static_cast<size_t>(y) * static_cast<size_t>(f.width);
        for (int32_t x = 0; x < f.width; ++x) row[x] = ToColor(PixelAt(f, x, y));
    }
}
