// One render: a picture in, the saver run on it for a number of ticks, the
// picture (and optionally an animation or frames) out. main.cpp reads the
// command line into RenderOptions; the tests call RunRender directly.
#pragma once
#include <cstdint>
#include <string>

#include "tools/render/png_io.h"

constexpr uint32_t kMaxTicks = 100000000;
constexpr uint32_t kDefaultEvery = 10;
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

struct RenderOptions {
    int16_t mode = 0;     // index in the mode table
    bool random = false;  // let the saver pick the mode
    uint32_t seed = 0;    // the clock at start
    uint32_t ticks = 0;
    std::string inPath;             // empty: the built-in picture
    int32_t width = kDefaultWidth;  // of the built-in picture
    int32_t height = kDefaultHeight;
    std::string outPath;
    std::string gifPath;                             // empty: no animation
    std::string framesDir;                           // empty: no frames
    uint32_t every = kDefaultEvery;                  // ticks between frames
    bool progress = false;                           // report progress on stderr
    uint64_t maxScreenBytes = kDefaultScreenBudget;  // a larger picture is refused before it is made
};

enum RenderExit { RENDER_OK = 0, RENDER_FAILED = 1, RENDER_BAD_INPUT = 2 };

// Returns a RenderExit; on failure *error is one line saying why, and what
// the run made is gone: the frames it wrote into framesDir, and framesDir if
// it made it. *modeRun gets the mode that ran, or -1.
int RunRender(const RenderOptions& options, std::string* error, int16_t* modeRun);

// Starts the headless screen at the size of the PNG picture at path and
// fills it; the size is checked against the budget from the picture's header,
// before the screen is made. On failure *error says why and no screen is left.
bool LoadPngFile(const std::string& path, std::string* error, uint64_t budget = kDefaultScreenBudget);

// A frame of the frames folder: frame-000000.png, frame-000001.png, ...
std::string FramePath(const std::string& folder, uint32_t frame);
