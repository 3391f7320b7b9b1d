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

// The largest picture taken, checked before anything is allocated for it:
// the desktop at up to four times the screen's pixels each way (its
// greatest scale), and within the saver's 16-bit coordinates.
struct PictureBounds {
    int32_t width = 0, height = 0;
};
PictureBounds BoundsFor(const PixelSurface& screen);
bool WithinBounds(uint64_t width, uint64_t height, const PictureBounds& bounds);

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
PictureAnswer TakeKWinScreenshot(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture, std::string* why);

// wayland_portal.cpp
PictureAnswer TakePortalScreenshot(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture,
                                   std::string* why);

// wayland_portal_file.cpp: the portal's file, named by a URI in its answer.
// The absolute path a file:// URI names, unescaped; empty for any other
// URI, and for one whose path holds a NUL, "." or ".." or an empty name.
std::string PathOfFileUri(const std::string& uri);
enum FileRead { FILE_READ, FILE_UNREADABLE, FILE_TOO_LARGE };
// Reads the PNG at the path without following a last link or waiting on
// a device or pipe: only a regular file of the user's own, within bounds.
// With `remove`, a file read so is then deleted where it is the portal's
// own: one link, named *.png, in the user's home, pictures folder, or the
// Screenshots folder in it, and still the file that was read.
FileRead ReadPortalFile(const std::string& path, const PictureBounds& bounds, bool remove, DesktopPicture* picture);
