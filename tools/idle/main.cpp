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

#include "tools/idle/saver_process.h"
#include "tools/idle/starter.h"

namespace {

constexpr unsigned long kMaxSeconds = 86400;

const char kUsage[] =
    "Usage: zellvane-idle SECONDS\n"
    "Starts the Zellvane screen saver (zellvane /s, the program beside this one) each time\n"
    "the session has had no input for SECONDS seconds (1 to 86400). Watches the Wayland\n"
    "compositor's idle signal (ext-idle-notify: KDE Plasma, sway) or GNOME's idle monitor.\n"
    "Ends on SIGTERM or SIGINT, and ends a saver it started.\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "zellvane-idle: %s\n%s", problem, kUsage);
    return 2;
}

bool ParseSeconds(const char* text, uint32_t* seconds) {
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 6) return false;
    unsigned long value = std::strtoul(text, nullptr, 10);
    if (value < 1 || value > kMaxSeconds) return false;
    *seconds = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) return Usage("give the idle time in seconds");
    uint32_t seconds = 0;
    if (!ParseSeconds(argv[1], &seconds)) return Usage("the idle time must be a whole number of seconds, 1 to 86400");
    std::string saver = SaverBeside();
    if (access(saver.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "zellvane-idle: no zellvane program at %s\n", saver.c_str());
        return 1;
    }
    return RunStarter(seconds, saver);
}
