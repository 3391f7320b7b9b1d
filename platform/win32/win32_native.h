// The line between the backend and Windows. The files that include the
// system's headers (native_*.cpp) see only this header, and the backend's
// other files see no system header: both declare names such as HWND and
// WPARAM, each in its own sizes. Windows travel as integers, our window
// records as opaque pointers, text as UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The screen, captured once at start, in the saver's own order (0x00BBGGRR):
// the memory the window is painted from.
struct NativePicture {
    uint32_t* pixels;
    int width, height;
};
// The whole virtual screen (all monitors), or scaled down to the client
// area of a host's window when host is nonzero. The window shows the
// capture as it is; the pixels hold it only after NativeFinishPicture, which
// is called once the window shows, so that nothing but the capture comes
// before the picture on the screen.
bool NativeCapture(uintptr_t host, NativePicture* picture, std::string* why);
void NativeFinishPicture();
void NativeFreePicture();
// Shows rectangles of the picture in the window: x, y, width, height each.
void NativePresent(const int32_t* rects, size_t count);

// One saver per session.
bool NativeClaimSaver(bool* otherSaverRunning);
void NativeReleaseSaver();

// The window: a topmost popup over the virtual screen, or a child filling a
// host's window (the preview, which takes no input). record is the window
// record the messages are posted to.
bool NativeShowWindow(void* record, uintptr_t host, int width, int height);
void NativeHideWindow();
// Waits at most timeoutMs (-1: no limit) for messages and dispatches them.
void NativeWaitEvents(int32_t timeoutMs);

uint32_t NativeNow();
void NativeCursorPos(int* x, int* y);
void NativeMoveCursor(int x, int y);
void NativeShowCursor(bool visible);

// Dialogs: a DLGTEMPLATE in memory, run by the platform's dialog manager.
// owner 0: none.
int NativeRunDialog(const std::vector<uint16_t>& dialogTemplate, uintptr_t owner, void* context);
bool NativeEndDialog(uintptr_t dialog, int result);
// The window a dialog of "/c" opens over: the one named, while it exists, or
// the foreground window.
uintptr_t NativeOwnerWindow(uintptr_t named);
enum NativeControlRequest { LIST_INSERT, LIST_SELECT, LIST_SELECTION, CHECK_SET, CHECK_GET };
long NativeControl(uintptr_t dialog, int id, NativeControlRequest request, int value, const char* text);
// Loads the common controls, so the dialogs have the system's look.
void NativeUseCommonControls();

// Called back by the native side, implemented by the backend.
void Win32Post(void* record, uint16_t message, uint16_t wParam, int32_t lParam);
bool Win32DialogInit(void* context, uintptr_t dialog);
bool Win32DialogCommand(void* context, uint16_t id, uint16_t notification);
