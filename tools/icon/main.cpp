// zellvane-icon DIR SIZE...: writes icon 100 as the pictures desktops show
// for the saver, DIR/NxN/zellvane.png for each size and a scalable
// DIR/scalable/zellvane.svg. The icon was drawn on the dialog face; the
// silver around the monitor, reached from the edges, becomes transparent so
// the icon sits on any background. The silver inside the monitor's outline
// stays. Sizes keep the icon's pixels whole: a size takes the icon enlarged
// by the largest whole factor that fits (halved below 32), centred.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/icon.h"

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr int kSmallest = 16;
constexpr int kLargest = 1024;

// A square picture, four bytes a pixel: red, green, blue, alpha.
struct Picture {
    int size = 0;
    std::vector<png_byte> rgba;
    png_byte* At(int x, int y) { return &rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))]; }
    const png_byte* At(int x, int y) const { return const_cast<Picture*>(this)->At(x, y); }
};

Picture Blank(int size) { return {size, std::vector<png_byte>(4 * static_cast<size_t>(size) * static_cast<size_t>(size), 0)}; }

// Face pixels joined to the border through face pixels (four neighbours).
std::vector<bool> Background(const IconResource& icon) {
    int w = icon.width, h = icon.height;
    std::vector<bool> outside(static_cast<size_t>(w * h), false);
    std::vector<int> pending;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        int i = y * w + x;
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

Picture IconPicture(const IconResource& icon) {
    std::vector<bool> outside = Background(icon);
    Picture p = Blank(icon.width);
    for (int i = 0; i < icon.width * icon.height; ++i) {
        COLORREF c = icon.pixels[i];
        png_byte* px = p.At(i % icon.width, i / icon.width);
        px[0] = GetRValue(c), px[1] = GetGValue(c), px[2] = GetBValue(c);
        px[3] = outside[static_cast<size_t>(i)] ? 0 : 255;
    }
    return p;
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
            const png_byte* darkest = nullptr;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const png_byte* px = from.At(2 * x + dx, 2 * y + dy);
                    if (px[3] && (!darkest || px[0] + px[1] + px[2] < darkest[0] + darkest[1] + darkest[2]))
                        darkest = px;
                }
            if (darkest) std::copy_n(darkest, 4, p.At(x, y));
        }
    return p;
}

Picture Centred(const Picture& from, int size) {
    Picture p = Blank(size);
    int offset = (size - from.size) / 2;
    for (int y = 0; y < from.size; ++y)
        for (int x = 0; x < from.size; ++x) std::copy_n(from.At(x, y), 4, p.At(x + offset, y + offset));
    return p;
}

Picture AtSize(const Picture& icon, int size) {
    if (size < icon.size) return Centred(Halve(icon), size);
    return Centred(Enlarge(icon, size / icon.size), size);
}

bool WritePng(const Picture& p, const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.size);
    image.height = static_cast<png_uint_32>(p.size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, file.c_str(), 0, p.rgba.data(), 0, nullptr)) return true;
    std::fprintf(stderr, "zellvane-icon: cannot write %s: %s\n", file.c_str(), image.message);
    return false;
}

// One square a pixel, joined along each row where the colour repeats.
bool WriteSvg(const Picture& p, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.size * 8 << "\" height=\"" << p.size * 8
        << "\" viewBox=\"0 0 " << p.size << ' ' << p.size << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size;) {
            const png_byte* px = p.At(x, y);
            int run = 1;
            while (x + run < p.size && std::equal(px, px + 4, p.At(x + run, y))) ++run;
            if (px[3]) {
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%02x%02x%02x", px[0], px[1], px[2]);
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\""
                    << colour << "\"/>\n";
            }
            x += run;
        }
    out << "</svg>\n";
    out.close();
    if (out) return true;
    std::fprintf(stderr, "zellvane-icon: cannot write %s\n", file.c_str());
    return false;
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    std::fprintf(stderr, "zellvane-icon: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: zellvane-icon DIR SIZE...\n", stderr);
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end || size < kSmallest || size > kLargest) {
            std::fprintf(stderr, "zellvane-icon: %s is no size from %d to %d\n", argv[i], kSmallest, kLargest);
            return 2;
        }
        sizes.push_back(static_cast<int>(size));
    }
    const std::filesystem::path dir = argv[1];
    const Picture icon = IconPicture(g_zellvaneIcons[0]);
    for (int size : sizes) {
        std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size));
        if (!MakeFolder(folder) || !WritePng(AtSize(icon, size), folder / "zellvane.png")) return 1;
    }
    if (!MakeFolder(dir / "scalable") || !WriteSvg(icon, dir / "scalable" / "zellvane.svg")) return 1;
    return 0;
}
