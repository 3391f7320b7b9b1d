// Where the compositor offers no wlr-screencopy (GNOME Shell, KWin) the
// picture of the desktop comes from the desktop itself over the session's
// D-Bus: KWin's own screenshot interface, Mutter's screen cast, or the
// desktop portal's screenshot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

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
// needs (sd-bus, PipeWire, libpng): a saver on a compositor with screencopy never
// loads them.
// One output as the saver's screen holds it: its connector's name (empty
// where the compositor gives none) and its rectangle there, in real pixels.
struct PictureOutput {
    std::string name;
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct DesktopPictureModule {
    bool (*Take)(PixelSurface* screen, const std::vector<PictureOutput>& outputs, std::string* why);
};

// wayland_kwin_screenshot.cpp
PictureAnswer TakeKWinScreenshot(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture, std::string* why);

// wayland_mutter_screencast.cpp: each output's picture, in the outputs'
// order, each at most a pixel larger than its output either way.
PictureAnswer TakeMutterScreenCast(sd_bus* bus, const std::vector<PictureOutput>& outputs,
                                   std::vector<DesktopPicture>* pictures, std::string* why);

// wayland_pipewire_frame.cpp: one frame of each PipeWire node, no larger
// than its bound.
struct StreamFrame {
    uint32_t node = 0;
    int32_t maxWidth = 0, maxHeight = 0;
    DesktopPicture picture;
    bool taken = false, failed = false;
};
enum FrameWait { FRAMES_TAKEN, FRAMES_FAILED, FRAMES_TIMED_OUT, FRAMES_ENDED, FRAMES_NO_PIPEWIRE };
FrameWait TakeStreamFrames(std::vector<StreamFrame>* frames, DWORD deadline);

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
