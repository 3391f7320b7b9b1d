#include "tools/render/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "tools/render/output_file.h"

namespace {

// libpng reports errors by calling back; ours jumps out of the routine that
// set the jump. Those routines hold no object with a destructor, so the jump
// skips nothing that must run.
struct PngJump {
    std::jmp_buf jump;
    char message[256];
};

constexpr int kCompressionLevel = 4;  // a fair size at a speed that suits 8K pictures
constexpr size_t kBytesPerPixel = 3;

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngJump*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// As libpng's own, but the error says why the write failed.
void WriteToFile(png_structp png, png_bytep data, size_t length) {
    errno = 0;
    if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, errno ? std::strerror(errno) : "write failed");
}

void ReadFromFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) == length) return;
    png_error(png, std::ferror(file) ? std::strerror(errno) : "the file is cut short");
}

void FlushFile(png_structp png) { std::fflush(static_cast<FILE*>(png_get_io_ptr(png))); }

COLORREF* ScreenRow(PixelSurface* screen, uint32_t y) {
    return screen->pixels + static_cast<size_t>(y) * static_cast<size_t>(screen->width);
}

void PackRow(const COLORREF* pixels, uint32_t width, png_bytep row) {
    for (uint32_t x = 0; x < width; ++x) {
        row[x * 3] = GetRValue(pixels[x]);
        row[x * 3 + 1] = GetGValue(pixels[x]);
        row[x * 3 + 2] = GetBValue(pixels[x]);
    }
}

void UnpackRow(png_const_bytep row, uint32_t width, COLORREF* pixels) {
    for (uint32_t x = 0; x < width; ++x) pixels[x] = RGB(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
}

// Asks libpng for 8-bit RGB whatever the file holds.
void RequestRgb8(png_structp png) {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
}

// Fills the headless screen from an open PNG; false with a message on failure.
bool ReadPng(FILE* file, uint64_t budget, PngJump* state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_bytep volatile row = nullptr;
    if (setjmp(state->jump)) {
        std::free(row);
        png_destroy_read_struct(&png, &info, nullptr);
        StopHeadless();
        return false;
    }
    png_set_read_fn(png, file, ReadFromFile);
    png_read_info(png, info);
    uint32_t width = png_get_image_width(png, info);
    uint32_t height = png_get_image_height(png, info);
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        char tooLarge[96];
        std::snprintf(tooLarge, sizeof tooLarge, "picture is %ux%u, at most %dx%d fits the saver", width, height,
                      kMaxPictureSide, kMaxPictureSide);
        png_error(png, tooLarge);
    }
    bool fits = true;
    {
        // Gone before the jump, which would skip its destructor.
        std::string overBudget;
        fits = ScreenFitsBudget(width, height, budget, &overBudget);
        if (!fits) std::snprintf(state->message, sizeof state->message, "%s", overBudget.c_str());
    }
    if (!fits) std::longjmp(state->jump, 1);
    RequestRgb8(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width * kBytesPerPixel) png_error(png, "unexpected pixel format");
    if (!StartHeadless(static_cast<int32_t>(width), static_cast<int32_t>(height)))
        png_error(png, "not enough memory for the picture");
    row = static_cast<png_bytep>(std::malloc(width * kBytesPerPixel));
    if (!row) png_error(png, "not enough memory for the picture");
    PixelSurface* screen = HeadlessScreen();
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            // A later pass fills in pixels between those already read.
            if (passes > 1) PackRow(ScreenRow(screen, y), width, row);
            png_read_row(png, row, nullptr);
            UnpackRow(row, width, ScreenRow(screen, y));
        }
    }
    png_read_end(png, nullptr);
    std::free(row);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WritePng(FILE* file, const PixelSurface* surface, PngJump* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_bytep volatile row = nullptr;
    if (setjmp(state->jump)) {
        std::free(row);
        png_destroy_write_struct(&png, &info);
        return false;
    }
    auto width = static_cast<uint32_t>(surface->width);
    auto height = static_cast<uint32_t>(surface->height);
    png_set_write_fn(png, file, WriteToFile, FlushFile);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    row = static_cast<png_bytep>(std::malloc(width * kBytesPerPixel));
    if (!row) png_error(png, "out of memory");
    for (uint32_t y = 0; y < height; ++y) {
        PackRow(surface->pixels + static_cast<size_t>(y) * width, width, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    std::free(row);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool HasPngSignature(FILE* file) {
    png_byte signature[8];
    bool ok = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
              png_sig_cmp(signature, 0, sizeof signature) == 0;
    std::rewind(file);
    return ok;
}

}  // namespace

bool ScreenFitsBudget(uint32_t width, uint32_t height, uint64_t budget, std::string* error) {
    uint64_t bytes = uint64_t{width} * height * sizeof(COLORREF);
    if (bytes <= budget) return true;
    auto mib = [](uint64_t n) { return std::to_string((n + kBytesPerMiB - 1) / kBytesPerMiB); };
    *error = "a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " + mib(bytes) +
             " MiB of memory, more than the " + mib(budget) + " MiB allowed (--max-memory allows more)";
    return false;
}

bool LoadPngPicture(const std::string& path, std::string* error, uint64_t budget) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = "cannot read " + path + ": " + SystemError(errno);
        return false;
    }
    bool ok = false;
    if (!HasPngSignature(file)) {
        *error = path + ": not a PNG picture";
    } else {
        PngJump state{};
        ok = ReadPng(file, budget, &state);
        if (!ok) *error = path + ": " + state.message;
    }
    std::fclose(file);
    return ok;
}

bool WritePngPicture(FILE* file, const PixelSurface* surface, std::string* error) {
    PngJump state{};
    if (WritePng(file, surface, &state)) return true;
    *error = state.message;
    return false;
}
