// The start-up table: every backend this build has, in the order the
// environment is asked. A new backend is a folder of its own and a line here.
#include <cstring>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#if ZELLVANE_HAVE_WAYLAND
#include "platform/wayland/wayland.h"
#endif
#if ZELLVANE_HAVE_X11
#include "platform/x11/x11.h"
#endif
#if ZELLVANE_HAVE_WIN32
#include "platform/win32/win32.h"
#endif

namespace {

const PlatformBackend* const kBackends[] = {
#if ZELLVANE_HAVE_WAYLAND
    &g_waylandBackend,
#endif
#if ZELLVANE_HAVE_X11
    &g_x11Backend,
#endif
#if ZELLVANE_HAVE_WIN32
    &g_win32Backend,
#endif
    &g_headlessBackend,
};

const PlatformBackend* g_started = nullptr;

const PlatformBackend* Pick(const StartRequest& request) {
    for (const PlatformBackend* b : kBackends)
        if (request.backend.empty() ? b->Wanted(request) : request.backend == b->name) return b;
    return nullptr;
}

}  // namespace

bool KnownBackend(const std::string& name) {
    StartRequest request;
    request.backend = name;
    return !name.empty() && Pick(request) != nullptr;
}

StartAnswer StartPlatform(const StartRequest& request, std::string* why) {
    StopPlatform();
    const PlatformBackend* backend = Pick(request);
    if (!backend) {
        *why = request.backend.empty() ? "this build has no display backend"
                                       : "this build has no backend \"" + request.backend + "\"";
        *why += request.saverMode ? "; the saver cannot start" : "; the configuration dialog cannot be shown";
        return START_FAILED;
    }
    AskForNewRun(false);
    StartAnswer answer = backend->Start(request, why);
    ForceTimerPeriod(request.timerPeriodMs);
    g_otherSaverRunning = answer == START_OTHER_SAVER;
    if (g_otherSaverRunning) Notice("another saver is already running; this one ends");
    if (answer != START_FAILED) g_started = backend;
    return answer;
}

void StopPlatform() {
    if (g_started) g_started->Stop();
    g_started = nullptr;
    g_otherSaverRunning = false;
}
