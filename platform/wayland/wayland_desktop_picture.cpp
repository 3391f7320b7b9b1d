// The picture from the desktop where wlr-screencopy is missing: KWin's
// screenshot interface when KWin runs the session (it asks no one and
// leaves no file), else Mutter's screen cast (GNOME: silent, asks no one),
// else the desktop portal's screenshot. KWin and the portal give the whole
// desktop, laid into the saver's screen; Mutter each monitor, laid into its
// output's rectangle. Each is scaled (nearest pixel) only where its size
// and the place it goes differ.
#include <sys/prctl.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <new>

#include "platform/wayland/wayland_desktop_picture.h"

namespace {

COLORREF ColorOf(uint32_t rgb) { return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16); }

bool Whole(const DesktopPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// The picture into the rectangle, clipped to the screen.
void LayInto(const DesktopPicture& picture, const PictureOutput& r, PixelSurface* screen) {
    for (int32_t y = 0; y < r.height; ++y) {
        int32_t sy = r.top + y;
        if (sy < 0 || sy >= screen->height) continue;
        int32_t py = static_cast<int32_t>(static_cast<int64_t>(y) * picture.height / r.height);
        const uint32_t* from = picture.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(picture.width);
        COLORREF* row = screen->pixels + static_cast<size_t>(sy) * static_cast<size_t>(screen->width);
        for (int32_t x = 0; x < r.width; ++x) {
            int32_t sx = r.left + x;
            if (sx >= 0 && sx < screen->width) row[sx] = ColorOf(from[static_cast<int64_t>(x) * picture.width / r.width]);
        }
    }
}

// The pictures at their places; false, with *why, if one is empty.
PictureAnswer LayAll(const std::vector<DesktopPicture>& pictures, const std::vector<PictureOutput>& places,
                     PixelSurface* screen, std::string* why) {
    if (pictures.size() != places.size() || !std::all_of(pictures.begin(), pictures.end(), Whole)) {
        *why = "the desktop gave an empty screenshot; the saver cannot start";
        return PICTURE_FAILED;
    }
    for (size_t i = 0; i < pictures.size(); ++i) LayInto(pictures[i], places[i], screen);
    return PICTURE_TAKEN;
}

// KWin's, else Mutter's, else the portal's; *why says why none gave one.
PictureAnswer TakeFromDesktop(sd_bus* bus, const std::vector<PictureOutput>& outputs, PixelSurface* screen,
                              std::string* why) {
    std::string kwinWhy;
    DesktopPicture whole;
    PictureAnswer answer = TakeKWinScreenshot(bus, BoundsFor(*screen), &whole, &kwinWhy);
    if (answer == PICTURE_FAILED) *why = kwinWhy;
    if (answer == PICTURE_UNAVAILABLE && kwinWhy.empty()) {
        std::vector<DesktopPicture> monitors;
        answer = TakeMutterScreenCast(bus, outputs, &monitors, why);
        if (answer == PICTURE_TAKEN) return LayAll(monitors, outputs, screen, why);
    }
    if (answer == PICTURE_UNAVAILABLE) {
        answer = TakePortalScreenshot(bus, BoundsFor(*screen), &whole, why);
        // KWin's refusal says what to do; what the portal said after it does not.
        if (answer != PICTURE_TAKEN && !kwinWhy.empty())
            *why = kwinWhy + "; the saver cannot start";
        else if (answer == PICTURE_UNAVAILABLE)
            *why =
                "the Wayland compositor offers no wlr-screencopy, and neither KWin's screenshot interface, GNOME's "
                "screen cast nor the desktop portal's screenshot (xdg-desktop-portal) gave a picture; the saver "
                "cannot start";
    }
    if (answer != PICTURE_TAKEN) return answer;
    return LayAll({whole}, {{.name = {}, .left = 0, .top = 0, .width = screen->width, .height = screen->height}}, screen,
                  why);
}

bool TakeDesktopPicture(PixelSurface* screen, const std::vector<PictureOutput>& outputs, std::string* why) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        *why =
            "the Wayland compositor offers no wlr-screencopy and there is no D-Bus session to ask the desktop "
            "for a screenshot; the saver cannot start";
        return false;
    }
    PictureAnswer answer = PICTURE_FAILED;
    // The desktop knows its caller by /proc/PID (its executable, its root),
    // which a process that is not dumpable hides; the saver makes itself
    // so to keep the picture out of core files, and again once it has it.
    prctl(PR_SET_DUMPABLE, 1);
    try {
        answer = TakeFromDesktop(bus, outputs, screen, why);
    } catch (const std::bad_alloc&) {
        *why = "not enough memory for the desktop's picture; the saver cannot start";
    }
    prctl(PR_SET_DUMPABLE, 0);
    sd_bus_flush_close_unref(bus);
    return answer == PICTURE_TAKEN;
}

}  // namespace

extern "C" const DesktopPictureModule zellvane_wayland_desktop;
const DesktopPictureModule zellvane_wayland_desktop = {.Take = TakeDesktopPicture};
