// Where the compositor offers no wlr-screencopy (GNOME Shell, KWin) the
// picture of the desktop comes from the desktop itself over the session's
// D-Bus: KWin's own screenshot interface, or the desktop portal's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

struct sd_bus;

// The whole desktop: the outputs' layout, in pixels 0x00RRGGBB.
struct DesktopPicture {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};

enum PictureAnswer {
    PICTURE_TAKEN,
    PICTURE_UNAVAILABLE,  // this way does not exist here, or refused us; try the next
    PICTURE_FAILED,       // stop: *why says why, in words a user can act on
};

// wayland_desktop_picture.cpp: the picture laid into the saver's screen.
// The module zellvane-wayland-desktop.so holds it, and the libraries it
// needs (sd-bus, libpng): a saver on a compositor with screencopy never
// loads them.
struct DesktopPictureModule {
    bool (*Take)(PixelSurface* screen, std::string* why);
};

// wayland_kwin_screenshot.cpp
PictureAnswer TakeKWinScreenshot(sd_bus* bus, DesktopPicture* picture, std::string* why);

// wayland_portal.cpp
PictureAnswer TakePortalScreenshot(sd_bus* bus, DesktopPicture* picture, std::string* why);
