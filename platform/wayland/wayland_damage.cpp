#include "platform/wayland/wayland_damage.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kTileSide = 32;
// What one more rectangle of damage costs, in pixels the compositor could
// repaint instead: under headless sway (pixman) a hundred one-pixel
// rectangles a frame cost it about as much as repainting the whole screen,
// and each rectangle is a request of ours.
constexpr int64_t kRectangleCost = 128 * 128;

struct Box {
    int32_t left, top, right, bottom;
};

// The box round the changed pixels of each tile, empty (left == right)
// where none changed, and the tiles that hold one.
std::vector<Box> g_tileBoxes;
std::vector<uint32_t> g_touched;
std::vector<Box> g_boxes;

int64_t Area(const Box& b) { return int64_t{b.right - b.left} * (b.bottom - b.top); }

void Damage(wl_surface* surface, const DamageFrame& frame, const Box& box) {
    if (frame.damageBuffer)
        wl_surface_damage_buffer(surface, box.left, box.top, box.right - box.left, box.bottom - box.top);
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
}

// The boxes of the tiles that hold a changed pixel, gathered in a table of
// the tiles without sorting the pixels.
void GatherTileBoxes(const std::vector<uint32_t>& changed, const DamageFrame& f) {
    auto across = static_cast<uint32_t>((f.width + kTileSide - 1) / kTileSide);
    auto down = static_cast<uint32_t>((f.height + kTileSide - 1) / kTileSide);
    g_tileBoxes.resize(static_cast<size_t>(across) * down);
    g_touched.clear();
    for (uint32_t i : changed) {
        uint32_t row = i / f.screenWidth;
        int32_t x = static_cast<int32_t>(i - row * f.screenWidth) - f.left, y = static_cast<int32_t>(row) - f.top;
        if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
        uint32_t tile = static_cast<uint32_t>(y / kTileSide) * across + static_cast<uint32_t>(x / kTileSide);
        Box& box = g_tileBoxes[tile];
        if (box.left == box.right) {
            box = {x, y, x + 1, y + 1};
            g_touched.push_back(tile);
        } else {
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
}

}  // namespace

void DamageAll(wl_surface* surface, const DamageFrame& frame) {
    Damage(surface, frame, {0, 0, frame.width, frame.height});
}

// Scattered pixels get one rectangle, not one a tile.
void DamagePixels(wl_surface* surface, const std::vector<uint32_t>& changed, const DamageFrame& frame) {
    GatherTileBoxes(changed, frame);
    g_boxes.clear();
    int64_t area = 0;
    Box all = g_touched.empty() ? Box{} : g_tileBoxes[g_touched.front()];
    for (uint32_t tile : g_touched) {
        const Box& box = g_tileBoxes[tile];
        g_boxes.push_back(box);
        area += Area(box);
        all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
               std::max(all.bottom, box.bottom)};
        g_tileBoxes[tile] = {};
    }
    if (g_boxes.size() > 1 && static_cast<int64_t>(g_boxes.size() - 1) * kRectangleCost + area > Area(all))
        g_boxes.assign(1, all);
    for (const Box& box : g_boxes) Damage(surface, frame, box);
}
