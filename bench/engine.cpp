// One tick of each mode against the memory-bound limit of the same work: a
// loop that makes as many reads and writes of the same framebuffer, at
// random positions from the saver's own random source. The table printed at
// the end gives tick time / baseline time; 1.5 or less is the target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/color_table.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/saver_host.h"
#include "host/saver_proc.h"
#include "platform/headless/headless.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"
#include "tools/render/builtin_picture.h"

namespace {

struct ScreenSize {
    const char* name;
    int16_t width, height;
};

const ScreenSize kSizes[] = {{"640x480", 640, 480}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

constexpr uint16_t kSeed = 0x5EED;
constexpr int kWarmUpTicks = 50;
// A colour-table mode first runs until the table is full, or this many ticks.
constexpr int kMaxTableWarmUpTicks = 200000;
constexpr double kMinSeconds = 0.3;
constexpr int kBatchTicks = 20;
constexpr double kTargetRatio = 1.5;

// Pixel reads and writes of one tick, as the mode's row gives them.
struct TickWork {
    int reads, writes;
};

TickWork WorkOf(int16_t mode, int16_t width) {
    const ModeEntry& m = ModeTable[mode];
    return {m.reads.On(kPixelsPerTick, width), m.writes.On(kPixelsPerTick, width)};
}

// The colour table appears when a mode first keeps a colour it met.
bool UsesColorTable() { return g_colorTable != nullptr; }

// The builtin picture of each size, drawn once and copied in for each run.
std::map<std::string, std::vector<COLORREF>> g_pictures;

const std::vector<COLORREF>& Picture(const ScreenSize& size) {
    std::vector<COLORREF>& picture = g_pictures[size.name];
    if (picture.empty()) {
        StartHeadless(size.width, size.height);
        PixelSurface* screen = HeadlessScreen();
        DrawBuiltinPicture(screen);
        picture.assign(screen->pixels, screen->pixels + size_t(size.width) * size_t(size.height));
    }
    return picture;
}

// The state the saver has after WM_CREATE, on a fresh copy of the picture.
PixelSurface* StartRun(const ScreenSize& size, int16_t mode) {
    const std::vector<COLORREF>& picture = Picture(size);
    StartHeadless(size.width, size.height);
    ResetProgramState();
    PixelSurface* screen = HeadlessScreen();
    std::memcpy(screen->pixels, picture.data(), picture.size() * sizeof(COLORREF));
    SeedSaverRandom(kSeed);
    SetScreenGeometry(size.width, size.height);
    g_currentMode = mode;
    g_walkOrder = ModeTable[mode].walkOrder;
    return screen;
}

void WarmUp() {
    for (int i = 0; i < kWarmUpTicks; ++i) SaverTick(nullptr);
    if (!UsesColorTable()) return;
    for (int i = 0; i < kMaxTableWarmUpTicks && ColorCount() < kColorTableSize; ++i) SaverTick(nullptr);
}

// The baseline draws from its own copy of the random state, so that the
// mode's run sees exactly the sequence it would see alone.
uint32_t g_baselineRandomState = kSeed;

// The same number of reads and writes, each pair at one random position:
// what the tick cannot do faster than, whatever its algorithm. Each pixel
// written keeps its colour (or turns black where nothing is read), so the
// picture the mode works on stays as its own run leaves it.
void BaselineTick(PixelSurface* screen, TickWork work) {
    std::swap(g_randomState, g_baselineRandomState);
    const int visits = std::max(work.reads, work.writes);
    const size_t width = static_cast<size_t>(screen->width);
    COLORREF* pixels = screen->pixels;
    for (int i = 0; i < visits; ++i) {
        auto x = static_cast<size_t>(SaverRandom() % screen->width);
        auto y = static_cast<size_t>(SaverRandom() % screen->height);
        COLORREF* pixel = &pixels[y * width + x];
        COLORREF color = i < work.reads ? *pixel : 0;
        if (i < work.writes) *pixel = color & 0x00FFFFFF;
    }
    std::swap(g_randomState, g_baselineRandomState);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Batches of mode ticks and baseline ticks alternate on the same screen; the
// least time per tick over all batches of each is kept, as the machine may
// be shared and a disturbed batch only ever takes longer.
void ModeAgainstBaseline(benchmark::State& state, ScreenSize size, int16_t mode) {
    PixelSurface* screen = StartRun(size, mode);
    WarmUp();
    const TickWork work = WorkOf(mode, size.width);
    double bestTick = 1e30, bestBaseline = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatchTicks; ++i) SaverTick(nullptr);
        auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatchTicks; ++i) BaselineTick(screen, work);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(middle - start));
        bestTick = std::min(bestTick, Seconds(middle - start) * 1e9 / kBatchTicks);
        bestBaseline = std::min(bestBaseline, Seconds(end - middle) * 1e9 / kBatchTicks);
    }
    state.counters["tick_ns"] = bestTick;
    state.counters["base_ns"] = bestBaseline;
    state.counters["ratio"] = bestTick / bestBaseline;
    if (UsesColorTable()) state.counters["colors"] = ColorCount();
}

std::string Key(const ScreenSize& size, int16_t mode) { return std::string(size.name) + "/" + ModeTable[mode].name; }

struct Best {
    double tick = 1e30, baseline = 1e30;
};
// The least times of each benchmark over its repetitions.
std::map<std::string, Best> g_best;

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Best& best = g_best[run.run_name.function_name];
            best.tick = std::min(best.tick, double(run.counters.at("tick_ns")));
            best.baseline = std::min(best.baseline, double(run.counters.at("base_ns")));
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatios() {
    std::printf("\n%-11s %-18s %10s %10s %7s\n", "screen", "mode", "tick ns", "base ns", "ratio");
    double worst = 0;
    for (const ScreenSize& size : kSizes) {
        for (int16_t mode = 0; mode < g_modeCount; ++mode) {
            auto found = g_best.find(Key(size, mode));
            if (found == g_best.end()) continue;
            double ratio = found->second.tick / found->second.baseline;
            worst = std::max(worst, ratio);
            std::printf("%-11s %-18s %10.0f %10.0f %7.2f%s\n", size.name, ModeTable[mode].name, found->second.tick,
                        found->second.baseline, ratio, ratio > kTargetRatio ? "  over the target" : "");
        }
    }
    std::printf("worst ratio: %.2f (target %.1f)\n", worst, kTargetRatio);
}

}  // namespace

int main(int argc, char** argv) {
    for (const ScreenSize& size : kSizes)
        for (int16_t mode = 0; mode < g_modeCount; ++mode)
            benchmark::RegisterBenchmark(Key(size, mode).c_str(), ModeAgainstBaseline, size, mode)
                ->UseManualTime()
                ->Unit(benchmark::kNanosecond)
                ->MinTime(kMinSeconds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios();
    StopHeadless();
    benchmark::Shutdown();
    return 0;
}
