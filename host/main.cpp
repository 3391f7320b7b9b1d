// The program entry: the words after the program name form the command line
// that the saver's entry point reads, joined by single blanks. A few options
// are taken out first: those that run the saver in a window a screen saver
// host gives it, the dialog's owner, and the one that picks this run's mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/saver_host.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/startup.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

namespace {

// The usage; @BACKENDS@, @BACKEND_HELP@, @LAST_INDEX@ and @MODE_COUNT@ come
// from the start-up table and the mode table.
const char kUsage[] =
    "Usage: zellvane [--backend @BACKENDS@] [/s | /c | /c:HWND | /a]\n"
    "       zellvane [--mode NAME|INDEX|random] [-fps] [-delay USEC]\n"
    "                (/s | /p ID | -root | -window-id ID | -window [-geometry WxH+X+Y])\n"
    "       zellvane --list-modes | --help | --version\n"
    "  /s, -s, s          run the screen saver on the current display\n"
    "  /c, -c, c          open the configuration dialog over the active window\n"
    "  /c:HWND            open it over the window HWND\n"
    "  /p ID, /p:ID       run the saver as a preview in the window ID\n"
    "  /a                 do nothing (this saver has no password)\n"
    "  (anything else opens the configuration dialog on its own)\n"
    "\n"
    "In a screen saver host such as XScreenSaver, which gives the saver a window\n"
    "and ends it with SIGTERM:\n"
    "  -root              draw on the root window\n"
    "  -window-id ID      draw in the window ID (decimal, or hexadecimal with 0x)\n"
    "  With XSCREENSAVER_WINDOW set, the saver draws in that window (unless\n"
    "  -window-id names another, or the words ask for the configuration dialog).\n"
    "  A window that takes a new size gets a new picture and the run starts again.\n"
    "  -window            run in an ordinary window (default 640x480), showing the\n"
    "                     desktop scaled to it; a key, a click or closing it ends it\n"
    "  -geometry WxH+X+Y  that window's size and place\n"
    "  -fps               show the ticks per second in a corner of the window\n"
    "  -delay USEC        microseconds between ticks (the saver's own: 100000)\n"
    "  -install, -visual V  accepted; the saver draws in true colour only\n"
    "\n"
    "  --mode NAME        run this mode whatever the settings say, without writing\n"
    "                     them; NAME as --list-modes prints it, in any case, with -\n"
    "                     for blanks (smear-right), its index 0-@LAST_INDEX@, or random\n"
    "  --backend @BACKENDS@\n"
    "                     the display to use; without it the environment picks:\n"
    "@BACKEND_HELP@"
    "  --list-modes       print the names of the @MODE_COUNT@ modes\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit code: 0 after a saver run or when the saver cannot start,\n"
    "1 after the configuration dialog, 2 for a bad option.\n"
    "Settings are kept in CONTROL.INI in $XDG_CONFIG_HOME/zellvane (~/.config/zellvane),\n"
    "on Windows in %APPDATA%\\Zellvane.\n";

// The run's mode goes into an in-memory profile that the saver reads in
// place of the user's, which stays as it was.
void OverrideMode(HINSTANCE instance, int16_t mode) {
    char section[kSectionNameSize];
    LoadString(instance, IDS_PROFILE_SECTION, section, sizeof section);
    std::string text = std::string("[") + section + "]\n";
    if (mode == kRandomMode)
        text += "Random=1\n";
    else
        text += std::string("Mode=") + ModeTable[mode].name + "\nRandom=0\n";
    *MemoryProfile(kProfileFile) = text;
    UseProfileStore(&g_memoryProfileStore);
}

// The window to draw in, if any; a nonzero result is the exit code of a bad option.
int PickHostWindow(const ProgramOptions& options, const std::string& commandLine, StartRequest* request) {
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    bool fromHost = hostWindow && *hostWindow && (commandLine.empty() || IsSaverMode(commandLine));
    if (options.ownWindow) {
        if (options.root || options.windowGiven || !options.words.empty())
            return BadOption("-window takes no -root, -window-id or other words");
        request->ownWindow = true;
        if (options.geometryGiven) {
            request->windowX = options.x;
            request->windowY = options.y;
            request->windowWidth = options.width;
            request->windowHeight = options.height;
            request->windowXFromRight = options.xFromRight;
            request->windowYFromBottom = options.yFromBottom;
        }
        return 0;
    }
    if (options.geometryGiven) return BadOption("-geometry is for -window");
    request->inHostWindow = options.root || options.windowGiven || fromHost;
    if (!request->inHostWindow) return 0;
    if ((options.root || options.windowGiven) && !options.words.empty())
        return BadOption("-root, -window-id and /p take no other words, not \"" + commandLine + "\"");
    request->hostWindow = options.window;
    if (options.windowGiven) return 0;
    if (fromHost) {
        if (!ParseWindowId(hostWindow, &request->hostWindow))
            return BadOption(std::string("XSCREENSAVER_WINDOW is \"") + hostWindow + "\", not a window id");
        return 0;
    }
    request->hostRoot = true;
    return 0;
}

void PrintNotice(const std::string& text) { std::fprintf(stderr, "zellvane: %s\n", text.c_str()); }

void Replace(std::string* text, const std::string& word, const std::string& by) {
    for (size_t at = text->find(word); at != std::string::npos; at = text->find(word, at + by.size()))
        text->replace(at, word.size(), by);
}

// Each backend a user may name, with what it is, folded into lines of the
// usage's right column.
std::string BackendLines() {
    constexpr size_t kIndent = 21, kWidth = 79;
    std::string lines;
    for (const BackendHelp& b : UserBackends()) {
        std::string line(kIndent, ' ');
        line += b.name + ": ";
        for (size_t at = 0; at < b.help.size();) {
            size_t end = b.help.find(' ', at);
            if (end == std::string::npos) end = b.help.size();
            std::string word = b.help.substr(at, end - at);
            if (line.size() + word.size() > kWidth) {
                lines += line + "\n";
                line = std::string(kIndent + 2, ' ');
            } else if (line.back() != ' ') {
                line += ' ';
            }
            line += word;
            at = end + 1;
        }
        lines += line + "\n";
    }
    return lines;
}

std::string Usage() {
    std::string text = kUsage;
    Replace(&text, "@BACKENDS@", UserBackendNames("|"));
    Replace(&text, "@BACKEND_HELP@", BackendLines());
    Replace(&text, "@LAST_INDEX@", std::to_string(g_modeCount - 1));
    Replace(&text, "@MODE_COUNT@", std::to_string(g_modeCount));
    return text;
}

// --help, --version and --list-modes stand alone; true when argv was one of them.
bool AnswerQuestion(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(Usage().c_str(), stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("zellvane " ZELLVANE_VERSION);
    } else if (std::strcmp(argv[1], "--list-modes") == 0) {
        for (int16_t i = 0; i < g_modeCount; ++i) std::puts(ModeTable[i].name);
    } else {
        return false;
    }
    return true;
}

// Runs the saver or the dialog; a window that took a new size has the run
// started again from scratch, in the mode that ran.
int Run(const StartRequest& request, ProgramOptions options, std::string commandLine) {
    for (;;) {
        ResetProgramState();
        std::string why;
        if (StartPlatform(request, &why) == START_FAILED) {
            // No reason: an ending signal came while the platform started.
            if (!why.empty()) PrintNotice(why);
            return 0;
        }
        HINSTANCE previousInstance = nullptr;
        HINSTANCE instance = StartModule(&g_zellvaneModule, &previousInstance);
        if (options.modeGiven) OverrideMode(instance, options.mode);
        int exitCode = WinMain(instance, previousInstance, commandLine.data(), 1);
        bool again = request.saverMode && NewRunAsked();
        int16_t ran = g_currentMode;
        StopPlatform();
        if (!again) return exitCode;
        options.modeGiven = true;
        options.mode = ran;
    }
}

}  // namespace

int main(int argc, char** narrowArgv) {
    KeepStandardStreamsOpen();
    std::vector<std::string> arguments = ProgramArguments(argc, narrowArgv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    char** argv = pointers.data();
    if (AnswerQuestion(argc, argv)) return 0;
    ProgramOptions options;
    if (int bad = ParseArguments(argc, argv, &options)) return bad;
    if (options.nothing) return 0;
    std::string commandLine = JoinWords(options.words);
    StartRequest request;
    request.ownerWindow = options.owner;
    request.backend = options.backend;
    if (int bad = PickHostWindow(options, commandLine, &request)) return bad;
    if (request.inHostWindow || request.ownWindow) commandLine = "/s";
    request.saverMode = IsSaverMode(commandLine);
    if (options.modeGiven && !request.saverMode)
        return BadOption("--mode is for running the saver (with /s, /p, -root, -window-id or -window)");
    request.showRate = options.showRate;
    request.timerPeriodMs = static_cast<UINT>(options.periodMs);
    SetNoticeHandler(PrintNotice);
    return Run(request, options, commandLine);
}
