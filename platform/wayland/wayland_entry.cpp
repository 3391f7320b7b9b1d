// The Wayland backend's row in the start-up table. Its code, and the
// libraries it needs (libwayland-client, xkbcommon), are a module of their
// own loaded when the backend starts: a saver on X never loads them.
#include "platform/wayland/wayland.h"

#include <cstdlib>

#include "platform/module.h"

namespace {

const PlatformBackend* g_module = nullptr;

// A Wayland session, for the saver itself. The dialogs are FLTK's, which
// speaks only X: with an X display beside (XWayland) they run there, and a
// host's X window is drawn in over X too.
bool Wanted(const StartRequest& request) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    if (!wayland || !*wayland || request.inHostWindow || request.ownWindow) return false;
    return request.saverMode || !x || !*x;
}

StartAnswer Start(const StartRequest& request, std::string* why) {
    if (!g_module)
        g_module =
            static_cast<const PlatformBackend*>(ModuleEntry("zellvane-wayland.so", "zellvane_wayland_module", why));
    if (!g_module) {
        *why += request.saverMode ? "; the saver cannot start" : "; the configuration dialog cannot be shown";
        return START_FAILED;
    }
    return g_module->Start(request, why);
}

void Stop() {
    if (g_module) g_module->Stop();
}

}  // namespace

const PlatformBackend g_waylandBackend = {
    .name = "wayland",
    .userHelp = "a Wayland desktop (GNOME, KDE Plasma, sway and the other wlroots ones): the saver's default under "
                "WAYLAND_DISPLAY",
    .Wanted = Wanted,
    .Start = Start,
    .Stop = Stop,
};
