// The start-up table: every backend this build has, in the order the
// environment is asked, the headless one last. The build writes the list
// (backend_list.h) from its zellvane_backend() calls, so a new backend is its
// folder, its row and one call in the build.
#include <cstring>

#include "backend_list.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace {

const PlatformBackend* const kBackends[] = {
    ZELLVANE_BACKEND_LIST  // the build's own backends
        & g_headlessBackend,
};

const PlatformBackend* g_started = nullptr;

const PlatformBackend* Pick(const StartRequest& request) {
    for (const PlatformBackend* b : kBackends)
        if (request.backend.empty() ? b->Wanted && b->Wanted(request) : request.backend == b->name) return b;
    return nullptr;
}

}  // namespace

bool KnownBackend(const std::string& name) {
    for (const PlatformBackend* b : kBackends)
        if (b->userHelp && name == b->name) return true;
    return false;
}

std::vector<BackendHelp> UserBackends() {
    std::vector<BackendHelp> named;
    for (const PlatformBackend* b : kBackends)
        if (b->userHelp) named.push_back({b->name, b->userHelp});
    return named;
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
