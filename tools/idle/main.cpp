// zellvane-idle: starts the saver when the session has been idle for a
// while, on desktops that have no screen saver hook of their own (GNOME and
// KDE Plasma on Wayland, sway). It starts the zellvane program beside it
// once per idle period: the input that ends the saver begins a new period,
// so the saver never comes straight back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/idle/autostart.h"
#include "tools/idle/desktop_timers.h"
#include "tools/idle/saver_process.h"
#include "tools/idle/starter.h"

namespace {

constexpr unsigned long kMaxSeconds = 86400;

const char kUsage[] =
    "Usage: zellvane-idle [SECONDS]\n"
    "       zellvane-idle --enable [SECONDS] | --disable\n"
    "       zellvane-idle --help | --version\n"
    "Starts the Zellvane screen saver (zellvane /s, the program beside this one) each time\n"
    "the session has had no input for SECONDS seconds (1 to 86400). Without SECONDS it\n"
    "picks a time before the desktop's own, at most 600: a fifth before GNOME blanks the\n"
    "screen (Settings, Power, Screen Blank) or KDE Plasma locks the screen or turns it off;\n"
    "it says which. The desktop's lock still comes at its own time, over the saver.\n"
    "Watches GNOME's idle monitor or the Wayland compositor's idle signal (ext-idle-notify:\n"
    "KDE Plasma, sway 1.8 and later). Ends on SIGTERM or SIGINT, and ends a saver it started.\n"
    "\n"
    "  --enable [SECONDS]  start it with your GNOME or KDE Plasma session from your next\n"
    "                      login, after SECONDS or the time picked as above: your own\n"
    "                      ~/.config/autostart/zellvane-idle.desktop, \"Zellvane after idle\"\n"
    "                      in the desktop's autostart settings\n"
    "  --disable           do not start it with your session from your next login\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "zellvane-idle: %s\n%s", problem, kUsage);
    return 2;
}

bool ParseSeconds(const char* text, uint32_t* seconds) {
    // strtoul would accept leading spaces and a sign, so anything but digits is refused first. The
    // limit of six characters keeps the value from overflowing, and also refuses a padded
    // "0000060".
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 6) return false;
    unsigned long value = std::strtoul(text, nullptr, 10);
    if (value < 1 || value > kMaxSeconds) return false;
    *seconds = static_cast<uint32_t>(value);
    return true;
}

// A time the user gave that the desktop's own timer comes before gets a
// line; no time, the default before it and a line saying so.
uint32_t ChooseSeconds(uint32_t given) {
    DesktopTimer timer = EarliestDesktopTimer();
    std::string desktops = std::to_string(timer.seconds), ours = std::to_string(given);
    if (given && timer.seconds && given >= timer.seconds)
        std::fprintf(stderr,
                     "zellvane-idle: %s after %s s, before the saver's %s s: the saver will not be seen; give a "
                     "shorter time, or none\n",
                     timer.what, desktops.c_str(), ours.c_str());
    if (given) return given;
    uint32_t seconds = DefaultIdleSeconds(timer);
    ours = std::to_string(seconds);
    if (timer.seconds)
        std::fprintf(stderr, "zellvane-idle: the saver starts after %s s without input, before %s at %s s\n",
                     ours.c_str(), timer.what, desktops.c_str());
    else
        std::fprintf(stderr, "zellvane-idle: the saver starts after %s s without input\n", ours.c_str());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const char* first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (!std::strcmp(first, "--help") || !std::strcmp(first, "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(first, "--version")) {
        std::printf("zellvane-idle %s\n", ZELLVANE_VERSION);
        return 0;
    }
    bool enable = !std::strcmp(first, "--enable"), disable = !std::strcmp(first, "--disable");
    int firstTime = enable ? 2 : 1;
    if (disable ? argc != 2 : argc > firstTime + 1) return Usage("too many arguments");
    if (disable) return DisableAutostart();
    uint32_t seconds = 0;
    if (argc > firstTime && !ParseSeconds(argv[firstTime], &seconds))
        return Usage(argv[firstTime][0] == '-' ? "unknown option"
                                               : "the idle time must be a whole number of seconds, 1 to 86400");
    if (enable) {
        if (seconds) ChooseSeconds(seconds);
        return EnableAutostart(seconds);
    }
    std::string saver = SaverBeside();
    if (access(saver.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "zellvane-idle: no zellvane program at %s\n", saver.c_str());
        return 1;
    }
    return RunStarter(ChooseSeconds(seconds), saver);
}
