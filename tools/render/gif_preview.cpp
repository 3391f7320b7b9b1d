/*
 * Writes surfaces as the frames of an endlessly looping GIF, shrunk by a whole factor when they
 * are too large. StartGifPreview fixes the dimensions and writes the header, each AddGifFrame
 * averages a surface into p->frame, quantizes it and writes it, and FinishGifPreview closes the
 * stream. All output goes through WriteToFile, which records the first system error in the
 * GifPreview for GifFailure to report.
 */
#include "tools/render/gif_preview.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kBitsPerPixel = 8;
// The format stores the delay in two bytes, in hundredths of a second; longer delays are cut to
// this.
constexpr uint32_t kMaxDelay = 65535;

// The library guesses a full disk whenever a write falls short; the reason
// the system gave (a file size limit, a full disk, ...) is kept instead.
int WriteToFile(GifFileType* gif, const GifByteType* data, int length) {
    auto* p = static_cast<GifPreview*>(gif->UserData);
    // Cleared so that an old error is not taken for this write's. EIO stands in when the system
    // gives no reason, and a later failure does not replace the first.
    errno = 0;
    size_t written = std::fwrite(data, 1, static_cast<size_t>(length), p->file);
    if (written != static_cast<size_t>(length) && p->writeError == 0) p->writeError = errno ? errno : EIO;
    return static_cast<int>(written);
}

std::string GifFailure(const GifPreview* p, int code) {
    if (p->writeError) return std::strerror(p->writeError);
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "write failed");
}

// The NETSCAPE2.0 block: loop for ever.
bool WriteLoopForever(GifFileType* gif) {
    static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The first byte marks the loop block; the other two are the repeat count, where 0 means
    // without end.
    static const GifByteType kLoops[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kName, kName) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kLoops, kLoops) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Averages each shrink x shrink block of the surface into the frame.
void ShrinkFrame(GifPreview* p, const PixelSurface* s) {
    // Four running values for each output column: red, green, blue and the number of pixels added.
    std::vector<uint32_t> sums(static_cast<size_t>(p->width) * 4);
    for (int32_t fy = 0; fy < p->height; ++fy) {
        std::fill(sums.begin(), sums.end(), 0u);
        // The last row of blocks may be cut off by the surface's edge.
        int32_t yEnd = std::min(s->height, (fy + 1) * p->shrink);
        for (int32_t y = fy * p->shrink; y < yEnd; ++y) {
            const COLORREF* row = s->pixels + static_cast<size_t>(y) * static_cast<size_t>(s->width);
            for (int32_t x = 0; x < s->width; ++x) {
                uint32_t* sum = &sums[static_cast<size_t>(x / p->shrink) * 4];
                sum[0] += GetRValue(row[x]);
                sum[1] += GetGValue(row[x]);
                sum[2] += GetBValue(row[x]);
                sum[3] += 1;
            }
        }
        for (int32_t fx = 0; fx < p->width; ++fx) {
            const uint32_t* sum = &sums[static_cast<size_t>(fx) * 4];
            size_t i = static_cast<size_t>(fy) * static_cast<size_t>(p->width) + static_cast<size_t>(fx);
            // Divides by the pixels really added, so partial blocks at the right and bottom edges
            // do not darken. The size is rounded up from the surface's, so each block has at least
            // one pixel.
            auto mean = [&](uint32_t s) { return static_cast<BYTE>((s + sum[3] / 2) / sum[3]); };
            p->frame[i] = RGB(mean(sum[0]), mean(sum[1]), mean(sum[2]));
        }
    }
}

bool WriteFrame(GifPreview* p, uint32_t centiseconds) {
    GifColorType colors[kGifPaletteSize];
    QuantizeFrame(p->frame, p->width, &p->cells, colors, &p->indexes);
    ColorMapObject* palette = GifMakeMapObject(kGifPaletteSize, colors);
    if (!palette) return false;
    uint32_t delay = std::min(centiseconds, kMaxDelay);
    // Disposal 1: the next frame is drawn over this one.
    GifByteType control[4] = {0x04, static_cast<GifByteType>(delay & 0xFF), static_cast<GifByteType>(delay >> 8), 0};
    // The control block applies to the image that follows it, so it has to be written first.
    bool ok = EGifPutExtension(p->gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) == GIF_OK &&
              EGifPutImageDesc(p->gif, 0, 0, p->width, p->height, false, palette) == GIF_OK;
    // The library makes its own copy of the palette, so this one is freed here whether or not the
    // writes succeeded.
    GifFreeMapObject(palette);
    for (int32_t y = 0; ok && y < p->height; ++y)
        ok = EGifPutLine(p->gif, p->indexes.data() + static_cast<size_t>(y) * static_cast<size_t>(p->width),
                         p->width) == GIF_OK;
    return ok;
}

}  // namespace

// The library keeps p as its user data, so the GifPreview must stay at the same address until
// FinishGifPreview. If a header write fails, p->gif stays open and FinishGifPreview still has to
// release it. The file itself is not closed here.
bool StartGifPreview(GifPreview* p, FILE* file, const PixelSurface* surface, std::string* error) {
    int code = 0;
    p->file = file;
    p->writeError = 0;
    p->gif = EGifOpen(p, WriteToFile, &code);
    if (!p->gif) {
        *error = GifFailure(p, code);
        return false;
    }
    int32_t side = std::max(surface->width, surface->height);
    // Rounds up, so a side one pixel over kGifMaxSide already gives a factor of 2.
    p->shrink = (side + kGifMaxSide - 1) / kGifMaxSide;
    p->width = (surface->width + p->shrink - 1) / p->shrink;
    p->height = (surface->height + p->shrink - 1) / p->shrink;
    p->frame.resize(static_cast<size_t>(p->width) * static_cast<size_t>(p->height));
    // The loop and delay blocks belong to the 89a version, which must be chosen before the screen
    // description writes the header.
    EGifSetGifVersion(p->gif, true);
    if (EGifPutScreenDesc(p->gif, p->width, p->height, kBitsPerPixel, 0, nullptr) != GIF_OK ||
        !WriteLoopForever(p->gif)) {
        *error = GifFailure(p, p->gif->Error);
        return false;
    }
    return true;
}

// The surface must have the size given to StartGifPreview, because the shrink factor and frame
// size are not worked out again.
bool AddGifFrame(GifPreview* p, const PixelSurface* surface, uint32_t centiseconds, std::string* error) {
    ShrinkFrame(p, surface);
    if (WriteFrame(p, centiseconds)) return true;
    *error = GifFailure(p, p->gif->Error);
    return false;
}

bool FinishGifPreview(GifPreview* p, std::string* error) {
    if (!p->gif) return true;
    int code = 0;
    bool ok = EGifCloseFile(p->gif, &code) == GIF_OK;
    // Closing releases the library's structure, so the pointer is dropped even after a failure; a
    // second call then does nothing and returns true.
    p->gif = nullptr;
    if (!ok && error) *error = GifFailure(p, code);
    return ok;
}
