// Scaling a picture for a window of another size than the one it was taken
// at: the whole desktop shown in a preview pane or a small window.
#include <cstdint>
#include <vector>

#include "platform/x11/x11_internal.h"

namespace {

// The source span [first, end) each target column or row covers; at least
// one source pixel, so enlarging repeats pixels.
struct Span {
    int first, end;
};

std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        int first = static_cast<int>(static_cast<int64_t>(i) * from / to);
        int end = static_cast<int>(static_cast<int64_t>(i + 1) * from / to);
        spans[static_cast<size_t>(i)] = {first, end > first ? end : first + 1};
    }
    return spans;
}

}  // namespace

void ScalePicture(const COLORREF* from, int fromWidth, int fromHeight, COLORREF* to, int toWidth, int toHeight) {
    std::vector<Span> columns = Spans(fromWidth, toWidth), rows = Spans(fromHeight, toHeight);
    for (int y = 0; y < toHeight; ++y) {
        Span r = rows[static_cast<size_t>(y)];
        for (int x = 0; x < toWidth; ++x) {
            Span c = columns[static_cast<size_t>(x)];
            uint64_t red = 0, green = 0, blue = 0;
            for (int sy = r.first; sy < r.end; ++sy) {
                const COLORREF* row = from + static_cast<size_t>(sy) * static_cast<size_t>(fromWidth);
                for (int sx = c.first; sx < c.end; ++sx) {
                    red += row[sx] & 0xFF;
                    green += (row[sx] >> 8) & 0xFF;
                    blue += (row[sx] >> 16) & 0xFF;
                }
            }
            auto n = static_cast<uint64_t>(r.end - r.first) * static_cast<uint64_t>(c.end - c.first);
            to[static_cast<size_t>(y) * static_cast<size_t>(toWidth) + static_cast<size_t>(x)] =
                RGB(static_cast<BYTE>((red + n / 2) / n), static_cast<BYTE>((green + n / 2) / n),
                    static_cast<BYTE>((blue + n / 2) / n));
        }
    }
}
