// Shows a known picture on the whole output, as a desktop: a fullscreen
// window of its own (KWin draws no wallpaper, GNOME's has its top bar over
// it). Reads WIDTH*HEIGHT pixels of 8-bit RGB from FILE and runs until it
// is ended. It says "enter" and "leave" on stdout as it gets and loses the
// keyboard, and "activated" and "deactivated" as it becomes the active
// window and stops being it (a desktop with no keyboard yet says only
// these): a window that covers it, as the saver's does, takes both.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <wayland-client.h>

#include "xdg-shell-client.h"

namespace {

wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_wmBase = nullptr;
wl_seat* g_seat = nullptr;
bool g_configured = false;

void Say(const char* word) {
    std::puts(word);
    std::fflush(stdout);
}

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Say("enter"); }
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { Say("leave"); }
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboard = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeat};

// The keyboard only where the seat has one from the start: headless GNOME
// has none, and asking for it there ends GNOME Shell.
bool g_seatKnown = false;
void OnSeatCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    if (!g_seatKnown && (capabilities & WL_SEAT_CAPABILITY_KEYBOARD))
        wl_keyboard_add_listener(wl_seat_get_keyboard(seat), &kKeyboard, nullptr);
    g_seatKnown = true;
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {OnSeatCapabilities, OnSeatName};

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (!std::strcmp(interface, wl_compositor_interface.name))
        g_compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, wl_seat_interface.name) && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 4));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        g_wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {OnPing};

void OnSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    g_configured = true;
}
const xdg_surface_listener kSurface = {OnSurfaceConfigure};

bool g_activated = false;

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array* states) {
    bool activated = false;
    for (auto* state = static_cast<uint32_t*>(states->data);
         reinterpret_cast<char*>(state) < static_cast<char*>(states->data) + states->size; ++state)
        activated = activated || *state == XDG_TOPLEVEL_STATE_ACTIVATED;
    if (activated != g_activated) Say(activated ? "activated" : "deactivated");
    g_activated = activated;
}
void OnClose(void*, xdg_toplevel*) {}
void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnClose, OnBounds, OnCapabilities};

wl_buffer* PictureBuffer(const char* file, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    FILE* in = std::fopen(file, "rb");
    if (!in || std::fread(rgb.data(), 1, rgb.size(), in) != rgb.size()) return nullptr;
    std::fclose(in);
    size_t bytes = static_cast<size_t>(width) * height * 4;
    int fd = memfd_create("picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) < 0) return nullptr;
    auto* pixels = static_cast<uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) return nullptr;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE.rgb WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!g_compositor || !g_shm || !g_wmBase) return 1;
    if (g_seat) wl_seat_add_listener(g_seat, &kSeat, nullptr);
    xdg_wm_base_add_listener(g_wmBase, &kWmBase, nullptr);
    wl_buffer* buffer = PictureBuffer(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
    if (!buffer) return 1;
    wl_surface* surface = wl_compositor_create_surface(g_compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(g_wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &kSurface, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
    xdg_toplevel_set_title(toplevel, "desktop picture");
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_surface_commit(surface);
    while (!g_configured && wl_display_dispatch(display) >= 0) {}
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface);
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
