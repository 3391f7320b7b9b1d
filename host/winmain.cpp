// The program entry: the command line picks saver mode or the configuration
// dialog; the exit code is 0 after a saver run, 1 after the dialog.
#include <cstdio>
#include <string>

#include "host/command_words.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "resources/module.h"

namespace {

// The run goes on as if the settings were stored; only the user is told.
void ReportUnstoredSettings() {
    std::string why = TakeProfileWriteError();
    if (why.empty()) return;
    std::fprintf(stderr, "zellvane: the settings were not stored: %s\n", Printable(why).c_str());
}

using PenRegistration = void (*)(WORD, BOOL);

PenRegistration FindPenRegistration() {
    auto penModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(GetSystemMetrics(SM_PENWINDOWS)));
    if (!penModule) return nullptr;
    return reinterpret_cast<PenRegistration>(GetProcAddress(penModule, "RegisterPenApp"));
}

int RunSaver(HINSTANCE instance, HINSTANCE previousInstance) {
    bool created = CreateSaverWindow(instance, previousInstance);
    ReportUnstoredSettings();
    if (!created) return 0;
    MSG msg{};
    BOOL got;
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // A failing message source ends the run as a saver that cannot go on.
    return got == 0 ? msg.wParam : 0;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int) {
    g_instance = instance;
    PenRegistration pen = FindPenRegistration();
    if (pen) pen(1, TRUE);

    int exitCode;
    if (IsModeWord(commandLine, 's'))
        exitCode = RunSaver(instance, previousInstance);
    else
        exitCode = RunConfigureDialog(instance, IsModeWord(commandLine, 'c'));
    ReportUnstoredSettings();

    if (pen) pen(1, FALSE);
    return exitCode;
}
