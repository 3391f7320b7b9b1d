// Pictures in and out as PNG. Reading goes row by row straight into the
// screen, so a large picture is held once, not twice.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/surface.h"

// Larger pictures do not fit the saver's 16-bit coordinates.
constexpr int32_t kMaxPictureSide = 32767;

// The screen takes 4 bytes a pixel; by default a picture whose screen would
// take more than 1 GiB is refused before any of it is taken.
constexpr uint64_t kDefaultScreenBudget = uint64_t{1} << 30;
constexpr uint64_t kBytesPerMiB = uint64_t{1} << 20;

// False, with *error giving the size and the memory it needs, when a
// width x height screen would take more than budget bytes.
bool ScreenFitsBudget(uint32_t width, uint32_t height, uint64_t budget, std::string* error);

// A picture being read: its header is read on opening, so the caller knows
// the size before it makes a screen for it.
struct PngReader {
    std::string path;
    FILE* file;
    png_structp png;
    png_infop info;
    uint32_t width, height;
    int passes;
};

// Any PNG libpng reads is taken: palette, grey, 16-bit and interlaced
// pictures become 8-bit RGB; an alpha channel is dropped (the colours are
// kept as they are, not blended). On failure *error says why and nothing is
// left open.
bool OpenPngPicture(const std::string& path, PngReader* reader, std::string* error);
// Fills a screen of the picture's size; on failure *error says why.
bool ReadPngPicture(PngReader* reader, PixelSurface* screen, std::string* error);
void ClosePngPicture(PngReader* reader);

// Writes the surface as an 8-bit RGB PNG. On failure *error says why; the
// file then holds an unfinished picture and must be thrown away.
bool WritePngPicture(FILE* file, const PixelSurface* surface, std::string* error);
