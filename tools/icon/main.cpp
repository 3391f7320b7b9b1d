// zellvane-icon DIR SIZE...: writes icon 100 as the pictures desktops show
// for the saver, DIR/NxN/zellvane.png for each size and a scalable
// DIR/scalable/zellvane.svg, drawn as picture.h says.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/icon/picture.h"

namespace {

// Draws the icon once and exports it as one PNG per requested size plus an SVG. All sizes are
// checked before anything is drawn or written, so a bad argument leaves no files behind. The
// helpers report their own failures on stderr and return false, and main then stops with 1,
// keeping the files already written.
constexpr int kSmallest = 16;
constexpr int kLargest = 1024;

bool WritePng(const Picture& p, const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.size);
    image.height = static_cast<png_uint_32>(p.size);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 makes libpng derive it from the width, so the RGBA rows must be packed
    // without padding.
    if (png_image_write_to_file(&image, file.c_str(), 0, p.rgba.data(), 0, nullptr)) return true;
    std::fprintf(stderr, "zellvane-icon: cannot write %s: %s\n", file.c_str(), image.message);
    return false;
}

// One square a pixel, joined along each row where the colour repeats.
bool WriteSvg(const Picture& p, const std::filesystem::path& file) {
    std::ofstream out(file);
    // The viewBox keeps one unit per pixel while the nominal size is eight times that: a 32-pixel
    // picture shows at 256.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.size * 8 << "\" height=\"" << p.size * 8
        << "\" viewBox=\"0 0 " << p.size << ' ' << p.size << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size;) {
            // All four bytes must match, alpha included. A row A A B gives a run of 2 at x = 0,
            // then a run of 1 at x = 2.
            const uint8_t* px = p.At(x, y);
            int run = 1;
            while (x + run < p.size && std::equal(px, px + 4, p.At(x + run, y))) ++run;
            // Fully clear pixels get no rectangle, which leaves the background showing.
            if (px[3]) {
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%02x%02x%02x", px[0], px[1], px[2]);
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\""
                    << colour << "\"/>\n";
            }
            x += run;
        }
    out << "</svg>\n";
    // Closing flushes the buffer, so a late write error, like a failed open, shows in the test
    // below.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "zellvane-icon: cannot write %s\n", file.c_str());
    return false;
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code decides, since create_directories also returns false for a folder that
    // already exists.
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
        // Rejects text without digits, trailing characters as in "32x", and overflow, which strtol
        // clamps to a value outside the range.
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
        // The folder must come first, because writing the PNG does not create it; 48 goes to
        // DIR/48x48.
        if (!MakeFolder(folder) || !WritePng(AtSize(icon, size), folder / "zellvane.png")) return 1;
    }
    if (!MakeFolder(dir / "scalable") || !WriteSvg(icon, dir / "scalable" / "zellvane.svg")) return 1;
    return 0;
}
