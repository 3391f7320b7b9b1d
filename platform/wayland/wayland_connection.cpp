// The connection to the compositor that every file of the backend shares,
// and the waits on it: each bounded by the compositor's patience and ended
// by the ending signals, the last one's end kept to say why it failed.
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/wayland/wayland_internal.h"

WaylandDisplay g_wl;

const char* DisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "(WAYLAND_DISPLAY is not set)";
}

namespace {

WaitEnd g_waitEnd = WAIT_DONE;

bool EndWait(WaitEnd end) {
    g_waitEnd = end;
    return end == WAIT_DONE;
}

}  // namespace

bool DispatchUntil(const std::function<bool()>& done, DWORD patienceMs) {
    return EndWait(DispatchDisplayUntil(g_wl.display, done, EndingSignalFd(), patienceMs));
}

bool Roundtrip() { return EndWait(RoundtripDisplay(g_wl.display, EndingSignalFd())); }

WaitEnd LastWaitEnd() { return g_waitEnd; }

std::string WhyNoAnswer(const std::string& consequence) {
    switch (g_waitEnd) {
    case WAIT_SIGNALLED: return {};
    case WAIT_SILENT:
        return std::string("the Wayland display ") + DisplayName() + " did not answer within " +
               std::to_string(kAnswerPatienceMs / 1000) + " s; " + consequence;
    default: return "the Wayland display closed the connection; " + consequence;
    }
}
