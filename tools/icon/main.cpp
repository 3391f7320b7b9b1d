// zellvane-icon OUT.png: writes icon 100 as the PNG that desktops show for the
// saver. The icon was drawn on the dialog face; the silver around the
// monitor, reached from the edges, becomes transparent so the icon sits on
// any background. The silver inside the monitor's outline stays.
#include <png.h>

#include <cstdio>
#include <vector>

#include "resources/icon.h"

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zellvane-icon OUT.png\n", stderr);
        return 2;
    }
    const IconResource& icon = g_zellvaneIcons[0];
    std::vector<bool> outside = Background(icon);
    std::vector<png_byte> rgba;
    for (int i = 0; i < icon.width * icon.height; ++i) {
        COLORREF c = icon.pixels[i];
        bool clear = outside[static_cast<size_t>(i)];
        rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), static_cast<png_byte>(clear ? 0 : 255)});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "zellvane-icon: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
