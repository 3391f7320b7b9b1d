// What the files of the Wayland backend share. Only platform/wayland/ includes it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/wayland/wayland.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_wait.h"

#include <wayland-client.h>

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_screencopy_manager_v1;
struct wp_viewporter;
struct zwp_relative_pointer_manager_v1;
struct wp_viewport;

// Where an output is in its life while the saver runs.
enum class OutputLife {
    kLaidOut,     // in the saver's screen: shows its part of it
    kCame,        // came after the screen was laid out: to be covered
    kOwnPicture,  // came later and covered: shows its own picture, frozen as it came
    kGone,        // unplugged or disabled: its surface went with it
};

struct WaylandOutput {
    wl_output* output = nullptr;
    uint32_t globalName = 0;
    uint32_t version = 0;
    zxdg_output_v1* xdgOutput = nullptr;
    // Where it sits in the compositor's layout, in logical pixels.
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool logicalKnown = false;
    std::string name;  // the connector's, where xdg-output gives it
    // From wl_output: the mode in pixels, the transform and the scale.
    int32_t modeWidth = 0, modeHeight = 0, transform = 0, scale = 1;
    // Its rectangle in the saver's screen, in the output's real pixels.
    int32_t left = 0, top = 0, pixelWidth = 0, pixelHeight = 0;
    OutputLife life = OutputLife::kLaidOut;
    // Its own picture (pixelWidth x pixelHeight), once it is kOwnPicture.
    std::vector<COLORREF> picture;

    // The saver's window on it: a layer surface, or a fullscreen toplevel.
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    // The surface's size (logical) and its buffers' (real pixels).
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    int32_t bufferWidth = 0, bufferHeight = 0;
    int32_t pendingWidth = 0, pendingHeight = 0;  // a toplevel's size until its surface is configured
    bool configured = false;
    BufferPair pair;
    // Pixels changed since the last commit, for the damage of the next.
    std::vector<uint32_t> unshown;
    bool unshownAll = false;
    bool black = false;  // its buffers did not fit: one black pixel covers it

    bool Usable() const { return output && life != OutputLife::kGone && width > 0 && height > 0; }
};

struct WaylandDisplay {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    uint32_t compositorVersion = 0;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    uint32_t screencopyVersion = 0;
    wp_viewporter* viewporter = nullptr;
    zwp_relative_pointer_manager_v1* relativePointers = nullptr;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    // The saver's screen spans every output: its size, and where its top
    // left corner is in the compositor's layout.
    int32_t width = 0, height = 0, originX = 0, originY = 0;
    bool saverMode = false;
    // The window the saver shows (its surfaces cover the outputs), which
    // input is posted to; null while none is shown.
    HWND shown = nullptr;
};

extern WaylandDisplay g_wl;

// wayland_connection.cpp
// WAYLAND_DISPLAY, or words saying it is not set.
const char* DisplayName();
// Handles the compositor's events until done() holds; false when the
// connection is gone, the compositor stays silent past the patience, or an
// ending signal came (LastWaitEnd tells which).
bool DispatchUntil(const std::function<bool()>& done, DWORD patienceMs = kAnswerPatienceMs);
// Sends what is queued and waits for all of it to be answered, as above.
bool Roundtrip();
WaitEnd LastWaitEnd();
// Why the last wait failed, then "; " and the consequence; empty after an
// ending signal, which ends the program without a word.
std::string WhyNoAnswer(const std::string& consequence);

// wayland_outputs.cpp: the outputs and the saver's screen over them.
void BindOutput(uint32_t name, uint32_t version);
// The output the registry names, unless it is gone.
WaylandOutput* OutputOfGlobal(uint32_t name);
// Gone: unplugged or disabled; its surface must have gone first.
void ForgetOutput(WaylandOutput* out);
bool LearnLayout(std::string* why);
// Outputs that came after the layout: their sizes; false when the
// connection is gone.
bool LearnAddedOutputs(const std::vector<WaylandOutput*>& added);
WaylandOutput* OutputOfSurface(const wl_surface* surface);
// A surface of the shown window's.
bool OwnSurface(const wl_surface* surface);
void FreeOutputs();

// wayland_capture.cpp: each output's picture once, into the surface. The
// pictures stay as they came until LayCaptures, which must come before the
// surface's pixels are read and before a buffer TakeCapture gave goes;
// TakeCapture makes an output's picture its buffer where it can show as it
// came (false when not).
bool CaptureOutputs(std::string* why);
bool TakeCapture(const WaylandOutput* out, ShmBuffer* into);
void LayCaptures();
// An output's picture of its own, for one that came later; false when it
// could not be taken.
bool CaptureOwnPicture(WaylandOutput* out);
PixelSurface* WaylandScreen();
void FreeWaylandScreen();

// wayland_window.cpp: one surface per output, the saver's one window.
bool WaylandShowWindow(HWND window, DWORD exStyle, DWORD style, int x, int y, int width, int height);
void WaylandHideWindow(HWND window);
void HideWaylandWindows();
void UncoverOutput(WaylandOutput* out);
// Covers the outputs that came while the saver runs, each with its own
// picture; false when the connection is gone.
bool CoverAddedOutputs();

// wayland_present.cpp: the surfaces show the picture.
bool StartShowing(WaylandOutput* out);
void StopShowing(WaylandOutput* out);
// Covers the output in black where its buffers do not fit; false when even
// that cannot be done.
bool ShowBlack(WaylandOutput* out);
void WaylandPresent(PixelSurface* surface);

// wayland_events.cpp
void BindSeat(uint32_t name, uint32_t version);
void FreeSeat();
bool SeatHasKeyboard();
bool KeyboardOnSaver();
bool WaylandWaitEvents(int32_t timeoutMs);
// The connection failed: says so; false.
bool WaylandLost();
// Posts a message to the saver window and has the wait return soon.
void PostInput(UINT message, WPARAM wParam, LPARAM lParam);
POINT WaylandCursorPos();
void WaylandMoveCursor(int x, int y);
void WaylandShowCursor(bool visible);

// wayland_instance.cpp: one saver per session.
bool ClaimSession(bool* otherSaverRunning, std::string* why);
void ReleaseSession();
