// zellvane-render: reads the command line and hands the work to RunRender.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "settings/mode_table.h"
#include "tools/render/arguments.h"
#include "tools/render/output_file.h"
#include "tools/render/png_io.h"
#include "tools/render/render.h"

namespace {

// The compiler joins the two literals, so ZELLVANE_VERSION must be defined as a quoted string.
constexpr const char* kVersion = "zellvane-render " ZELLVANE_VERSION;

constexpr const char* kDescription =
    "Runs the Zellvane screen saver on a virtual screen and writes the picture it leaves.\n\n"
    "  zellvane-render --mode NAME|INDEX|random --seed N --ticks N [--in PICTURE.png] --out OUT.png\n"
    "                  [--size WxH] [--gif OUT.gif --every K] [--frames DIR --every K]\n"
    "                  [--max-memory MIB]\n";

// Several numbers in this text are typed by hand and follow constants kept elsewhere: 640 is
// kGifMaxSide, 1024 MiB is kDefaultScreenBudget, and the 10 ms and 20 ms come from the frame
// delays in render.cpp. Change them together.
constexpr const char* kNotes =
    "\nThe same arguments always give the same pixels. The saver ticks ten times a second.\n"
    "--in takes any PNG; palette, grey and 16-bit pictures become 8-bit RGB, and an alpha\n"
    "channel is dropped (the colours are kept as they are, not blended with a background).\n"
    "--gif has a frame at the start, every K ticks and after the last tick; it loops and plays\n"
    "at ten times the saver's pace (10 ms a tick, at least 20 ms a frame). Pictures wider or\n"
    "higher than 640 pixels are shrunk for it by a whole factor.\n"
    "The picture is held in memory at 4 bytes a pixel; one that needs more than\n"
    "--max-memory (default 1024 MiB, that is 16384x16384) is refused before it is read.\n"
    "An output that is a pipe or a device (/dev/stdout) is written as it stands; one\n"
    "that is a symbolic link stays a link, and the file it names is replaced.\n"
    "Exit status: 0 done, 2 bad arguments, unreadable picture or unwritable output,\n"
    "1 when the saver could not run. Nothing is left half written.";

// Far above any picture that fits the saver (32767x32767 needs 4096 MiB).
constexpr uint64_t kMaxMemoryMiB = 1 << 20;

// The strings hold the raw text that CheckValues turns into numbers in options, so an absent value
// (empty) can be told from a given 0, and a bad one can be quoted back to the user. Paths need no
// conversion and go straight into options.
struct CommandLine {
    std::string mode, seed, ticks, size, every, maxMemory;
    bool listModes = false;
    RenderOptions options;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "zellvane-render: %s\n", Printable(message).c_str());
    return RENDER_BAD_INPUT;
}

// CLI11 keeps references to the fields of c and fills them during the parse, so c must outlive it
// and must not move. Nothing is marked as required here: CheckValues sees to that, which lets
// --list-modes be given alone.
void DeclareOptions(CLI::App& app, CommandLine& c) {
    app.add_option("--mode", c.mode,
                   "a mode's name as --list-modes prints it (any case, - for blanks), its index 0-" +
                       std::to_string(g_modeCount - 1) + ", or random")
        ->type_name("NAME");
    app.add_option("--seed", c.seed, "0-4294967295: the clock at start, which seeds the random source")->type_name("N");
    app.add_option("--ticks", c.ticks, "0-100000000: timer ticks to run; 0 writes the picture unchanged")
        ->type_name("N");
    app.add_option("--in", c.options.inPath, "the starting picture (PNG)")->type_name("PICTURE.png");
    app.add_option("--out", c.options.outPath, "where to write the final picture (8-bit RGB PNG)")
        ->type_name("OUT.png");
    app.add_option("--size", c.size, "the built-in picture's size, without --in (default 640x480)")->type_name("WxH");
    app.add_option("--gif", c.options.gifPath, "also write an animated, looping GIF of the run")->type_name("OUT.gif");
    app.add_option("--frames", c.options.framesDir, "also write frame-000000.png, ... into this folder")
        ->type_name("DIR");
    app.add_option("--every", c.every, "ticks between frames of --gif and --frames (default 10)")->type_name("K");
    app.add_option("--max-memory", c.maxMemory, "the most memory the picture may take, in MiB (default 1024)")
        ->type_name("MIB");
    app.add_flag("--list-modes", c.listModes,
                 "print the names of the " + std::to_string(g_modeCount) + " modes and exit");
    app.set_version_flag("--version", kVersion);
    app.footer(kNotes);
}

// Zero is refused along with text that is no count. The largest value, 2^20 MiB times 2^20 bytes,
// is 2^40, so the product fits in 64 bits; "1024" gives 1073741824.
bool ReadMaxMemory(const std::string& text, uint64_t* bytes, std::string* error) {
    uint64_t mib = 0;
    if (!ParseCount(text, kMaxMemoryMiB, &mib) || mib == 0) {
        *error = "--max-memory must be a whole number of MiB from 1 to " + std::to_string(kMaxMemoryMiB) + ", not \"" +
                 text + "\"";
        return false;
    }
    *bytes = mib * kBytesPerMiB;
    return true;
}

// An option given with an empty value is a mistake, never its default.
bool CheckGivenValues(const CLI::App& app, const CommandLine& c, std::string* error) {
    const RenderOptions& o = c.options;
    // Later on an empty string in these fields means that the option was absent, so only app.count
    // can tell the two apart here. --mode, --seed, --ticks and --out are not listed because
    // CheckValues refuses them when empty.
    for (auto [name, text] : {std::pair{"--in", &o.inPath},
                              {"--size", &c.size},
                              {"--gif", &o.gifPath},
                              {"--frames", &o.framesDir},
                              {"--every", &c.every},
                              {"--max-memory", &c.maxMemory}})
        if (app.count(name) > 0 && text->empty()) {
            *error = std::string(name) + " needs a value, not an empty one";
            return false;
        }
    return true;
}

// Checks and converts what CLI11 collected; false after reporting the fault.
bool CheckValues(CommandLine& c, std::string* error) {
    // Converted values are stored in c.options as each one passes, so after a false return it may
    // be partly filled and must not be run.
    RenderOptions& o = c.options;
    uint64_t value = 0;
    for (auto [name, text] :
         {std::pair{"--mode", &c.mode}, {"--seed", &c.seed}, {"--ticks", &c.ticks}, {"--out", &o.outPath}})
        if (text->empty()) {
            *error = std::string(name) + " is required (see --help)";
            return false;
        }
    if (!ResolveMode(c.mode, &o.mode, &o.random)) {
        *error = "unknown mode \"" + c.mode + "\" (--list-modes shows the names)";
        return false;
    }
    if (!ParseCount(c.seed, UINT32_MAX, &value)) {
        *error = "--seed must be a whole number from 0 to 4294967295, not \"" + c.seed + "\"";
        return false;
    }
    // ParseCount was given UINT32_MAX as its limit, so the cast loses nothing.
    o.seed = static_cast<uint32_t>(value);
    if (!ParseCount(c.ticks, kMaxTicks, &value)) {
        *error = "--ticks must be a whole number from 0 to " + std::to_string(kMaxTicks) + ", not \"" + c.ticks + "\"";
        return false;
    }
    o.ticks = static_cast<uint32_t>(value);
    if (!c.size.empty() && !o.inPath.empty()) {
        *error = "--size is for the built-in picture and cannot be used with --in";
        return false;
    }
    if (!c.size.empty() && !ParseSize(c.size, kMaxPictureSide, &o.width, &o.height)) {
        *error = "--size must be WxH with each side from 1 to 32767, not \"" + c.size + "\"";
        return false;
    }
    if (!c.maxMemory.empty() && !ReadMaxMemory(c.maxMemory, &o.maxScreenBytes, error)) return false;
    if (!c.every.empty()) {
        if (o.gifPath.empty() && o.framesDir.empty()) {
            *error = "--every needs --gif or --frames";
            return false;
        }
        // Zero must not pass: render.cpp divides by this value to pick the ticks that get a frame.
        if (!ParseCount(c.every, kMaxTicks, &value) || value == 0) {
            *error =
                "--every must be a whole number from 1 to " + std::to_string(kMaxTicks) + ", not \"" + c.every + "\"";
            return false;
        }
        o.every = static_cast<uint32_t>(value);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // This comes before anything opens a file. A new file takes the lowest free descriptor, so
    // with stderr closed an output could become descriptor 2 and receive the messages.
    KeepStandardStreamsOpen();
    // Past a file size limit (ulimit -f) a write then fails with EFBIG and the
    // run ends with a message, instead of the signal killing it halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{kDescription, "zellvane-render"};
    CommandLine c;
    DeclareOptions(app, c);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also uses this exception for --help and --version, with exit code 0; app.exit
        // prints their text. Real mistakes get this program's own exit status instead of CLI11's.
        if (e.get_exit_code() == 0) return app.exit(e);
        return Fail(e.what());
    }
    // Handled before the checks, since those would demand --mode, --seed, --ticks and --out.
    if (c.listModes) {
        for (int16_t i = 0; i < g_modeCount; ++i) std::printf("%s\n", ModeTable[i].name);
        return 0;
    }
    std::string error;
    // The second check runs only if the first passes, so error holds the first fault found.
    if (!CheckGivenValues(app, c, &error) || !CheckValues(c, &error)) return Fail(error);
    c.options.progress = isatty(STDERR_FILENO) == 1;
    // The handlers must be in place before RunRender opens its first temporary file.
    RemoveOutputsOnSignal();
    int16_t modeRun = -1;
    int result = RunRender(c.options, &error, &modeRun);
    // The result may be another status than the one Fail returns, so it is returned as it came.
    if (result != RENDER_OK) {
        Fail(error);
        return result;
    }
    // RENDER_OK is reached only after modeRun was found not to be negative, so it can index the
    // table here.
    if (c.options.random) std::printf("Random mode picked: %s\n", ModeTable[modeRun].name);
    return 0;
}
