/*
 * Runs the whole saver program once inside the caller's process, with settings supplied through an
 * in-memory profile. File-level state links the run to its idle hook, so runs must not overlap.
 */
#include "tools/render/virtual_saver.h"

#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

namespace {

const VirtualSaverRun* g_run = nullptr;
uint32_t g_idleCalls = 0;

// The loop goes idle once before the first tick and once after each tick.
bool OnIdle() {
    uint32_t tick = g_idleCalls++;
    if (g_run->observer) g_run->observer(tick, g_run->context);
    // With ticks = 2, idle calls 0 and 1 return false and call 2 posts the key.
    if (tick < g_run->ticks || !g_saverWindow || g_closing) return false;
    PostMessage(g_saverWindow, WM_KEYDOWN, ' ', 0);
    return true;
}

}  // namespace

int RunVirtualSaver(const VirtualSaverRun& run, int16_t* modeRun) {
    ResetProgramState();
    ClearMemoryProfiles();
    const ProfileStore* userStore = CurrentProfileStore();
    UseProfileStore(&g_memoryProfileStore);
    *MemoryProfile("CONTROL.INI") =
        "[Screen Saver.Zellvane]\nMode=" + run.mode + "\nRandom=" + (run.random ? "1" : "0") + "\n";
    SetHeadlessClock(run.clock);
    g_run = &run;
    g_idleCalls = 0;
    SetHeadlessIdleHook(OnIdle);
    // WinMain takes a writable char pointer, so this is an array.
    char commandLine[] = "/s";
    int exitCode = WinMain(StartModule(&g_zellvaneModule), nullptr, commandLine, 1);
    SetHeadlessIdleHook(nullptr);
    UseProfileStore(userStore);
    g_run = nullptr;
    // Zero idle calls means the loop never went idle, so -1 is reported instead of g_currentMode.
    if (modeRun) *modeRun = g_idleCalls > 0 ? g_currentMode : -1;
    return exitCode;
}
