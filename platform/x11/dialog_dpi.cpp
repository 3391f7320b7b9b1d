// The dialogs' dots per inch. The dialog templates were laid out for a
// logical inch of 96 pixels; their fonts, and through them every dialog
// unit, grow with the display's inch so that a dialog keeps its size to the
// eye on a dense screen.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/x11/dialog_builder.h"

namespace {

constexpr int kLeastDpi = 48;
constexpr int kMostDpi = 960;
constexpr double kMillimetresPerInch = 25.4;
// The physical size steps by a quarter of the logical inch, as screens
// report their size only roughly.
constexpr int kPhysicalStep = kLogicalDpi / 4;

// Xft.dpi, as desktops set it for their scale and as Xft's fonts follow
// it; 0 when it is not set or not a number of dots per inch.
int ResourceDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0;
    char* type = nullptr;
    XrmValue value{};
    int dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        double read = std::strtod(value.addr, &end);
        if (end != value.addr && std::isfinite(read) && read >= kLeastDpi && read <= kMostDpi)
            dpi = static_cast<int>(std::lround(read));
    }
    XrmDestroyDatabase(database);
    return dpi;
}

// From the screen's width in pixels and millimetres, never below the
// logical inch.
int PhysicalDpi(Display* display, int screen) {
    int millimetres = DisplayWidthMM(display, screen);
    if (millimetres <= 0) return kLogicalDpi;
    double dpi = DisplayWidth(display, screen) * kMillimetresPerInch / millimetres;
    long steps = std::lround(dpi / kPhysicalStep);
    return std::min(kMostDpi, std::max(kLogicalDpi, static_cast<int>(steps) * kPhysicalStep));
}

}  // namespace

int DialogDpi(Display* display, int screen) {
    int dpi = ResourceDpi(display);
    return dpi ? dpi : PhysicalDpi(display, screen);
}
