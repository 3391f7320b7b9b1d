// Shared-memory buffers: an anonymous file, mapped here and handed to the
// compositor as a wl_shm pool holding one buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wayland-client.h>

// One wl_shm buffer of XRGB8888 pixels. Busy while the compositor holds it;
// stale lists the pixels (surface indexes) it missed since it was last
// brought up to date, all of them when staleAll.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int32_t width = 0, height = 0, stride = 0;
    bool busy = false;
    std::vector<uint32_t> stale;
    bool staleAll = false;
};

// stride in bytes, format a wl_shm format; every pixel stale.
bool MakeShmBuffer(wl_shm* shm, int32_t width, int32_t height, int32_t stride, uint32_t format, ShmBuffer* buffer,
                   const wl_buffer_listener* listener, void* data);
void FreeShmBuffer(ShmBuffer* buffer);
