// Icon 100 as an RGBA picture at the sizes desktops and Windows show, each
// keeping the icon's pixels whole: a size takes the icon enlarged by the
// largest whole factor that fits (halved below 32), centred. The icon was
// drawn on the dialog face; the silver around the monitor, reached from the
// edges, becomes transparent so the icon sits on any background. The silver
// inside the monitor's outline stays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/icon.h"

// A square picture, four bytes a pixel: red, green, blue, alpha.
struct Picture {
    int size = 0;
    std::vector<uint8_t> rgba;
    uint8_t* At(int x, int y) {
        return &rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))];
    }
    const uint8_t* At(int x, int y) const { return const_cast<Picture*>(this)->At(x, y); }
};

Picture IconPicture(const IconResource& icon);
Picture AtSize(const Picture& icon, int size);
