// The damage of a commit, in the buffer's pixels: the box round the changed
// pixels of each 32x32 tile, or the box round them all where repainting
// that costs the compositor less than the rectangles.
#pragma once
#include <cstdint>
#include <vector>

#include <wayland-client.h>

// A buffer of width x height at (left, top) of a screen screenWidth wide,
// whose pixels are named by their index in that screen. Without
// damage_buffer (before wl_surface 4) any damage is the whole surface.
struct DamageFrame {
    uint32_t screenWidth;
    int32_t left, top, width, height;
    bool damageBuffer;
};

void DamageAll(wl_surface* surface, const DamageFrame& frame);
void DamagePixels(wl_surface* surface, const std::vector<uint32_t>& changed, const DamageFrame& frame);
