// Pictures in and out as PNG. Reading goes row by row straight into the
// headless screen, so a large picture is held once, not twice.
#pragma once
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

// Starts the headless screen at the picture's size and fills it. Any PNG
// libpng reads is taken: palette, grey, 16-bit and interlaced pictures become
// 8-bit RGB; an alpha channel is dropped (the colours are kept as they are,
// not blended). The size is checked against the budget from the picture's
// header, before the screen is made. On failure the screen is stopped and
// *error says why.
bool LoadPngPicture(const std::string& path, std::string* error, uint64_t budget = kDefaultScreenBudget);

// Writes the surface as an 8-bit RGB PNG. On failure *error says why; the
// file then holds an unfinished picture and must be thrown away.
bool WritePngPicture(FILE* file, const PixelSurface* surface, std::string* error);
