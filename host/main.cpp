// The Linux entry: the words after the program name form the command line
// that the saver's entry point reads, joined by single blanks. A few Linux
// options are taken out first: those that run the saver in a window a screen
// saver host gives it, and the one that picks this run's mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/linux_options.h"
#include "host/saver_host.h"
#include "platform/platform.h"
#include "platform/startup.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

namespace {

const char kUsage[] =
    "Usage: zellvane [--backend x11|wayland] [/s | /c]\n"
    "       zellvane [--mode NAME|INDEX|random] (/s | -root | -window-id ID)\n"
    "       zellvane --list-modes | --help | --version\n"
    "  /s, -s, s          run the screen saver on the current display\n"
    "  /c, -c, c          open the configuration dialog over the active window\n"
    "  (anything else opens the configuration dialog on its own)\n"
    "\n"
    "In a screen saver host such as XScreenSaver, which gives the saver a window\n"
    "and ends it with SIGTERM:\n"
    "  -root              draw on the root window\n"
    "  -window-id ID      draw in the window ID (decimal, or hexadecimal with 0x)\n"
    "  With XSCREENSAVER_WINDOW set, the saver draws in that window (unless\n"
    "  -window-id names another, or the words ask for the configuration dialog).\n"
    "\n"
    "  --mode NAME        run this mode whatever the settings say, without writing\n"
    "                     them; NAME as --list-modes prints it, in any case, with -\n"
    "                     for blanks (smear-right), its index 0-9, or random\n"
    "  --backend x11|wayland\n"
    "                     the display to use; by default Wayland for the saver\n"
    "                     when WAYLAND_DISPLAY is set, else X (the configuration\n"
    "                     dialog always runs on X, through XWayland on Wayland)\n"
    "  --list-modes       print the names of the ten modes\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit code: 0 after a saver run or when the saver cannot start,\n"
    "1 after the configuration dialog, 2 for a bad option.\n"
    "Settings are kept in CONTROL.INI in $XDG_CONFIG_HOME/zellvane (~/.config/zellvane).\n";

// The run's mode goes into an in-memory profile that the saver reads in
// place of the user's, which stays as it was.
void OverrideMode(HINSTANCE instance, int16_t mode) {
    char section[kSectionNameSize];
    LoadString(instance, IDS_PROFILE_SECTION, section, sizeof section);
    std::string text = std::string("[") + section + "]\n";
    text += mode == kRandomMode ? std::string("Random=1\n") : std::string("Mode=") + ModeTable[mode].name + "\nRandom=0\n";
    *MemoryProfile(kProfileFile) = text;
    UseProfileStore(&g_memoryProfileStore);
}

// The window to draw in, if any; a nonzero result is the exit code of a bad option.
int PickHostWindow(const LinuxOptions& options, const std::string& commandLine, StartRequest* request) {
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    bool fromHost = hostWindow && *hostWindow && (commandLine.empty() || IsSaverMode(commandLine));
    request->inHostWindow = options.root || options.windowGiven || fromHost;
    if (!request->inHostWindow) return 0;
    if ((options.root || options.windowGiven) && !options.words.empty())
        return BadOption("-root and -window-id take no other words, not \"" + commandLine + "\"");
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

// --help, --version and --list-modes stand alone; true when argv was one of them.
bool AnswerQuestion(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("zellvane " ZELLVANE_VERSION);
    } else if (std::strcmp(argv[1], "--list-modes") == 0) {
        for (int16_t i = 0; i < g_modeCount; ++i) std::puts(ModeTable[i].name);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerQuestion(argc, argv)) return 0;
    LinuxOptions options;
    if (int bad = ParseArguments(argc, argv, &options)) return bad;
    std::string commandLine = JoinWords(options.words);
    StartRequest request;
    request.backend = options.backend;
    if (!request.backend.empty() && !KnownBackend(request.backend))
        return BadOption("this build has no " + request.backend + " backend");
    if (int bad = PickHostWindow(options, commandLine, &request)) return bad;
    if (request.inHostWindow) commandLine = "/s";
    request.saverMode = IsSaverMode(commandLine);
    if (options.modeGiven && !request.saverMode)
        return BadOption("--mode is for running the saver (with /s, -root or -window-id)");

    ResetProgramState();
    SetNoticeHandler(PrintNotice);
    std::string why;
    if (StartPlatform(request, &why) == START_FAILED) {
        PrintNotice(why);
        return 0;
    }
    HINSTANCE previousInstance = nullptr;
    HINSTANCE instance = StartModule(&g_zellvaneModule, &previousInstance);
    if (options.modeGiven) OverrideMode(instance, options.mode);
    int exitCode = WinMain(instance, previousInstance, commandLine.data(), 1);
    StopPlatform();
    return exitCode;
}
