// The picture from the desktop where wlr-screencopy is missing: KWin's
// screenshot interface when KWin runs the session (it asks no one and
// leaves no file), else the desktop portal's (GNOME). Either gives the
// whole desktop; it is laid into the saver's screen, scaled to it (nearest
// pixel) only where the outputs' real pixels and the screen differ.
#include <sys/prctl.h>

#include <systemd/sd-bus.h>

#include <new>

#include "platform/wayland/wayland_desktop_picture.h"

namespace {

COLORREF ColorOf(uint32_t rgb) { return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16); }

void LayInto(const DesktopPicture& picture, PixelSurface* screen) {
    for (int32_t y = 0; y < screen->height; ++y) {
        int32_t py = static_cast<int32_t>(static_cast<int64_t>(y) * picture.height / screen->height);
        const uint32_t* from = picture.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(picture.width);
        COLORREF* row = screen->pixels + static_cast<size_t>(y) * static_cast<size_t>(screen->width);
        for (int32_t x = 0; x < screen->width; ++x)
            row[x] = ColorOf(from[static_cast<int64_t>(x) * picture.width / screen->width]);
    }
}

// KWin's, else the portal's; *why says why neither gave one.
PictureAnswer TakeFromDesktop(sd_bus* bus, const PictureBounds& bounds, DesktopPicture* picture, std::string* why) {
    std::string kwinWhy;
    PictureAnswer answer = TakeKWinScreenshot(bus, bounds, picture, &kwinWhy);
    if (answer == PICTURE_FAILED) *why = kwinWhy;
    if (answer != PICTURE_UNAVAILABLE) return answer;
    answer = TakePortalScreenshot(bus, bounds, picture, why);
    // KWin's refusal says what to do; what the portal said after it does not.
    if (answer != PICTURE_TAKEN && !kwinWhy.empty())
        *why = kwinWhy + "; the saver cannot start";
    else if (answer == PICTURE_UNAVAILABLE)
        *why =
            "the Wayland compositor offers no wlr-screencopy, and neither KWin's screenshot interface nor the "
            "desktop portal's (xdg-desktop-portal) gave a picture; the saver cannot start";
    return answer;
}

bool TakeDesktopPicture(PixelSurface* screen, std::string* why) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        *why =
            "the Wayland compositor offers no wlr-screencopy and there is no D-Bus session to ask the desktop "
            "for a screenshot; the saver cannot start";
        return false;
    }
    DesktopPicture picture;
    PictureAnswer answer = PICTURE_FAILED;
    // The desktop knows its caller by /proc/PID (its executable, its root),
    // which a process that is not dumpable hides; the saver makes itself
    // so to keep the picture out of core files, and again once it has it.
    prctl(PR_SET_DUMPABLE, 1);
    try {
        answer = TakeFromDesktop(bus, BoundsFor(*screen), &picture, why);
    } catch (const std::bad_alloc&) {
        *why = "not enough memory for the desktop's picture; the saver cannot start";
    }
    prctl(PR_SET_DUMPABLE, 0);
    sd_bus_flush_close_unref(bus);
    if (answer != PICTURE_TAKEN) return false;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        *why = "the desktop gave an empty screenshot; the saver cannot start";
        return false;
    }
    LayInto(picture, screen);
    return true;
}

}  // namespace

extern "C" const DesktopPictureModule zellvane_wayland_desktop;
const DesktopPictureModule zellvane_wayland_desktop = {.Take = TakeDesktopPicture};
