// zellvane-ico OUT.ico: writes icon 100 as a Windows icon file for the
// resources of the Windows build, in the sizes Windows asks for in its lists,
// title bars and large views, drawn as the desktop icons are. Built with the
// build machine's own compiler, since it runs there.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/icon/picture.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 256};
// From this size on an image is stored as PNG, as Windows takes it there.
constexpr int kPngFrom = 256;

void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 32-bit image with alpha: the header, the pixels bottom row first, then
// the mask with the clear pixels set, for readers that ignore the alpha.
std::vector<uint8_t> Bitmap(const Picture& p) {
    auto size = static_cast<uint32_t>(p.size);
    uint32_t maskRow = ((size + 31) / 32) * 4;
    std::vector<uint8_t> out;
    Put32(&out, 40);
    Put32(&out, size);
    Put32(&out, size * 2);  // the image and its mask
    Put16(&out, 1);
    Put16(&out, 32);
    for (int i = 0; i < 6; ++i) Put32(&out, 0);
    for (int y = p.size; y-- > 0;)
        for (int x = 0; x < p.size; ++x) {
            const uint8_t* px = p.At(x, y);
            out.insert(out.end(), {px[2], px[1], px[0], px[3]});
        }
    for (int y = p.size; y-- > 0;) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < p.size; ++x)
            if (!p.At(x, y)[3]) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool Png(const Picture& p, std::vector<uint8_t>* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.size);
    image.height = static_cast<png_uint_32>(p.size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, p.rgba.data(), 0, nullptr)) return false;
    out->resize(bytes);
    return png_image_write_to_memory(&image, out->data(), &bytes, 0, p.rgba.data(), 0, nullptr) != 0;
}

// The directory of images, then the images in the same order.
bool IconFile(const Picture& icon, std::vector<uint8_t>* out) {
    std::vector<std::vector<uint8_t>> images;
    for (int size : kSizes) {
        Picture p = AtSize(icon, size);
        images.emplace_back();
        if (size < kPngFrom)
            images.back() = Bitmap(p);
        else if (!Png(p, &images.back()))
            return false;
    }
    constexpr uint32_t kCount = sizeof kSizes / sizeof kSizes[0];
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, kCount);
    uint32_t offset = 6 + 16 * kCount;
    for (uint32_t i = 0; i < kCount; ++i) {
        uint8_t side = static_cast<uint8_t>(kSizes[i] % 256);  // 0 stands for 256
        out->insert(out->end(), {side, side, 0, 0});           // no palette
        Put16(out, 1);                                         // planes
        Put16(out, 32);                                        // bits per pixel
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out->insert(out->end(), image.begin(), image.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zellvane-ico OUT.ico\n", stderr);
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!IconFile(IconPicture(g_zellvaneIcons[0]), &bytes)) {
        std::fputs("zellvane-ico: cannot draw the icon\n", stderr);
        return 1;
    }
    FILE* f = std::fopen(argv[1], "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
