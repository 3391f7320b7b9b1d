// Random message streams into the saver window on a small random screen, for
// every mode and any profile: timer ticks, input, activation, paint, cursor
// moves and clock jumps. Never a crash, and never more than one WM_CLOSE.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host_state.h"
#include "host/saver_host.h"
#include "host/saver_proc.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/mode_table.h"

namespace {

constexpr int kMaxSide = 40;
constexpr size_t kMaxModeNameLength = 20;
constexpr DWORD kMaxClockStep = 1000;

// What reaches a saver window from outside; the window's own lifecycle
// messages (create, close, destroy, quit) come only from the platform.
const UINT kMessages[] = {
    WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_KEYDOWN,  WM_KEYUP,
    WM_CHAR,      WM_SYSKEYDOWN,  WM_ACTIVATE,   WM_ACTIVATEAPP, WM_NCACTIVATE,  WM_SETFOCUS, WM_KILLFOCUS,
    WM_SETCURSOR, WM_PAINT,       WM_ERASEBKGND, WM_SYSCOMMAND,  WM_TIMER,       WM_NULL,
};

bool IsLifecycle(UINT message) {
    return message == WM_CREATE || message == WM_DESTROY || message == WM_CLOSE || message == WM_QUIT;
}

enum Action { SEND, SEND_ANY, MOVE_CURSOR, ADVANCE_CLOCK, PUMP, ACTION_COUNT };

struct Run {
    int closes = 0;
    bool quit = false;
};

// Dispatches what waits, counting each WM_CLOSE that reaches the saver.
void Pump(Run* run) {
    MSG msg;
    while (!run->quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            run->quit = true;
            break;
        }
        if (msg.message == WM_CLOSE) ++run->closes;
        DispatchMessage(&msg);
    }
}

void StartSaver(FuzzedDataProvider* in) {
    int width = in->ConsumeIntegralInRange(1, kMaxSide);
    int height = in->ConsumeIntegralInRange(1, kMaxSide);
    if (!StartHeadless(width, height)) std::abort();
    PixelSurface* screen = HeadlessScreen();
    for (int i = 0; i < width * height; ++i) screen->pixels[i] = in->ConsumeIntegral<uint32_t>() & 0x00FFFFFF;
    ResetProgramState();
    ClearMemoryProfiles();
    UseProfileStore(&g_memoryProfileStore);
    std::string mode = in->ConsumeBool() ? ModeTable[in->ConsumeIntegralInRange<int>(0, g_modeCount - 1)].name
                                         : in->ConsumeRandomLengthString(kMaxModeNameLength);
    *MemoryProfile("CONTROL.INI") =
        "[Screen Saver.Zellvane]\nMode=" + mode + "\nRandom=" + (in->ConsumeBool() ? "1" : "0") + "\n";
    SetHeadlessClock(in->ConsumeIntegral<uint32_t>());
    SetHeadlessCursor(in->ConsumeIntegralInRange(0, kMaxSide), in->ConsumeIntegralInRange(0, kMaxSide));
    g_instance = StartModule(&g_zellvaneModule);
    CreateSaverWindow(g_instance, nullptr);
}

void Act(FuzzedDataProvider* in, Run* run) {
    switch (in->ConsumeIntegralInRange<int>(0, ACTION_COUNT - 1)) {
    case SEND:
    case SEND_ANY: {
        UINT message = in->ConsumeBool() ? in->PickValueInArray(kMessages) : in->ConsumeIntegral<UINT>();
        if (IsLifecycle(message)) message = WM_NULL;
        auto wParam = in->ConsumeIntegral<WPARAM>();
        if (message == WM_TIMER && in->ConsumeBool()) wParam = kSaverTimerId;
        SendMessage(g_saverWindow, message, wParam, in->ConsumeIntegral<LPARAM>());
        break;
    }
    case MOVE_CURSOR: {
        // Also off the screen: the platform keeps the cursor on it.
        int x = in->ConsumeIntegralInRange(-5, kMaxSide + 5);
        SetHeadlessCursor(x, in->ConsumeIntegralInRange(-5, kMaxSide + 5));
        break;
    }
    case ADVANCE_CLOCK: AdvanceHeadlessClock(in->ConsumeIntegralInRange<DWORD>(0, kMaxClockStep)); [[fallthrough]];
    case PUMP: Pump(run); break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    StartSaver(&in);
    Run run;
    while (in.remaining_bytes() > 0 && !run.quit) Act(&in, &run);
    Pump(&run);
    if (run.closes > 1) {
        std::fprintf(stderr, "saver fuzz: %d WM_CLOSE messages\n", run.closes);
        std::abort();
    }
    if (IsWindow(g_saverWindow)) DestroyWindow(g_saverWindow);
    StopHeadless();
    UseProfileStore(&g_fileProfileStore);
    return 0;
}
