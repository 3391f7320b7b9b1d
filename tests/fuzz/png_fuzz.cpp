// Any bytes as the renderer's input picture: a picture loads whole, anything
// else is an error with a message and no screen; never a crash or a leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "tools/render/png_io.h"
#include "tools/render/render.h"

namespace {

// Pictures the loader accepts but that would only measure how fast memory
// can be had: a valid header may ask for 32767 x 32767 pixels (4 GiB).
constexpr uint64_t kMaxFuzzPixels = 4u << 20;

std::string g_path;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "png fuzz: %s\n", what);
    std::abort();
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Width and height from the first header chunk, wherever it stands: the
// decoder passes over an ancillary chunk that comes before it.
bool HeaderSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    constexpr size_t kSignature = 8, kChunkHead = 8, kChunkCrc = 4;
    for (size_t at = kSignature; at + kChunkHead <= size;) {
        size_t length = BigEndian(data + at);
        if (std::memcmp(data + at + 4, "IHDR", 4) == 0) {
            if (at + kChunkHead + 8 > size) return false;
            *width = BigEndian(data + at + kChunkHead);
            *height = BigEndian(data + at + kChunkHead + 4);
            return true;
        }
        if (length > size) return false;
        at += kChunkHead + length + kChunkCrc;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("TMPDIR");
    std::string name = "/zellvane-png-fuzz-" + std::to_string(getpid()) + ".png";
    g_path = std::string(folder && *folder ? folder : "/tmp") + name;
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t width = 0, height = 0;
    bool hasHeader = HeaderSize(data, size, &width, &height);
    bool fits = width <= kMaxPictureSide && height <= kMaxPictureSide;
    if (hasHeader && fits && uint64_t{width} * height > kMaxFuzzPixels) return -1;

    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) Fail("cannot write the input");
    std::string error;
    bool loaded = LoadPngFile(g_path, &error);
    const PixelSurface* screen = HeadlessScreen();
    if (loaded) {
        if (!hasHeader || !fits || !screen->pixels) Fail("loaded a picture it should have refused");
        if (uint32_t(screen->width) != width || uint32_t(screen->height) != height) Fail("wrong picture size");
    } else {
        if (error.empty()) Fail("an error without a message");
        if (screen->pixels) Fail("a failed load left a screen behind");
    }
    StopHeadless();
    return 0;
}
