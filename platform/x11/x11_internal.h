// What the files of the X11 backend share. Only platform/x11/ includes it.
#pragma once
#include <string>

#include "platform/backend.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/x11/x11.h"

#include <X11/Xlib.h>

struct X11Display {
    Display* display;
    int screen;
    Window root;
    Visual* visual;
    int depth;
    int width;
    int height;
    bool shm;          // the server offers MIT-SHM and shares memory with us
    Window host;       // a host's window the saver draws in; 0: its own window
    Drawable source;   // where the picture at start is read; None: it starts black
    bool saverMode;    // else the configuration dialog runs
    int sourceWidth;   // the size of the source; 0: the surface's own size,
    int sourceHeight;  // else its picture is scaled to the surface
    bool ownWindow;    // host is a top-level window of ours (-window)
};

extern X11Display g_x11;

// x11_backend.cpp: protocol errors caught around a request.
void TrapErrors();
bool UntrapErrors();  // true when an error arrived since TrapErrors

// x11_pixels.cpp: the visual's pixels and COLORREFs.
void SetPixelFormat(const Visual* visual);
COLORREF ColorFromPixel(unsigned long pixel);
unsigned long PixelFromColor(COLORREF color);
void ReadImageRows(const XImage* image, int rows, COLORREF* out);
void WriteImageRow(XImage* image, int row, const COLORREF* colors, int count);

// x11_capture.cpp: the picture of the screen as it was at start.
// With MIT-SHM the pixels stay as the server wrote them until
// ConvertPicture, which the window calls once it has mapped and before
// anything reads them; PutCapturedPicture shows them until then.
bool CaptureScreen(std::string* why);
bool PutCapturedPicture(Window window, GC gc);
void ConvertPicture();
PixelSurface* X11Screen();
void FreeScreen();

// x11_host.cpp: drawing in a window a screen saver host gave us.
bool UseHostWindow(const StartRequest& request, std::string* why);
bool TakeHostPicture(std::string* why);
bool OpenOwnWindow(const StartRequest& request, std::string* why);
void HostWindowResized(int width, int height);
bool IsCloseRequest(const XClientMessageEvent& e);
void CloseOwnWindow();

// x11_getimage.cpp: the picture a screen saver host's helper program gives.
enum HelperOutcome {
    HELPER_ABSENT,   // not on PATH
    HELPER_PICTURE,  // the picture is on the pixmap
    HELPER_FAILED,   // it failed, said in one line
    HELPER_STOPPED,  // the saver was asked to end meanwhile
};
HelperOutcome PictureFromHelper(Pixmap* picture);
void PaintColorBars(PixelSurface* surface);

// x11_scale.cpp: a picture scaled to another size, each pixel the mean of
// the pixels it covers.
void ScalePicture(const COLORREF* from, int fromWidth, int fromHeight, COLORREF* to, int toWidth, int toHeight);

// x11_present.cpp: the window shows the picture.
void StartPresenting(Window window);
void PaintCapturedPicture();
void PaintExposure(const XExposeEvent& e);
void StopPresenting();
void PaintRect(int x, int y, int width, int height);
void X11Present(PixelSurface* surface);
void ShowRate(bool on);

// x11_window.cpp: the one top-level window.
bool X11ShowWindow(HWND window, DWORD exStyle, DWORD style, int x, int y, int width, int height);
void X11HideWindow(HWND window);
HWND WindowOf(Window window);
void KeepOnTop(Window window);
void CoverGrownScreen(unsigned width, unsigned height);
void HideAllWindows();
HWND ShownWindow();

// x11_dialogs_entry.cpp: the dialogs, from their module. OpenDialogs loads
// it and gives it the connection (false, *why set, when it cannot be
// loaded); CloseDialogs takes the connection back before it closes.
bool OpenDialogs(Display* display, std::string* why);
void CloseDialogs();
int X11RunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
BOOL X11EndDialog(HWND dialog, int result);
LRESULT X11SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// x11_cursor.cpp
POINT X11CursorPos();
void X11MoveCursor(int x, int y);
void X11ShowCursor(bool visible);
void ApplyCursor(Window window);
void FreeCursor();

// x11_events.cpp
bool X11WaitEvents(int32_t timeoutMs);

// x11_instance.cpp: one saver per display.
bool ClaimSaverSelection(bool* otherSaverRunning);
bool HandleSelectionEvent(const XEvent& event);
void ReleaseSaverSelection();
