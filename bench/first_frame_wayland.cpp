// Start to picture on a wlroots compositor, seen from outside.
//
//   bench_first_frame_wayland [--timeout MS] -- COMMAND [ARGS...]
//
// Shows a window of its own with a virtual pointer resting on it, starts
// COMMAND, and notes when the pointer leaves the window: the compositor has
// mapped a surface over it ("mapped"). Then it asks for a copy of one pixel
// of the output, which the compositor gives with the next frame it draws:
// the first frame with that surface on it ("shown"). Prints both in
// milliseconds from the start ("-" when not seen), then ends COMMAND.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace {

// Reads the monotonic clock, so setting the system time during a run cannot shift a figure. Only
// differences between two calls mean anything: 2 s and 500000000 ns give 2500.
double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// OnGlobal fills these during the first roundtrip in main. One still null after it was not
// offered, and main stops before using any of them.
wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
wl_seat* g_seat = nullptr;
wl_output* g_output = nullptr;
xdg_wm_base* g_wm = nullptr;
zwlr_virtual_pointer_manager_v1* g_pointers = nullptr;
zwlr_screencopy_manager_v1* g_copies = nullptr;

wl_surface* g_surface = nullptr;
int g_configuredWidth = 0, g_configuredHeight = 0;
// The listeners only ever set these, and main looks at them between calls of Dispatch. All runs on
// one thread, so they need no locking.
bool g_configured = false, g_entered = false, g_left = false, g_copied = false;

// The cast is unchecked: T must be the type that belongs to the interface passed.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t version) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

// The version bound decides which events can arrive. A seat at version 5 gives pointers that send
// frame and axis details too, so raising a number here means extending the matching listener. Of
// several seats or outputs the first announced is kept.
void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface)) g_compositor = Bind<wl_compositor>(r, name, &wl_compositor_interface, 4);
    if (is(wl_shm_interface)) g_shm = Bind<wl_shm>(r, name, &wl_shm_interface, 1);
    if (is(wl_seat_interface) && !g_seat) g_seat = Bind<wl_seat>(r, name, &wl_seat_interface, 5);
    if (is(wl_output_interface) && !g_output) g_output = Bind<wl_output>(r, name, &wl_output_interface, 1);
    if (is(xdg_wm_base_interface)) g_wm = Bind<xdg_wm_base>(r, name, &xdg_wm_base_interface, 1);
    if (is(zwlr_virtual_pointer_manager_v1_interface))
        g_pointers = Bind<zwlr_virtual_pointer_manager_v1>(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    if (is(zwlr_screencopy_manager_v1_interface))
        g_copies = Bind<zwlr_screencopy_manager_v1>(r, name, &zwlr_screencopy_manager_v1_interface, 1);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWm = {OnPing};

// Ends a configure sequence, so the size from OnToplevelConfigure is already stored when the flag
// turns true. The acknowledgement must go out before main commits the first buffer.
void OnSurfaceConfigure(void*, xdg_surface* s, uint32_t serial) {
    xdg_surface_ack_configure(s, serial);
    g_configured = true;
}
const xdg_surface_listener kXdgSurface = {OnSurfaceConfigure};

// A width or height of 0 leaves the choice to the client; main then takes 640 or 480.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    g_configuredWidth = width;
    g_configuredHeight = height;
}
void OnToplevelClose(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose};

void OnEnter(void*, wl_pointer*, uint32_t, wl_surface* s, wl_fixed_t, wl_fixed_t) { g_entered |= s == g_surface; }
// A leave counts only after an enter on the same surface.
void OnLeave(void*, wl_pointer*, uint32_t, wl_surface* s) { g_left |= g_entered && s == g_surface; }
void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
// libwayland calls these by position, in the protocol's order of events, and aborts on a null
// entry. That is why events of no interest have empty handlers.
const wl_pointer_listener kPointer = {OnEnter, OnLeave,      OnMotion,   OnButton,      OnAxis,
                                      OnFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete};

wl_pointer* g_pointer = nullptr;
// Capabilities can be announced more than once; the check on g_pointer keeps a second pointer from
// being made.
void OnCapabilities(void*, wl_seat* seat, uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !g_pointer) {
        g_pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(g_pointer, &kPointer, nullptr);
    }
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {OnCapabilities, OnSeatName};

// A buffer of one colour from a shared memory file.
wl_buffer* SolidBuffer(int width, int height, uint32_t format, int stride, uint32_t colour) {
    size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = memfd_create("first-frame", MFD_CLOEXEC);
    // A new memory file is empty. Without the size set here, writing through the mapping would
    // raise SIGBUS.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<uint32_t*>(data);
    for (size_t i = 0; i < size / 4; ++i) pixels[i] = colour;
    // The pixels live on in the file, which the compositor reaches through the descriptor.
    munmap(data, size);
    wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor for
    // sending, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void OnCopyBuffer(void*, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
                  uint32_t stride) {
    // The compositor dictates format, size and stride, and the copy must go into a buffer that
    // matches them. The content is never read; only the time of its arrival matters.
    wl_buffer* buffer =
        SolidBuffer(static_cast<int>(width), static_cast<int>(height), format, static_cast<int>(stride), 0);
    zwlr_screencopy_frame_v1_copy(frame, buffer);
}
void OnCopyFlags(void*, zwlr_screencopy_frame_v1*, uint32_t) {}
void OnCopyReady(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) { g_copied = true; }
void OnCopyFailed(void*, zwlr_screencopy_frame_v1*) { g_copied = true; }
const zwlr_screencopy_frame_v1_listener kCopy = {OnCopyBuffer, OnCopyFlags, OnCopyReady, OnCopyFailed};

// Handles what has arrived, waiting at most timeoutMs for more. Reading can be prepared only while
// the queue is empty, so queued events are dispatched first.
bool Dispatch(wl_display* display, int timeoutMs) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    // Requests still in the client's buffer would get no answer, and the poll would just time out.
    wl_display_flush(display);
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    // A prepared read must end in either a read or a cancel.
    if (poll(&p, 1, timeoutMs) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    return wl_display_dispatch_pending(display) >= 0;
}

int Fail(const char* why) {
    std::fprintf(stderr, "bench_first_frame_wayland: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    double timeout = 5000;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeout = std::atof(argv[++i]);
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: bench_first_frame_wayland [--timeout MS] -- COMMAND [ARGS...]\n");
        return 2;
    }
    // With "--timeout 2000 -- prog a", i stops at 3 and command starts at argv[4]. The null that
    // ends argv also ends this list, as execvp needs.
    char** command = argv + i + 1;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return Fail("cannot connect to the Wayland display");
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    // When this returns, the globals that exist have been announced.
    wl_display_roundtrip(display);
    if (!g_compositor || !g_shm || !g_seat || !g_output || !g_wm || !g_pointers || !g_copies)
        return Fail("the compositor lacks xdg-shell, virtual pointers or screencopy");
    xdg_wm_base_add_listener(g_wm, &kWm, nullptr);
    wl_seat_add_listener(g_seat, &kSeat, nullptr);

    g_surface = wl_compositor_create_surface(g_compositor);
    xdg_surface* xs = xdg_wm_base_get_xdg_surface(g_wm, g_surface);
    xdg_surface_add_listener(xs, &kXdgSurface, nullptr);
    xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &kToplevel, nullptr);
    xdg_toplevel_set_title(top, "first-frame");
    // This commit has no buffer: it asks for the first configure, before which none may be
    // attached.
    wl_surface_commit(g_surface);
    // One deadline covers both the wait for the configure and the wait for the pointer.
    double until = NowMs() + timeout;
    while (!g_configured && NowMs() < until) Dispatch(display, 50);
    int width = g_configuredWidth > 0 ? g_configuredWidth : 640;
    int height = g_configuredHeight > 0 ? g_configuredHeight : 480;
    wl_surface_attach(g_surface, SolidBuffer(width, height, WL_SHM_FORMAT_XRGB8888, width * 4, 0xff4080c0), 0, 0);
    wl_surface_commit(g_surface);

    // The pointer at the middle of the output, over the window.
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_pointers, g_seat);
    // The motion is repeated because the window may not be on the screen yet when the first one is
    // handled.
    while (!g_entered && NowMs() < until) {
        // Position 1 of an extent of 2 is the middle on both axes, whatever the output's size.
        zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, 1, 1, 2, 2);
        zwlr_virtual_pointer_v1_frame(pointer);
        Dispatch(display, 50);
    }
    if (!g_entered) return Fail("the pointer never entered the window");

    // Taken before the fork, so creating the process and loading COMMAND count in both figures.
    double start = NowMs();
    pid_t child = fork();
    if (child == 0) {
        // Our output is the figures alone.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command);
        // Leaves without flushing stdio buffers inherited from the parent.
        _exit(127);
    }
    double mapped = -1, shown = -1;
    while (shown < 0 && NowMs() - start < timeout) {
        if (!Dispatch(display, 5)) break;
        // The test on mapped makes this happen once, so a single copy is requested.
        if (g_left && mapped < 0) {
            mapped = NowMs() - start;
            zwlr_screencopy_frame_v1* frame =
                zwlr_screencopy_manager_v1_capture_output_region(g_copies, 0, g_output, 0, 0, 1, 1);
            zwlr_screencopy_frame_v1_add_listener(frame, &kCopy, nullptr);
        }
        if (g_copied) shown = NowMs() - start;
    }
    auto print = [](double ms) {
        if (ms < 0)
            std::printf(" -");
        else
            std::printf(" %.1f", ms);
    };
    std::printf("mapped");
    print(mapped);
    std::printf(" shown");
    print(shown);
    std::printf("\n");
    // The figures go out before the wait below, which lasts as long as COMMAND takes to end.
    std::fflush(stdout);
    int status = 0;
    // A result of 0 means COMMAND still runs. If it has already ended, this call has reaped it and
    // its process id must not be signalled.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    return shown >= 0 ? 0 : 1;
}
