// Windows, the message queue and timers. Windows are records that live until
// the platform is reset, so a stale handle stays safe to test with IsWindow.
#include "platform/user.h"

#include <cctype>
#include <deque>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/input_codes.h"
#include "platform/window_record.h"

namespace {

// The name is a copy of its own, and lookups compare that copy, so they do not depend on how long
// the caller keeps its lpszClassName string.
struct ClassRecord {
    WNDCLASS wc;
    std::string name;
};

// due is a time on the backend's 32-bit millisecond clock and may wrap past zero; compare it
// through a signed difference, as Due does.
struct Timer {
    HWND window;
    UINT id;
    UINT period;
    DWORD due;
};

std::vector<ClassRecord> g_classes;
// A window's handle is the address of its record. Holding each record by pointer keeps that
// address fixed while the vector grows.
std::vector<std::unique_ptr<WindowRecord>> g_windows;
// It has no window procedure, so messages sent to it return 0, and DestroyWindow refuses it.
WindowRecord g_desktop{nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr, true, "#desktop"};
// Stands for a window of another program, such as the one a dialog opens over.
WindowRecord g_otherProgramWindow{nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr, true, "#other"};
std::deque<MSG> g_queue;
std::vector<Timer> g_timers;
HWND g_activeWindow;
// Kept apart from the queue, so that messages posted even after PostQuitMessage are still
// delivered before WM_QUIT.
bool g_quitPosted;
int g_quitCode;
HCURSOR g_cursor;  // null: hidden
// 0 leaves each timer the period it asked for.
UINT g_forcedPeriod;
// What SetCursor gives back for the cursor a window has before the first call.
const char g_arrow = 0;

bool SameName(const std::string& a, LPCSTR b) { return lstrcmpi(a.c_str(), b) == 0; }

const ClassRecord* FindClass(LPCSTR name) {
    for (const ClassRecord& c : g_classes)
        if (SameName(c.name, name)) return &c;
    return nullptr;
}

// The signed difference survives the clock's wrap: with due 5 and now 0xFFFFFFFB it is -10, so the
// timer still waits. This holds while the two times are less than 2^31 ms apart, about 24 days.
bool Due(const Timer& t, DWORD now) { return static_cast<int32_t>(now - t.due) >= 0; }

MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = g_backend->Now();
    // Asking a display for the cursor costs a round trip: only mouse messages carry it.
    bool mouse = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDOWN;
    m.pt = mouse ? g_backend->CursorPos() : POINT{0, 0};
    return m;
}

// Posted messages first, then the quit message, then one due timer: timers
// fire only when nothing else waits, and a late timer fires once, not once
// for every period missed.
bool TakeMessage(MSG* msg) {
    if (!g_queue.empty()) {
        *msg = g_queue.front();
        g_queue.pop_front();
        return true;
    }
    if (g_quitPosted) {
        // Cleared as it is taken, so one PostQuitMessage gives one WM_QUIT. The exit code travels
        // in a 16-bit wParam: -1 arrives as 65535.
        g_quitPosted = false;
        *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
        return true;
    }
    DWORD now = g_backend->Now();
    for (Timer& t : g_timers) {
        if (Due(t, now)) {
            // The next time counts from now, not from the old due time. With a period of 100, a
            // timer due at 1000 but taken at 1350 is next due at 1450.
            t.due = now + t.period;
            *msg = MakeMsg(t.window, WM_TIMER, t.id, 0);
            return true;
        }
    }
    return false;
}

// The wait that GetMessage hands to WaitEvents: -1 without timers, 0 when one is already late.
// Remaining times of 40 and -15 give 0.
int32_t MillisecondsToNextTimer() {
    if (g_timers.empty()) return -1;
    DWORD now = g_backend->Now();
    int32_t best = INT32_MAX;
    for (const Timer& t : g_timers) {
        int32_t left = static_cast<int32_t>(t.due - now);
        if (left < best) best = left < 0 ? 0 : left;
    }
    return best;
}

void RemoveTimersOf(HWND window) {
    std::erase_if(g_timers, [window](const Timer& t) { return t.window == window; });
}

}  // namespace

// Frees the window records without sending WM_DESTROY or telling the backend to hide anything.
// Handles from before must not be used afterwards.
void ResetPlatformState() {
    g_classes.clear();
    g_windows.clear();
    g_queue.clear();
    g_timers.clear();
    g_activeWindow = nullptr;
    g_quitPosted = false;
    g_quitCode = 0;
    g_cursor = &g_arrow;
    g_forcedPeriod = 0;
}

// Applies to timers set from now on; running ones keep their period. ResetPlatformState clears it,
// so call this after a reset.
void ForceTimerPeriod(UINT milliseconds) { g_forcedPeriod = milliseconds; }

BOOL RegisterClass(const WNDCLASS* wc) {
    // Names are compared without regard to case, so "Saver" is refused once "SAVER" is registered.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || FindClass(wc->lpszClassName)) return FALSE;
    g_classes.push_back({*wc, wc->lpszClassName});
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU, HINSTANCE instance, void*) {
    const ClassRecord* cls = className ? FindClass(className) : nullptr;
    if (!cls) return nullptr;
    // The record must be stored and alive before WM_CREATE, because SendMessage drops messages for
    // a handle IsWindow does not know. cls is not used after this: a handler that registers a
    // class may move the elements of g_classes.
    g_windows.push_back(std::make_unique<WindowRecord>(
        WindowRecord{cls->wc.lpfnWndProc, exStyle, style, x, y, width, height, parent, instance, true, cls->name}));
    HWND window = g_windows.back().get();
    // The window procedure refuses creation by returning -1; it still receives WM_DESTROY then.
    if (SendMessage(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        if (!g_backend->ShowWindow(window, exStyle, style, x, y, width, height)) {
            DestroyWindow(window);
            return nullptr;
        }
        // Set before the messages go out, so a handler asking for the active window gets this one.
        // The activation and erase messages run inside this call, while the paint and the mouse
        // move wait in the queue.
        g_activeWindow = window;
        SendMessage(window, WM_ACTIVATEAPP, 1, 0);
        SendMessage(window, WM_NCACTIVATE, 1, 0);
        SendMessage(window, WM_ACTIVATE, 1, 0);
        SendMessage(window, WM_ERASEBKGND, 0, 0);
        PostMessage(window, WM_PAINT, 0, 0);
        // A window that appears under the cursor gets a mouse move, as if the
        // cursor had entered it.
        POINT p = g_backend->CursorPos();
        PostMessage(window, WM_MOUSEMOVE, 0, PointLParam(p.x, p.y));
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    if (!IsWindow(window) || window == &g_desktop || window == &g_otherProgramWindow) return FALSE;
    // Sent while the record is still alive, since SendMessage ignores a dead window. Messages
    // still queued for the window stay there, and DispatchMessage drops them later.
    SendMessage(window, WM_DESTROY, 0, 0);
    g_backend->HideWindow(window);
    window->alive = false;
    RemoveTimersOf(window);
    if (g_activeWindow == window) g_activeWindow = nullptr;
    return TRUE;
}

// Looks the address up among the known records and reads a record only once it is found, so null
// or an unknown pointer gives FALSE.
BOOL IsWindow(HWND window) {
    if (window == &g_desktop || window == &g_otherProgramWindow) return TRUE;
    for (const auto& w : g_windows)
        if (w.get() == window) return w->alive ? TRUE : FALSE;
    return FALSE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        // Posted, not handled here, so the window's own procedure sees WM_CLOSE first and may
        // decline to close.
        if (wParam == SC_CLOSE) PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCACTIVATE: return 1;
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}

HWND GetDesktopWindow() { return &g_desktop; }
HWND GetActiveWindow() {
    if (g_activeWindow) return g_activeWindow;
    if (g_backend->OtherActiveWindow()) return &g_otherProgramWindow;
    return nullptr;
}

// Blocks until there is a message. The window and range filters are ignored. FALSE means WM_QUIT;
// -1 means the wait failed and *msg was not filled, so a loop must not take every nonzero result
// for a message.
BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    for (;;) {
        if (TakeMessage(msg)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!g_backend->WaitEvents(MillisecondsToNextTimer())) return -1;
    }
}

// Only PM_REMOVE: a message is always taken off the queue.
BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT) { return TakeMessage(msg) ? TRUE : FALSE; }

BOOL TranslateMessage(const MSG*) { return FALSE; }

// Messages without a window or for a destroyed one are dropped with 0. Before a mouse move goes
// WM_SETCURSOR, its lParam 0x02000001: hit code 1 in the low word, the mouse message in the high
// one.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg->hwnd || !IsWindow(msg->hwnd) || !msg->hwnd->proc) return 0;
    // The cursor shape is asked for on every mouse move over a window.
    if (msg->message == WM_MOUSEMOVE)
        SendMessage(msg->hwnd, WM_SETCURSOR, 0, static_cast<LPARAM>(1 | (WM_MOUSEMOVE << 16)));
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted, and GetMessage returns such a message, but DispatchMessage
    // delivers it to nobody.
    if (window && !IsWindow(window)) return FALSE;
    g_queue.push_back(MakeMsg(window, message, wParam, lParam));
    return TRUE;
}

// Calls the procedure directly, past the queue, so it has run to its end when this returns.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

// The callback is ignored: a timer reports through WM_TIMER alone. Setting the same window and id
// again restarts the timer with the new period.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC) {
    if (!IsWindow(window) || id == 0) return 0;
    KillTimer(window, id);
    if (g_forcedPeriod) milliseconds = g_forcedPeriod;
    g_timers.push_back({window, id, milliseconds, g_backend->Now() + milliseconds});
    return id;
}

// WM_TIMER is made at the moment it is taken, not queued ahead, so a killed timer leaves no late
// message behind.
BOOL KillTimer(HWND window, UINT id) {
    auto n = std::erase_if(g_timers, [=](const Timer& t) { return t.window == window && t.id == id; });
    return n ? TRUE : FALSE;
}

void GetCursorPos(POINT* point) { *point = g_backend->CursorPos(); }
void SetCursorPos(int x, int y) { g_backend->MoveCursor(x, y); }

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    g_backend->ShowCursor(cursor != nullptr);
    return previous;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return g_backend->Screen()->width;
    case SM_CYSCREEN: return g_backend->Screen()->height;
    default: return 0;  // no pen extension, nothing else asked for
    }
}

// Stops at the first difference or at the common end: "Ab" against "abc" gives 0 - 'c', which is
// -99. The unsigned cast is needed because tolower is undefined for negative values other than
// EOF. Neither pointer may be null.
int lstrcmpi(LPCSTR a, LPCSTR b) {
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}
