// Writes what the desktop shows to stdout as 8-bit RGB, through the same
// interfaces the saver uses: the tests compare the saver's picture with the
// desktop's. KWin gives the whole workspace; GNOME each monitor named on
// the command line (by its connector), one after the other.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <string>

#include "platform/wayland/wayland_desktop_picture.h"

namespace {

// No monitor the tests make is larger.
constexpr int32_t kLargest = 8192;

PictureAnswer Take(sd_bus* bus, int argc, char** argv, std::vector<DesktopPicture>* pictures, std::string* why) {
    pictures->resize(1);
    PictureAnswer answer = TakeKWinScreenshot(bus, {kLargest, kLargest}, &(*pictures)[0], why);
    if (answer != PICTURE_UNAVAILABLE || argc < 2) return answer;
    std::vector<PictureOutput> monitors;
    for (int i = 1; i < argc; ++i)
        monitors.push_back({.name = argv[i], .left = 0, .top = 0, .width = kLargest, .height = kLargest});
    pictures->clear();
    return TakeMutterScreenCast(bus, monitors, pictures, why);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s [CONNECTOR...] >OUT.rgb\n", argv[0]);
        return 2;
    }
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 1;
    std::vector<DesktopPicture> pictures;
    std::string why;
    PictureAnswer answer = Take(bus, argc, argv, &pictures, &why);
    sd_bus_flush_close_unref(bus);
    if (answer != PICTURE_TAKEN) {
        std::fprintf(stderr, "%s: no screenshot: %s\n", argv[0], why.c_str());
        return 1;
    }
    FILE* out = stdout;
    for (const DesktopPicture& picture : pictures)
        for (uint32_t p : picture.pixels) {
            unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
    return std::fclose(out) == 0 ? 0 : 1;
}
