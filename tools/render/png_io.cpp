/*
 * Reads and writes PNG pictures through libpng, converting between its 3-byte RGB rows and the
 * screen's COLORREF pixels. Reading has two stages: OpenPngPicture checks the signature and header
 * and sets up the conversion, then ReadPngPicture fills a screen that the caller has made to that
 * size, and ClosePngPicture frees the reader. Writing is a single call on a file that the caller
 * owns. Errors inside libpng jump back to the setjmp of the running routine, with the text left in
 * a PngJump that the public functions turn into *error.
 */
#include "tools/render/png_io.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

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
// What one chunk may take, about libpng's own default, set whatever its build
// says. It also bounds the text a compressed chunk inflates to.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr size_t kBytesPerPixel = 3;

// libpng requires that this does not return. The text is copied before the jump because it may lie
// in a stack frame that the jump discards, as the one built in CheckChunkLength does.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngJump*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

// Without a handler of our own, libpng would print its warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// As libpng's own, but the error says why the write failed.
void WriteToFile(png_structp png, png_bytep data, size_t length) {
    // Cleared so that a short write which sets no errno is not blamed on an older error.
    errno = 0;
    if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, errno ? std::strerror(errno) : "write failed");
}

// A chunk other than the pixels' own is taken into memory whole; one that
// says it is longer than libpng's limit for a chunk is refused as soon as its
// header is read, before anything is taken for it.
void CheckChunkLength(png_structp png, png_const_bytep header) {
    // The header is a 4-byte big-endian length followed by a 4-byte type. The limit is 8 << 20 =
    // 8388608 bytes, so a text chunk claiming 9437184 is refused. IDAT is exempt because libpng
    // inflates it piece by piece.
    png_uint_32 length = png_get_uint_32(header);
    if (std::memcmp(header + 4, "IDAT", 4) == 0 || length <= kMaxChunkBytes) return;
    char name[5];
    // The type comes from the file and may hold any bytes, so whatever is not a letter is shown as
    // "?".
    for (int i = 0; i < 4; ++i) name[i] = std::isalpha(header[4 + i]) ? static_cast<char>(header[4 + i]) : '?';
    name[4] = '\0';
    char message[128];
    std::snprintf(message, sizeof message, "a %s chunk says it holds %u bytes, more than the %u MiB a chunk may take",
                  name, length, static_cast<unsigned>(kMaxChunkBytes >> 20));
    png_error(png, message);
}

void ReadFromFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length)
        png_error(png, std::ferror(file) ? std::strerror(errno) : "the file is cut short");
    // libpng reads a chunk's length and type in one call of 8 bytes. The file signature is 8 bytes
    // long too, but is read under another I/O state.
    if ((png_get_io_state(png) & PNG_IO_CHUNK_HDR) && length == 8) CheckChunkLength(png, data);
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
    // Expanding turns palettes into RGB, raises small grey depths to 8 bits and makes an alpha
    // channel out of transparency data, which is why alpha has to be stripped as well.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
}

// The header: the picture's size, and libpng set to give 8-bit RGB rows.
bool ReadHeader(PngReader* r, PngJump* state) {
    // Any png_error below lands here a second time with a nonzero value; OpenPngPicture then
    // reports the message and closes the reader.
    if (setjmp(state->jump)) return false;
    png_set_read_fn(r->png, r->file, ReadFromFile);
    png_set_chunk_malloc_max(r->png, kMaxChunkBytes);
    png_read_info(r->png, r->info);
    r->width = png_get_image_width(r->png, r->info);
    r->height = png_get_image_height(r->png, r->info);
    if (r->width > kMaxPictureSide || r->height > kMaxPictureSide) {
        char tooLarge[96];
        std::snprintf(tooLarge, sizeof tooLarge, "picture is %ux%u, at most %dx%d fits the saver", r->width, r->height,
                      kMaxPictureSide, kMaxPictureSide);
        png_error(r->png, tooLarge);
    }
    RequestRgb8(r->png);
    // Gives 7 for an interlaced picture and 1 otherwise. It has to be asked for before
    // png_read_update_info settles the row format.
    r->passes = png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    // ReadRows allocates exactly 3 bytes a pixel, so a longer row would run past its buffer.
    if (png_get_rowbytes(r->png, r->info) != r->width * kBytesPerPixel) png_error(r->png, "unexpected pixel format");
    return true;
}

// The rows, into a screen of the picture's size.
bool ReadRows(PngReader* r, PixelSurface* screen, PngJump* state) {
    // volatile, because a local changed after setjmp has no reliable value after the jump
    // otherwise, and the handler below must free the right pointer.
    png_bytep volatile row = nullptr;
    if (setjmp(state->jump)) {
        std::free(row);
        return false;
    }
    row = static_cast<png_bytep>(std::malloc(r->width * kBytesPerPixel));
    if (!row) png_error(r->png, "not enough memory for the picture");
    for (int pass = 0; pass < r->passes; ++pass) {
        for (uint32_t y = 0; y < r->height; ++y) {
            // A later pass fills in pixels between those already read.
            if (r->passes > 1) PackRow(ScreenRow(screen, y), r->width, row);
            // Passed as the second argument, the row changes only where this pass has pixels and
            // keeps the rest as packed. The screen thus carries the picture from one pass to the
            // next without a second copy.
            png_read_row(r->png, row, nullptr);
            UnpackRow(row, r->width, ScreenRow(screen, y));
        }
    }
    // Reads on to the end chunk, so a file cut short after its last row still fails.
    png_read_end(r->png, nullptr);
    std::free(row);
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
    // libpng is not told that the signature was read, so it expects to find it at the start again.
    std::rewind(file);
    return ok;
}

}  // namespace

bool ScreenFitsBudget(uint32_t width, uint32_t height, uint64_t budget, std::string* error) {
    uint64_t bytes = uint64_t{width} * height * sizeof(COLORREF);
    if (bytes <= budget) return true;
    // Rounded up, so that a refused size does not look equal to the limit: 16385x16384 takes
    // 1073807360 bytes and is shown as 1025 MiB against 1024, not as 1024 against 1024.
    auto mib = [](uint64_t n) { return std::to_string((n + kBytesPerMiB - 1) / kBytesPerMiB); };
    *error = "a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " + mib(bytes) +
             " MiB of memory, more than the " + mib(budget) + " MiB allowed (--max-memory allows more)";
    return false;
}

bool OpenPngPicture(const std::string& path, PngReader* reader, std::string* error) {
    *reader = {};
    reader->path = path;
    reader->file = std::fopen(path.c_str(), "rb");
    if (!reader->file) {
        *error = "cannot read " + path + ": " + SystemError(errno);
        return false;
    }
    if (!HasPngSignature(reader->file)) {
        *error = path + ": not a PNG picture";
        // Each failure path closes the reader itself, so the caller closes only after a successful
        // open.
        ClosePngPicture(reader);
        return false;
    }
    PngJump state{};
    reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    reader->info = reader->png ? png_create_info_struct(reader->png) : nullptr;
    if (!reader->info) {
        *error = path + ": out of memory";
        ClosePngPicture(reader);
        return false;
    }
    if (ReadHeader(reader, &state)) return true;
    *error = path + ": " + state.message;
    ClosePngPicture(reader);
    return false;
}

bool ReadPngPicture(PngReader* reader, PixelSurface* screen, std::string* error) {
    auto width = static_cast<int32_t>(reader->width), height = static_cast<int32_t>(reader->height);
    // ReadRows trusts the reader's size when it writes into the screen; with a smaller screen it
    // would write past the end.
    if (screen->width != width || screen->height != height) {
        *error = reader->path + ": the screen is not the picture's size";
        return false;
    }
    PngJump state{};
    // libpng still points at the PngJump of OpenPngPicture, which ended with that call. It must be
    // given this one before anything can fail.
    png_set_error_fn(reader->png, &state, OnPngError, OnPngWarning);
    if (ReadRows(reader, screen, &state)) return true;
    *error = reader->path + ": " + state.message;
    return false;
}

// Works on a half-opened reader, and a second call does nothing, since each handle is tested and
// then cleared.
void ClosePngPicture(PngReader* reader) {
    if (reader->png) png_destroy_read_struct(&reader->png, reader->info ? &reader->info : nullptr, nullptr);
    if (reader->file) std::fclose(reader->file);
    reader->png = nullptr;
    reader->info = nullptr;
    reader->file = nullptr;
}

bool WritePngPicture(FILE* file, const PixelSurface* surface, std::string* error) {
    PngJump state{};
    if (WritePng(file, surface, &state)) return true;
    *error = state.message;
    return false;
}
