// The saver's one window: a surface on every output, on the overlay layer
// above everything, anchored to all four edges and taking the keyboard for
// itself. Where layer-shell is missing each is a fullscreen toplevel on its
// output instead.
#include "platform/user.h"
#include "platform/wayland/wayland_internal.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace {

// How long the keyboard may take to come to the saver's surfaces: a busy
// desktop gives it in a few hundred milliseconds.
constexpr DWORD kKeyboardPatienceMs = 2000;

WaylandOutput* OutputOf(void* data) { return static_cast<WaylandOutput*>(data); }

// A new size (or the first) brings new buffers with the whole picture.
void Configured(WaylandOutput* out, int32_t width, int32_t height) {
    if (width <= 0) width = out->width;
    if (height <= 0) height = out->height;
    bool resized = width != out->surfaceWidth || height != out->surfaceHeight;
    out->surfaceWidth = width;
    out->surfaceHeight = height;
    bool first = !out->configured;
    out->configured = true;
    if (!(first || resized) || StartShowing(out)) return;
    if (ShowBlack(out)) {
        Notice("no room for the saver's buffers on an output; it shows black");
        return;
    }
    Notice("no room for the saver's buffers on an output, which would show the desktop; the saver ends");
    out->configured = false;
    PostInput(WM_CLOSE, 0, 0);
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    Configured(OutputOf(data), static_cast<int32_t>(width), static_cast<int32_t>(height));
}

// The compositor took the surface away: nothing is left to draw on there,
// and the saver ends as when a host's window goes.
void OnLayerClosed(void*, zwlr_layer_surface_v1*) {
    if (g_wl.shown) PostInput(WM_CLOSE, 0, 0);
}

const zwlr_layer_surface_v1_listener kLayerListener = {.configure = OnLayerConfigure, .closed = OnLayerClosed};

void OnXdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    WaylandOutput* out = OutputOf(data);
    Configured(out, out->pendingWidth, out->pendingHeight);
}

const xdg_surface_listener kXdgSurfaceListener = {.configure = OnXdgConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    OutputOf(data)->pendingWidth = width;
    OutputOf(data)->pendingHeight = height;
}

void OnToplevelClose(void*, xdg_toplevel*) {
    if (g_wl.shown) PostInput(WM_CLOSE, 0, 0);
}

void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {.configure = OnToplevelConfigure,
                                                 .close = OnToplevelClose,
                                                 .configure_bounds = OnToplevelBounds,
                                                 .wm_capabilities = OnToplevelCapabilities};

void MakeOpaque(WaylandOutput* out) {
    wl_region* region = wl_compositor_create_region(g_wl.compositor);
    wl_region_add(region, 0, 0, out->width, out->height);
    wl_surface_set_opaque_region(out->surface, region);
    wl_region_destroy(region);
}

void CoverWithLayer(WaylandOutput* out) {
    out->layer = zwlr_layer_shell_v1_get_layer_surface(g_wl.layerShell, out->surface, out->output,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "zellvane");
    zwlr_layer_surface_v1_add_listener(out->layer, &kLayerListener, out);
    zwlr_layer_surface_v1_set_anchor(out->layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(out->layer, 0, 0);
    // -1: over panels too, whatever room they keep for themselves.
    zwlr_layer_surface_v1_set_exclusive_zone(out->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(out->layer,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void CoverWithToplevel(WaylandOutput* out) {
    out->xdgSurface = xdg_wm_base_get_xdg_surface(g_wl.wmBase, out->surface);
    xdg_surface_add_listener(out->xdgSurface, &kXdgSurfaceListener, out);
    out->toplevel = xdg_surface_get_toplevel(out->xdgSurface);
    xdg_toplevel_add_listener(out->toplevel, &kToplevelListener, out);
    xdg_toplevel_set_title(out->toplevel, "Zellvane");
    xdg_toplevel_set_app_id(out->toplevel, "zellvane");
    xdg_toplevel_set_fullscreen(out->toplevel, out->output);
}

void Cover(WaylandOutput* out) {
    out->surface = wl_compositor_create_surface(g_wl.compositor);
    if (g_wl.viewporter) out->viewport = wp_viewporter_get_viewport(g_wl.viewporter, out->surface);
    MakeOpaque(out);
    if (g_wl.layerShell)
        CoverWithLayer(out);
    else
        CoverWithToplevel(out);
    // The first commit carries no buffer; the configure that answers it does.
    wl_surface_commit(out->surface);
}

}  // namespace

void UncoverOutput(WaylandOutput* out) {
    StopShowing(out);
    if (out->viewport) wp_viewport_destroy(out->viewport);
    out->viewport = nullptr;
    if (out->layer) zwlr_layer_surface_v1_destroy(out->layer);
    if (out->toplevel) xdg_toplevel_destroy(out->toplevel);
    if (out->xdgSurface) xdg_surface_destroy(out->xdgSurface);
    if (out->surface) wl_surface_destroy(out->surface);
    out->layer = nullptr;
    out->toplevel = nullptr;
    out->xdgSurface = nullptr;
    out->surface = nullptr;
    out->configured = false;
    out->surfaceWidth = out->surfaceHeight = 0;
    out->bufferWidth = out->bufferHeight = 0;
}

// Outputs created or enabled while the saver runs are not in its screen:
// each is covered at once with the picture it shows as it comes, which
// stays frozen until the saver ends. What shows there before the surface
// does is the compositor's first frames of it.
bool CoverAddedOutputs() {
    std::vector<WaylandOutput*> added;
    for (auto& out : g_wl.outputs)
        if (out->life == OutputLife::kCame && !out->surface) added.push_back(out.get());
    if (added.empty()) return true;
    if (!LearnAddedOutputs(added)) return LastWaitEnd() != WAIT_LOST;
    for (WaylandOutput* out : added) {
        if (out->life == OutputLife::kGone) continue;
        out->life = OutputLife::kOwnPicture;
        if (!out->Usable()) continue;
        if (!CaptureOwnPicture(out)) {
            if (LastWaitEnd() == WAIT_LOST) return false;
            if (LastWaitEnd() != WAIT_SIGNALLED)
                Notice("the Wayland compositor did not give the picture of an output that came; it shows black");
            out->picture.assign(static_cast<size_t>(out->pixelWidth) * static_cast<size_t>(out->pixelHeight), 0);
        }
        // It may have gone while its picture was taken.
        if (out->life == OutputLife::kOwnPicture && g_wl.shown) Cover(out);
    }
    return true;
}

namespace {

// A keyboard that goes meanwhile is not waited for.
bool KeyboardHereOrNone() { return !SeatHasKeyboard() || KeyboardOnSaver(); }

bool AllConfigured() {
    for (auto& out : g_wl.outputs)
        if (out->surface && !out->configured) return false;
    return true;
}

}  // namespace

// The window covers every output; one at a time.
bool WaylandShowWindow(HWND window, DWORD, DWORD, int, int, int width, int height) {
    if (g_wl.shown || width <= 0 || height <= 0 || !g_wl.display) return false;
    g_wl.shown = window;
    for (auto& out : g_wl.outputs)
        if (out->Usable() && out->life == OutputLife::kLaidOut) Cover(out.get());
    DispatchUntil(AllConfigured);
    bool shown = false;
    for (auto& out : g_wl.outputs) shown = shown || out->configured;
    if (!shown) {
        if (LastWaitEnd() != WAIT_SIGNALLED) Notice("the Wayland compositor did not show the saver's surfaces");
        WaylandHideWindow(window);
        return false;
    }
    // The surfaces' first frames go out before the pictures are laid into
    // the surface the saver draws on.
    wl_display_flush(g_wl.display);
    LayCaptures();
    // Once more, so that the pointer's entry into the new surfaces arrives
    // before the window's first mouse move asks where the pointer is. The
    // keyboard's comes with it, unless another program (a locker, a system
    // dialog, another overlay) holds it: keys would then never end the
    // saver, so it does not stay.
    Roundtrip();
    if (!DispatchUntil(KeyboardHereOrNone, kKeyboardPatienceMs)) {
        if (LastWaitEnd() == WAIT_SILENT)
            Notice(
                "another program holds the keyboard (a system dialog, a locker), so keys could not end the saver; "
                "it ends");
        WaylandHideWindow(window);
        return false;
    }
    return true;
}

void WaylandHideWindow(HWND window) {
    if (!g_wl.shown || window != g_wl.shown) return;
    for (auto& out : g_wl.outputs) UncoverOutput(out.get());
    g_wl.shown = nullptr;
    if (g_wl.display) wl_display_flush(g_wl.display);
}

void HideWaylandWindows() { WaylandHideWindow(g_wl.shown); }
