// The two buffers behind an output's surface. The compositor holds the one
// it shows, so a tick's pixels go into a free one, which first catches up
// on the pixels it missed meanwhile: "the next free buffer, what it missed,
// shown".
#pragma once
#include "platform/wayland/wayland_shm.h"

struct BufferPair {
    ShmBuffer buffers[2];
    ShmBuffer* shown = nullptr;  // the buffer last committed
    // The compositor gives back the buffer it shows (it copies what it is
    // given), and how many ticks in a row the pixels have waited for it.
    bool givesBackShown = false;
    int waits = 0;
};

// Fresh XRGB8888 buffers, every pixel missed; first, when given, becomes the
// first buffer as it is, having missed none.
bool MakeBufferPair(wl_shm* shm, int32_t width, int32_t height, ShmBuffer* first, BufferPair* pair);
void FreeBufferPair(BufferPair* pair);
// The free buffer that missed the fewest pixels; none while both are held,
// or while the pixels had better wait for the one shown.
ShmBuffer* NextBuffer(BufferPair* pair);
// Pixels (surface indexes) every buffer has missed; all of them when all.
void NoteMissed(BufferPair* pair, const std::vector<uint32_t>& changed, bool all);
// How many pixels bringing the buffer up to date writes.
size_t Missed(const ShmBuffer& b);
// The buffer, brought up to date, was committed.
void MarkShown(BufferPair* pair, ShmBuffer* b);
