/*
 * Holds the installed display backend and completes it, so that callers can use optional entries
 * without null checks. InstallBackend copies the row, fills its gaps with the defaults here, and
 * then points g_backend at the copy. Notices and the request for a new run pass through separate
 * file-level state.
 */
#include "platform/backend.h"

#include <chrono>

const PlatformBackend* g_backend = nullptr;
bool g_otherSaverRunning = false;

namespace {
void (*g_noticeHandler)(const std::string&) = nullptr;
bool g_newRunAsked = false;
}  // namespace

void AskForNewRun(bool again) { g_newRunAsked = again; }
bool NewRunAsked() { return g_newRunAsked; }

namespace {

bool NeverWanted(const StartRequest&) { return false; }
bool NoOtherWindow() { return false; }
void PresentNothing(PixelSurface*) {}
POINT NoCursor() { return {0, 0}; }
void StayPut(int, int) {}
void ShowAnyway(bool) {}
int NoDialog(HINSTANCE, const DialogTemplate*, HWND, DLGPROC) { return -1; }
BOOL NoDialogToEnd(HWND, int) { return FALSE; }
LRESULT NoControl(HWND, int, UINT, WPARAM, LPARAM) { return 0; }

// Both arguments must deduce the same pointer type, so a default with the wrong signature does not
// compile.
template <typename Entry>
void Fill(Entry* entry, Entry fallback) {
    if (!*entry) *entry = fallback;
}

PlatformBackend g_installed;

}  // namespace

DWORD MonotonicMilliseconds() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: 4294967301 ms becomes 5.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void InstallBackend(const PlatformBackend* backend) {
    // Entries without a Fill line below, such as Start, stay null if the row omits them.
    g_installed = *backend;
    Fill(&g_installed.Wanted, NeverWanted);
    Fill(&g_installed.Present, PresentNothing);
    Fill(&g_installed.Now, MonotonicMilliseconds);
    Fill(&g_installed.CursorPos, NoCursor);
    Fill(&g_installed.MoveCursor, StayPut);
    Fill(&g_installed.ShowCursor, ShowAnyway);
    Fill(&g_installed.RunDialog, NoDialog);
    Fill(&g_installed.EndDialog, NoDialogToEnd);
    Fill(&g_installed.SendDlgItemMessage, NoControl);
    Fill(&g_installed.OtherActiveWindow, NoOtherWindow);
    g_backend = &g_installed;
}

void SetNoticeHandler(void (*handler)(const std::string& text)) { g_noticeHandler = handler; }

void Notice(const std::string& text) {
    if (g_noticeHandler) g_noticeHandler(text);
}
