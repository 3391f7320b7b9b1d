#include "platform/wayland/wayland_buffers.h"

#include <utility>

namespace {

// Past this many pixels a list is dropped for "all of them".
constexpr size_t kListedPixels = 1u << 18;
constexpr int kMostWaits = 10;

void OnRelease(void* data, wl_buffer* buffer) {
    auto* pair = static_cast<BufferPair*>(data);
    for (ShmBuffer& b : pair->buffers) {
        if (b.buffer != buffer) continue;
        b.busy = false;
        if (&b == pair->shown) pair->givesBackShown = true;
    }
}

const wl_buffer_listener kBufferListener = {.release = OnRelease};

// A compositor that gives back the buffer it shows but still holds the last
// one is behind: the pixels wait for it, as they would show no sooner in the
// other buffer, and bringing that one up to date may mean writing every
// pixel. After ten ticks in a row (a second) it is taken to keep the buffer
// it shows after all.
bool WaitForShown(BufferPair* pair, const ShmBuffer* free) {
    const ShmBuffer* shown = pair->shown;
    bool held = shown && shown->busy;
    if (pair->waits >= kMostWaits && held) pair->givesBackShown = false;
    bool wait = pair->givesBackShown && held && (!free || Missed(*free) > Missed(*shown));
    pair->waits = wait ? pair->waits + 1 : 0;
    return wait;
}

}  // namespace

bool MakeBufferPair(wl_shm* shm, int32_t width, int32_t height, ShmBuffer* first, BufferPair* pair) {
    FreeBufferPair(pair);
    if (first) {
        pair->buffers[0] = std::move(*first);
        *first = ShmBuffer{};
        pair->buffers[0].stale.clear();
        pair->buffers[0].staleAll = false;
        wl_buffer_add_listener(pair->buffers[0].buffer, &kBufferListener, pair);
    }
    for (ShmBuffer& b : pair->buffers) {
        if (b.buffer) continue;
        if (!MakeShmBuffer(shm, width, height, width * 4, WL_SHM_FORMAT_XRGB8888, &b, &kBufferListener, pair))
            return false;
    }
    return true;
}

void FreeBufferPair(BufferPair* pair) {
    for (ShmBuffer& b : pair->buffers) FreeShmBuffer(&b);
    pair->shown = nullptr;
    pair->givesBackShown = false;
    pair->waits = 0;
}

size_t Missed(const ShmBuffer& b) {
    return b.staleAll ? static_cast<size_t>(b.width) * static_cast<size_t>(b.height) : b.stale.size();
}

ShmBuffer* NextBuffer(BufferPair* pair) {
    ShmBuffer* b = nullptr;
    for (ShmBuffer& candidate : pair->buffers)
        if (candidate.buffer && !candidate.busy && (!b || Missed(candidate) < Missed(*b))) b = &candidate;
    return WaitForShown(pair, b) ? nullptr : b;
}

void NoteMissed(BufferPair* pair, const std::vector<uint32_t>& changed, bool all) {
    for (ShmBuffer& b : pair->buffers) {
        if (all || b.staleAll || b.stale.size() + changed.size() > kListedPixels) {
            b.stale.clear();
            b.staleAll = true;
            continue;
        }
        b.stale.insert(b.stale.end(), changed.begin(), changed.end());
    }
}

void MarkShown(BufferPair* pair, ShmBuffer* b) {
    b->stale.clear();
    b->staleAll = false;
    b->busy = true;
    pair->shown = b;
}
