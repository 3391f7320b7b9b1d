// Ticks per second of the renderer on a 1920x1080 picture, for each mode,
// with and without writing the PNG at the end of a run of kTicks ticks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "settings/mode_table.h"
#include "tools/render/builtin_picture.h"
#include "tools/render/png_io.h"
#include "tools/render/virtual_saver.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr uint32_t kTicks = 3000;  // five minutes of a real saver run
constexpr uint32_t kSeed = 1;

// The 1920x1080 built-in picture, then the saver run on it; with writePng
// the picture is also written out as the renderer writes it. Only the saver
// run and the PNG are timed.
void Render(benchmark::State& state, int16_t mode, bool writePng) {
    FILE* out = std::tmpfile();
    for (auto _ : state) {
        state.PauseTiming();
        StartHeadless(kWidth, kHeight);
        DrawBuiltinPicture(HeadlessScreen());
        std::rewind(out);
        VirtualSaverRun run{ModeTable[mode].name, false, kSeed, kTicks, nullptr, nullptr};
        int16_t modeRun = -1;
        std::string error;
        state.ResumeTiming();
        RunVirtualSaver(run, &modeRun);
        if (writePng && !WritePngPicture(out, HeadlessScreen(), &error)) state.SkipWithError(error.c_str());
        if (modeRun != mode) state.SkipWithError("the saver did not run the mode");
    }
    StopHeadless();
    if (out) std::fclose(out);
    state.counters["ticks_per_s"] = benchmark::Counter(double(kTicks), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        std::string name = ModeTable[mode].name;
        for (bool writePng : {false, true})
            benchmark::RegisterBenchmark(((writePng ? "with PNG/" : "without PNG/") + name).c_str(), Render, mode,
                                         writePng)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
