// Pictures in and out as PNG. Reading goes row by row straight into the
// headless screen, so a large picture is held once, not twice.
#pragma once
#include <cstdio>
#include <string>

#include "platform/surface.h"

// Larger pictures do not fit the saver's 16-bit coordinates.
constexpr int32_t kMaxPictureSide = 32767;

// Starts the headless screen at the picture's size and fills it. Any PNG
// libpng reads is taken: palette, grey, 16-bit and interlaced pictures become
// 8-bit RGB; an alpha channel is dropped (the colours are kept as they are,
// not blended). On failure the screen is stopped and *error says why.
bool LoadPngPicture(const std::string& path, std::string* error);

// Writes the surface as an 8-bit RGB PNG. On failure *error says why; the
// file then holds an unfinished picture and must be thrown away.
bool WritePngPicture(FILE* file, const PixelSurface* surface, std::string* error);
