// Writes icon 100 as a Windows icon file, for the resources of the Windows
// build. Built with the build machine's own compiler, since it runs there.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "resources/icon.h"

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One 32-bit image: the header, the pixels bottom row first, then an empty
// mask (every pixel is opaque).
std::vector<uint8_t> IconFile(const IconResource& icon) {
    auto w = static_cast<uint32_t>(icon.width), h = static_cast<uint32_t>(icon.height);
    uint32_t maskRow = ((w + 31) / 32) * 4;
    uint32_t imageSize = 40 + w * h * 4 + maskRow * h;
    std::vector<uint8_t> out;
    Put16(&out, 0);
    Put16(&out, 1);  // an icon
    Put16(&out, 1);  // one image
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(h));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(&out, 1);   // planes
    Put16(&out, 32);  // bits per pixel
    Put32(&out, imageSize);
    Put32(&out, 6 + 16);
    Put32(&out, 40);
    Put32(&out, w);
    Put32(&out, h * 2);  // the image and its mask
    Put16(&out, 1);
    Put16(&out, 32);
    for (int i = 0; i < 6; ++i) Put32(&out, 0);
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; ++x) {
            COLORREF c = icon.pixels[y * w + x];
            out.push_back(GetBValue(c));
            out.push_back(GetGValue(c));
            out.push_back(GetRValue(c));
            out.push_back(0xFF);
        }
    }
    out.insert(out.end(), static_cast<size_t>(maskRow) * h, 0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zellvane-ico OUT.ico\n", stderr);
        return 2;
    }
    std::vector<uint8_t> bytes = IconFile(g_zellvaneIcons[0]);
    FILE* f = std::fopen(argv[1], "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
