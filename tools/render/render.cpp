/*
 * Carries out a whole render: checks the options, loads or draws the starting picture on the
 * headless screen, opens the outputs, runs the saver and commits the files. The saver calls
 * ObserveTick as it goes, and that writes the GIF and folder frames from the current screen.
 * RenderRun is the state shared between the callback and the code around it, including the first
 * error. The outputs are opened before the run so that a bad path fails early, and they are
 * committed only after it.
 */
#include "tools/render/render.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/link_target.h"
#include "settings/mode_table.h"
#include "tools/render/arguments.h"
#include "tools/render/builtin_picture.h"
#include "tools/render/gif_preview.h"
#include "tools/render/output_file.h"
#include "tools/render/png_io.h"
#include "tools/render/progress.h"
#include "tools/render/virtual_saver.h"

namespace {

// A tick lasts 10 ms in the animation: it plays at ten times the saver's
// pace, since most effects change little in a tenth of a second. Viewers
// slow down frames shorter than 20 ms, and the last frame rests a second
// before the loop starts again.
constexpr uint32_t kCentisecondsPerTick = 1;
constexpr uint32_t kMinFrameCentiseconds = 2;
constexpr uint32_t kLastFrameCentiseconds = 100;

struct RenderRun {
    const RenderOptions* options;
    GifPreview gif;
    OutputFile gifFile;
    // Also the number of the next frame file, so it rises only once a frame is fully written.
    uint32_t framesWritten = 0;
    bool madeFramesFolder = false;
    Progress progress;
    // Set by ObserveTick, which returns nothing to its caller; RenderAndWrite reads it after the
    // run.
    bool failed = false;
    std::string error;
};

// The headless screen at the picture's size, once the size is known to fit
// the memory budget.
bool StartScreen(int32_t width, int32_t height, uint64_t budget, std::string* error) {
    if (!ScreenFitsBudget(static_cast<uint32_t>(width), static_cast<uint32_t>(height), budget, error)) return false;
    if (StartHeadless(width, height)) return true;
    *error = "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    return false;
}

bool WritePngFile(const std::string& path, const PixelSurface* surface, std::string* error) {
    OutputFile out;
    if (!OpenOutputFile(path, &out, error)) return false;
    if (!WritePngPicture(out.file, surface, error)) {
        *error = "cannot write " + path + ": " + *error;
        AbandonOutputFile(&out);
        return false;
    }
    return CommitOutputFile(&out, error);
}

bool PrepareFramesFolder(const std::string& folder, bool* made, std::string* error) {
    struct stat info {};
    *made = mkdir(folder.c_str(), 0777) == 0;
    // Making the folder first and looking only on failure tells for certain whether this run
    // created it. Only the last folder of the path is made; its parent must exist.
    if (*made) return true;
    int reason = errno;
    // A path that exists but is no folder would read "File exists", so the message uses ENOTDIR
    // instead.
    if (reason == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    *error = "cannot create folder " + folder + ": " + SystemError(reason == EEXIST ? ENOTDIR : reason);
    return false;
}

bool WriteFrame(RenderRun* run, uint32_t tick) {
    const RenderOptions& o = *run->options;
    const PixelSurface* screen = HeadlessScreen();
    if (!o.gifPath.empty()) {
        // A frame is shown until the next one is due, which for the last step may be sooner than K
        // ticks. With 25 ticks and K = 10 the frames fall at 0, 10, 20 and 25, with delays of 10,
        // 10, 5 and 100. The subtraction cannot wrap, because ObserveTick drops ticks beyond the
        // last.
        uint32_t next = tick + std::min(o.every, o.ticks - tick);
        uint32_t delay = next == tick ? kLastFrameCentiseconds
                                      : std::max(kMinFrameCentiseconds, (next - tick) * kCentisecondsPerTick);
        if (!AddGifFrame(&run->gif, screen, delay, &run->error)) {
            run->error = "cannot write " + o.gifPath + ": " + run->error;
            return false;
        }
    }
    if (!o.framesDir.empty() && !WritePngFile(FramePath(o.framesDir, run->framesWritten), screen, &run->error))
        return false;
    ++run->framesWritten;
    return true;
}

// After a failed run: the frames it wrote, and the folder if it made it and
// nothing else is in it now.
void RemoveFrames(const RenderRun& run) {
    const std::string& folder = run.options->framesDir;
    for (uint32_t frame = 0; frame < run.framesWritten; ++frame) unlink(FramePath(folder, frame).c_str());
    if (run.madeFramesFolder) rmdir(folder.c_str());
}

void ObserveTick(uint32_t tick, void* context) {
    auto* run = static_cast<RenderRun*>(context);
    const RenderOptions& o = *run->options;
    if (tick > o.ticks || run->failed) return;
    UpdateProgress(&run->progress, tick);
    bool framing = !o.gifPath.empty() || !o.framesDir.empty();
    // One condition for both reasons gives a single frame when the last tick is also a multiple of
    // K. Tick 0 is a multiple too, which gives the starting frame.
    if (framing && (tick % o.every == 0 || tick == o.ticks) && !WriteFrame(run, tick)) run->failed = true;
}

bool LoadPicture(const RenderOptions& o, std::string* error) {
    if (!o.inPath.empty()) return LoadPngFile(o.inPath, error, o.maxScreenBytes);
    // The size options matter only for the built-in picture; a PNG brings its own size, checked
    // when its header is read.
    if (o.width < 1 || o.height < 1 || o.width > kMaxPictureSide || o.height > kMaxPictureSide) {
        *error = "picture size must be 1x1 to 32767x32767";
        return false;
    }
    if (!StartScreen(o.width, o.height, o.maxScreenBytes, error)) return false;
    DrawBuiltinPicture(HeadlessScreen());
    return true;
}

// Whether path is one of the frames the run writes into --frames: the one
// written later would take the other's place.
bool IsFrameOfRun(const std::string& path, const RenderOptions& o) {
    constexpr std::string_view kPrefix = "frame-", kSuffix = ".png";
    if (path.empty() || o.framesDir.empty()) return false;
    std::string name = path.substr(path.rfind('/') + 1);
    uint64_t frame = 0;
    // The number is turned back into a name and compared, so only the exact spelling counts:
    // "frame-000001.png" matches but "frame-1.png" does not.
    bool named =
        name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
        ParseCount(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()), UINT32_MAX, &frame) &&
        name == FramePath("", static_cast<uint32_t>(frame));
    // One frame at the start, one for each full K ticks and one more for a remainder: 25 ticks
    // with K = 10 give 2 + 1 + 1 = 4, so frame-000003.png clashes and frame-000004.png does not.
    uint64_t frames = o.ticks / o.every + 1 + (o.ticks % o.every != 0);
    return named && frame < frames && NameSameFile(FolderOf(path), o.framesDir);
}

bool CheckOptions(const RenderOptions& o, std::string* error) {
    bool gif = !o.gifPath.empty();
    bool frames = !o.framesDir.empty();
    // The order of this chain matters: the mode must be in range before it indexes ModeTable, and
    // every must not be 0 when IsFrameOfRun divides by it.
    if (o.mode < 0 || o.mode >= g_modeCount)
        *error = "unknown mode";
    else if (o.ticks > kMaxTicks)
        *error = "--ticks must be at most " + std::to_string(kMaxTicks);
    else if (o.every < 1 || o.every > kMaxTicks)
        *error = "--every must be 1 to " + std::to_string(kMaxTicks);
    else if (o.outPath.empty())
        *error = "--out is required";
    else if (gif && NameSameFile(o.gifPath, o.outPath))
        *error = "--gif and --out name the same file";
    else if (frames && NameSameFile(o.framesDir, o.outPath))
        *error = "--frames and --out name the same file";
    else if (frames && gif && NameSameFile(o.framesDir, o.gifPath))
        *error = "--frames and --gif name the same file";
    else if (IsFrameOfRun(o.outPath, o))
        *error = "--out names one of the frames of --frames";
    else if (IsFrameOfRun(o.gifPath, o))
        *error = "--gif names one of the frames of --frames";
    else
        return true;
    return false;
}

// Runs the saver and writes every output; the picture is loaded and the
// outputs opened. A RenderExit, with run->error set on failure.
int RenderAndWrite(RenderRun* run, OutputFile* out, int16_t* modeRun) {
    const RenderOptions& o = *run->options;
    VirtualSaverRun saver{ModeTable[o.mode].name, o.random, o.seed, o.ticks, ObserveTick, run};
    StartProgress(&run->progress, o.progress, o.ticks);
    RunVirtualSaver(saver, modeRun);
    EndProgress(&run->progress);
    // Looked at before modeRun, so that the message of a failed frame is kept.
    if (run->failed) return RENDER_BAD_INPUT;
    if (*modeRun < 0) {
        run->error = "the saver did not start";
        return RENDER_FAILED;
    }
    // The PNG is written in full before the GIF is committed, and --out is committed last, so a
    // failure while writing either one leaves both real names untouched.
    if (!WritePngPicture(out->file, HeadlessScreen(), &run->error)) {
        run->error = "cannot write " + o.outPath + ": " + run->error;
        return RENDER_BAD_INPUT;
    }
    if (!o.gifPath.empty()) {
        // The end of the GIF must be in the file before CommitOutputFile closes it.
        bool finished = FinishGifPreview(&run->gif, &run->error);
        if (!finished) run->error = "cannot write " + o.gifPath + ": " + run->error;
        if (!finished || !CommitOutputFile(&run->gifFile, &run->error)) return RENDER_BAD_INPUT;
    }
    return CommitOutputFile(out, &run->error) ? RENDER_OK : RENDER_BAD_INPUT;
}

// Needs the picture on the screen already, as the GIF's header takes its size from there. A file
// opened here is left for Render to abandon on failure.
bool StartGif(RenderRun* run) {
    const std::string& path = run->options->gifPath;
    if (path.empty()) return true;
    if (!OpenOutputFile(path, &run->gifFile, &run->error)) return false;
    if (StartGifPreview(&run->gif, run->gifFile.file, HeadlessScreen(), &run->error)) return true;
    run->error = "cannot write " + path + ": " + run->error;
    return false;
}

int Render(RenderRun* run, int16_t* modeRun) {
    const RenderOptions& o = *run->options;
    OutputFile out;
    // Nothing is open yet if this fails, so it can return without cleaning up; RunRender stops the
    // screen.
    if (!LoadPicture(o, &run->error)) return RENDER_BAD_INPUT;
    if (!OpenOutputFile(o.outPath, &out, &run->error)) return RENDER_BAD_INPUT;
    int result = RENDER_BAD_INPUT;
    if (StartGif(run) && (o.framesDir.empty() || PrepareFramesFolder(o.framesDir, &run->madeFramesFolder, &run->error)))
        result = RenderAndWrite(run, &out, modeRun);
    if (result == RENDER_OK) return result;
    // The GIF goes first because it writes through gifFile's stream, which the next line closes.
    // Abandoning a file that was not opened, or was already committed, does nothing.
    FinishGifPreview(&run->gif, nullptr);
    AbandonOutputFile(&run->gifFile);
    AbandonOutputFile(&out);
    RemoveFrames(*run);
    return result;
}

}  // namespace

// The header gives the size, the screen is made to fit, and then the rows are read into it. On any
// failure the headless screen is stopped, so the caller is not left with a partly filled picture.
bool LoadPngFile(const std::string& path, std::string* error, uint64_t budget) {
    PngReader reader{};
    if (!OpenPngPicture(path, &reader, error)) {
        StopHeadless();
        return false;
    }
    bool ok = StartScreen(static_cast<int32_t>(reader.width), static_cast<int32_t>(reader.height), budget, error);
    if (!ok)
        *error = path + ": " + *error;
    else
        ok = ReadPngPicture(&reader, HeadlessScreen(), error);
    ClosePngPicture(&reader);
    if (!ok) StopHeadless();
    return ok;
}

// Six digits keep the files in order when sorted by name; larger numbers simply grow longer.
// "shots" and 7 give "shots/frame-000007.png", and an empty folder gives the bare name, which
// IsFrameOfRun relies on.
std::string FramePath(const std::string& folder, uint32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", frame);
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

int RunRender(const RenderOptions& options, std::string* error, int16_t* modeRun) {
    *modeRun = -1;
    if (!CheckOptions(options, error)) return RENDER_BAD_INPUT;
    RenderRun run;
    run.options = &options;
    int result = Render(&run, modeRun);
    // Stopped on success and failure alike, so pointers from HeadlessScreen must not be used after
    // this.
    StopHeadless();
    if (result != RENDER_OK) *error = run.error;
    return result;
}
