// An animated, looping GIF of a run, written frame by frame as the run goes,
// so only one frame is held at a time. Each frame gets its own 256-colour
// palette. Frames of a picture wider or higher than
// kGifMaxSide are shrunk by a whole factor, averaging each block of pixels.
#pragma once
#include <gif_lib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "tools/render/gif_palette.h"

constexpr int32_t kGifMaxSide = 640;

struct GifPreview {
    GifFileType* gif = nullptr;
    FILE* file = nullptr;
    int writeError = 0;  // errno of the first write that fell short
    int32_t shrink = 1;  // source pixels per frame pixel, each way
    int32_t width = 0;
    int32_t height = 0;
    std::vector<COLORREF> frame;  // the shrunk picture
    std::vector<GifByteType> indexes;
    ColorCells cells;
};

// Writes the GIF's header for frames of this surface into file.
bool StartGifPreview(GifPreview* preview, FILE* file, const PixelSurface* surface, std::string* error);

// Adds the surface as the next frame, shown for the given hundredths of a second.
bool AddGifFrame(GifPreview* preview, const PixelSurface* surface, uint32_t centiseconds, std::string* error);

// Ends the GIF; after a failure it only frees it. Call it after any start.
bool FinishGifPreview(GifPreview* preview, std::string* error);
