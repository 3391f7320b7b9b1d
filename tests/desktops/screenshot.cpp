// Writes what the desktop shows to stdout as 8-bit RGB, through the same
// screenshot interfaces the saver uses: the tests compare the saver's
// picture with the desktop's.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <string>

#include "platform/wayland/wayland_desktop_picture.h"

int main(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s >OUT.rgb\n", argv[0]);
        return 2;
    }
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 1;
    DesktopPicture picture;
    std::string why;
    // Any desktop the tests make fits.
    const PictureBounds bounds{8192, 8192};
    PictureAnswer answer = TakeKWinScreenshot(bus, bounds, &picture, &why);
    if (answer == PICTURE_UNAVAILABLE) answer = TakePortalScreenshot(bus, bounds, &picture, &why);
    sd_bus_flush_close_unref(bus);
    if (answer != PICTURE_TAKEN) {
        std::fprintf(stderr, "%s: no screenshot: %s\n", argv[0], why.c_str());
        return 1;
    }
    FILE* out = stdout;
    for (uint32_t p : picture.pixels) {
        unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
