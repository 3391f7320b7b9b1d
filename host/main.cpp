// The Linux entry: the words after the program name form the command line
// that the saver's entry point reads, joined by single blanks.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/saver_host.h"
#include "platform/platform.h"
#include "resources/module.h"
#ifdef ZELLVANE_HAVE_X11
#include "platform/x11/x11.h"
#endif

namespace {

const char kUsage[] =
    "Usage: zellvane [/s | /c]\n"
    "  /s, -s, s   run the screen saver on the current X display\n"
    "  /c, -c, c   open the configuration dialog over the active window\n"
    "  (anything else opens the configuration dialog on its own)\n"
    "Exit code: 0 after a saver run or when the saver cannot start,\n"
    "1 after the configuration dialog.\n"
    "Settings are kept in CONTROL.INI in $XDG_CONFIG_HOME/zellvane (~/.config/zellvane).\n";

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

bool IsSaverMode(const std::string& line) {
    return lstrcmpi(line.c_str(), "/s") == 0 || lstrcmpi(line.c_str(), "-s") == 0 || lstrcmpi(line.c_str(), "s") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("zellvane " ZELLVANE_VERSION);
        return 0;
    }
    std::string commandLine = JoinArguments(argc, argv);
    bool saverMode = IsSaverMode(commandLine);
    HINSTANCE previousInstance = nullptr;
#ifdef ZELLVANE_HAVE_X11
    const char* why = nullptr;
    if (!StartX11Backend(saverMode, &previousInstance, &why)) {
        std::fprintf(stderr, "zellvane: %s\n", why ? why : "cannot open the X display");
        return 0;
    }
#else
    std::fprintf(stderr, "zellvane: built without a display backend; %s\n",
                 saverMode ? "the saver cannot start" : "the configuration dialog cannot be shown");
    return 0;
#endif
    HINSTANCE instance = StartModule(&g_zellvaneModule);
    int exitCode = WinMain(instance, previousInstance, commandLine.data(), 1);
#ifdef ZELLVANE_HAVE_X11
    StopX11Backend();
#endif
    return exitCode;
}
