/*
 * Draws a progress line on stderr by returning to the line's start and overwriting it, skipping
 * updates that come too soon after the last drawing.
 */
#include "tools/render/progress.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int64_t kRedrawMs = 100;

int64_t NowMs() {
    timespec now{};
    // Changes to the system time do not move this clock, so they cannot stall the redraws.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void StartProgress(Progress* progress, bool shown, uint32_t total) { *progress = Progress{shown, total, 0, false}; }

void UpdateProgress(Progress* progress, uint32_t done) {
    if (!progress->shown) return;
    int64_t now = NowMs();
    if (now < progress->nextDrawMs) return;
    progress->nextDrawMs = now + kRedrawMs;
    // Multiplied in 64 bits: 100000000 ticks times 100 overflows 32.
    unsigned percent = progress->total ? static_cast<unsigned>(uint64_t{done} * 100 / progress->total) : 100;
    std::fprintf(stderr, "\rzellvane-render: %3u%%  tick %u of %u\033[K", percent, done, progress->total);
    std::fflush(stderr);
    progress->drawn = true;
}

void EndProgress(Progress* progress) {
    if (progress->drawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    progress->drawn = false;
}
