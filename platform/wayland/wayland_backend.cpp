// The Wayland backend exists because on a Wayland desktop an X client can
// neither read the screen nor cover it. Where the compositor offers the
// wlroots protocols it freezes each output's picture (screencopy), covers
// every output with an overlay surface that takes the keyboard (layer-shell,
// or a fullscreen toplevel where that is missing), and turns Wayland input
// into the messages the saver's window procedure expects.
#include "platform/ending_signals.h"

#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/wayland/wayland_internal.h"
#include "relative-pointer-unstable-v1-client.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

// Declared ahead because Start installs it before its definition below. The extern also gives the
// const object external linkage, and "C" keeps its symbol name plain.
extern "C" const PlatformBackend zellvane_wayland_module;

namespace {

constexpr uint32_t kCompositorVersion = 4;  // damage_buffer
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kScreencopyVersion = 3;
constexpr uint32_t kOutputManagerVersion = 2;

template <typename T>
T* Bind(uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    // Binding a higher version than offered is a protocol error that ends the connection, so the
    // lower one is taken: offered 6 and wanted 4 binds 4, offered 3 binds 3.
    return static_cast<T*>(wl_registry_bind(g_wl.registry, name, interface, std::min(offered, wanted)));
}

// A compositor may treat a client that leaves pings unanswered as hung.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnGlobal(void*, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    std::string i = interface;
    if (i == wl_compositor_interface.name) {
        g_wl.compositorVersion = std::min(version, kCompositorVersion);
        g_wl.compositor = Bind<wl_compositor>(name, &wl_compositor_interface, version, kCompositorVersion);
    } else if (i == wl_shm_interface.name) {
        g_wl.shm = Bind<wl_shm>(name, &wl_shm_interface, version, 1);
    } else if (i == wl_output_interface.name) {
        BindOutput(name, version);
    } else if (i == wl_seat_interface.name) {
        BindSeat(name, version);
    } else if (i == xdg_wm_base_interface.name) {
        g_wl.wmBase = Bind<xdg_wm_base>(name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(g_wl.wmBase, &kWmBaseListener, nullptr);
    } else if (i == zxdg_output_manager_v1_interface.name) {
        g_wl.outputManager =
            Bind<zxdg_output_manager_v1>(name, &zxdg_output_manager_v1_interface, version, kOutputManagerVersion);
    } else if (i == zwlr_layer_shell_v1_interface.name) {
        g_wl.layerShell = Bind<zwlr_layer_shell_v1>(name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    } else if (i == zwlr_screencopy_manager_v1_interface.name) {
        g_wl.screencopyVersion = std::min(version, kScreencopyVersion);
        g_wl.screencopy =
            Bind<zwlr_screencopy_manager_v1>(name, &zwlr_screencopy_manager_v1_interface, version, kScreencopyVersion);
    } else if (i == wp_viewporter_interface.name) {
        g_wl.viewporter = Bind<wp_viewporter>(name, &wp_viewporter_interface, version, 1);
    } else if (i == zwp_relative_pointer_manager_v1_interface.name) {
        g_wl.relativePointers =
            Bind<zwp_relative_pointer_manager_v1>(name, &zwp_relative_pointer_manager_v1_interface, version, 1);
    }
}

// An output unplugged while the saver runs takes its surface with it.
void OnGlobalRemove(void*, wl_registry*, uint32_t name) {
    if (WaylandOutput* out = OutputOfGlobal(name)) {
        UncoverOutput(out);
        ForgetOutput(out);
    }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// libwayland's own complaints (a runtime folder missing, a protocol error)
// reach the user as notices, one line each.
void OnLibraryLog(const char* format, va_list args) {
    // Longer messages are cut to 511 characters; vsnprintf still ends them with a null.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) Notice("Wayland: " + line);
}

const char* WhatCannotGoOn(bool saverMode) {
    return saverMode ? "the saver cannot start" : "the configuration dialog cannot be shown";
}

// On false the display may already be open with globals bound, so the caller has to run
// Disconnect.
bool Connect(bool saverMode, std::string* why) {
    wl_log_set_handler_client(OnLibraryLog);
    g_wl.display = wl_display_connect(nullptr);
    if (!g_wl.display) {
        *why = std::string("cannot connect to the Wayland display ") + DisplayName() + "; " + WhatCannotGoOn(saverMode);
        return false;
    }
    g_wl.saverMode = saverMode;
    g_wl.registry = wl_display_get_registry(g_wl.display);
    wl_registry_add_listener(g_wl.registry, &kRegistryListener, nullptr);
    if (!Roundtrip()) {
        *why = WhyNoAnswer(WhatCannotGoOn(saverMode));
        return false;
    }
    return true;
}

template <typename T>
void Drop(T*& object, void (*destroy)(T*)) {
    // The pointer is taken by reference and set to null, so a second Drop of the same object does
    // nothing.
    if (object) destroy(object);
    object = nullptr;
}

void Disconnect() {
    Drop(g_wl.screencopy, zwlr_screencopy_manager_v1_destroy);
    Drop(g_wl.viewporter, wp_viewporter_destroy);
    Drop(g_wl.relativePointers, zwp_relative_pointer_manager_v1_destroy);
    Drop(g_wl.layerShell, zwlr_layer_shell_v1_destroy);
    Drop(g_wl.outputManager, zxdg_output_manager_v1_destroy);
    Drop(g_wl.wmBase, xdg_wm_base_destroy);
    Drop(g_wl.shm, wl_shm_destroy);
    Drop(g_wl.compositor, wl_compositor_destroy);
    Drop(g_wl.registry, wl_registry_destroy);
    if (g_wl.display) wl_display_disconnect(g_wl.display);
    g_wl = {};
}

void Stop() {
    // The display pointer tells whether there is anything to undo, so calling Stop twice, or
    // before any start, does nothing.
    if (!g_wl.display) return;
    // Windows, pictures, seat and outputs hold Wayland objects of their own, so they go while the
    // connection is still open, and Disconnect comes last.
    HideWaylandWindows();
    FreeWaylandScreen();
    FreeSeat();
    FreeOutputs();
    ReleaseSession();
    UnwatchEndingSignals();
    Disconnect();
}

// StartSaver passes *why itself as the reason; the assignment is then a harmless self-assignment.
StartAnswer Fail(std::string* why, const std::string& reason) {
    *why = reason;
    Stop();
    return START_FAILED;
}

// What a saver run needs from the compositor, in the words a user can act on.
bool CanRunSaver(std::string* why) {
    // Without wlr-screencopy the picture comes from the desktop over D-Bus.
    const char* missing = !g_wl.compositor ? "wl_compositor" : !g_wl.shm ? "wl_shm" : nullptr;
    if (missing) {
        *why = std::string("the Wayland compositor does not offer ") + missing + "; the saver cannot start";
        return false;
    }
    // Either protocol is enough, since a fullscreen xdg-shell toplevel can stand in for the
    // overlay surface.
    if (!g_wl.layerShell && !g_wl.wmBase) {
        *why =
            "the Wayland compositor offers neither wlr-layer-shell nor xdg-shell, so no window can cover "
            "the screen; the saver cannot start";
        return false;
    }
    return true;
}

StartAnswer StartSaver(std::string* why) {
    if (!CanRunSaver(why)) return Fail(why, *why);
    bool other = false;
    if (!ClaimSession(&other, why)) return Fail(why, *why);
    // This does not go through Fail, so the connection and the signal watch stay up until Stop is
    // called.
    if (other) return START_OTHER_SAVER;
    // A core file would hold the picture of the user's desktop.
    prctl(PR_SET_DUMPABLE, 0);
    // The layout has to come first: CaptureOutputs sizes its surface from g_wl.width and
    // g_wl.height and places each picture by its output's position.
    if (!LearnLayout(why) || !CaptureOutputs(why)) return Fail(why, *why);
    return START_READY;
}

StartAnswer Start(const StartRequest& request, std::string* why) {
    Stop();
    // Both refusals come before the signal watch and the connection, so they leave nothing to
    // undo.
    if (!request.saverMode) {
        *why =
            "the configuration dialog needs an X display (XWayland; DISPLAY is not set, or --backend "
            "wayland was given); the configuration dialog cannot be shown";
        return START_FAILED;
    }
    if (request.inHostWindow) {
        *why =
            "-root, -window-id and XSCREENSAVER_WINDOW name an X window, which the Wayland backend "
            "cannot draw in (use --backend x11); the saver cannot start";
        return START_FAILED;
    }
    // From here on an ending signal ends the start at once, whatever the
    // compositor does.
    if (!WatchEndingSignals()) {
        *why = "cannot watch for signals; the saver cannot start";
        return START_FAILED;
    }
    // Stop would not do here: when the connect itself failed the display is null, and Stop would
    // return with the signals still watched.
    if (!Connect(request.saverMode, why)) {
        Disconnect();
        UnwatchEndingSignals();
        return START_FAILED;
    }
    InstallBackend(&zellvane_wayland_module);
    return StartSaver(why);
}

// Input as it comes (wayland_events.cpp), then a cover for each output that
// came while the saver shows.
bool WaitEvents(int32_t timeoutMs) {
    if (!WaylandWaitEvents(timeoutMs)) return false;
    return !g_wl.shown || CoverAddedOutputs() || WaylandLost();
}

}  // namespace

// The module's row, which the program's row (wayland_entry.cpp) starts. No
// dialogs here: configuration mode runs on the X11 backend.
const PlatformBackend zellvane_wayland_module = {
    .name = "wayland",
    .Start = Start,
    .Stop = Stop,
    .Screen = WaylandScreen,
    .Present = WaylandPresent,
    .ShowWindow = WaylandShowWindow,
    .HideWindow = WaylandHideWindow,
    .WaitEvents = WaitEvents,
    .CursorPos = WaylandCursorPos,
    .MoveCursor = WaylandMoveCursor,
    .ShowCursor = WaylandShowCursor,
};
