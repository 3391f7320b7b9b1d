#include "platform/wayland/wayland_shm.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include <climits>

namespace {

// MakeShmBuffer checks the size, gets a memfd of that length from AnonymousFile, maps it and wraps
// the same descriptor in a pool. The ShmBuffer then owns the mapping and the wl_buffer until
// FreeShmBuffer gives both back. It is emptied first and filled only after the last check, so a
// false return leaves it empty.
int AnonymousFile(size_t bytes) {
    int fd = memfd_create("zellvane", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    int result;
    do result = ftruncate(fd, static_cast<off_t>(bytes));
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool MakeShmBuffer(wl_shm* shm, int32_t width, int32_t height, int32_t stride, uint32_t format, ShmBuffer* buffer,
                   const wl_buffer_listener* listener, void* data) {
    FreeShmBuffer(buffer);
    if (width <= 0 || height <= 0 || width > INT32_MAX / 4 || stride < width * 4) return false;
    size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (bytes > INT32_MAX) return false;
    int fd = AnonymousFile(bytes);
    if (fd < 0) return false;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer->pixels = static_cast<uint32_t*>(memory);
    buffer->bytes = bytes;
    buffer->width = width;
    buffer->height = height;
    buffer->stride = stride;
    buffer->busy = false;
    buffer->stale.clear();
    buffer->staleAll = true;
    if (listener) wl_buffer_add_listener(buffer->buffer, listener, data);
    return true;
}

void FreeShmBuffer(ShmBuffer* buffer) {
    if (buffer->buffer) wl_buffer_destroy(buffer->buffer);
    // The length comes from the struct, so this must precede the reset below.
    if (buffer->pixels) munmap(buffer->pixels, buffer->bytes);
    *buffer = ShmBuffer{};
}
