// A pointer for the Wayland tests: a zwlr_virtual_pointer_v1 device that
// lives as long as this program and does what each line of its input says,
// answering "ok" once the compositor has taken it.
//   at X Y W H   put the pointer at X, Y of the W x H output
//   move DX DY   move it by DX, DY pixels
//   button N     press and release button N (272 left, 273 right, 274 middle)
//   wheel        turn the wheel one step
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

// Turns lines of standard input into virtual pointer requests, one at a time. The registry
// listener fills the globals below during the first roundtrip; main then creates a single device
// from them and reads commands until the input ends. A command's requests are closed by a frame
// and followed by a roundtrip before its answer, so a script that waits for each answer keeps in
// step with the compositor.
wl_seat* g_seat = nullptr;
wl_output* g_output = nullptr;
zwlr_virtual_pointer_manager_v1* g_manager = nullptr;
uint32_t g_managerVersion = 0;

// The first seat and the first output announced are kept and later ones passed over, so with
// several outputs the pointer is tied to the first.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !g_output)
        g_output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        // Binding above the advertised version is a protocol error, and nothing here needs more
        // than 2: an offer of 1 stays 1, an offer of 3 becomes 2.
        g_managerVersion = version < 2 ? version : 2;
        g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, g_managerVersion));
    }
}

// Removals don't matter here, but libwayland aborts on an event whose listener entry is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

uint32_t Millis() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: cannot connect to the Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // The globals are announced in reply to the registry request; until this roundtrip has run
    // OnGlobal, the pointers tested next are still null.
    wl_display_roundtrip(display);
    if (!g_manager || !g_seat) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        g_managerVersion >= 2 && g_output
            ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(g_manager, g_seat, g_output)
            : zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, g_seat);
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        int a = 0, b = 0, w = 0, h = 0;
        // The numbers are read as part of the condition, so "at 10 20" without W and H falls
        // through to the "bad" answer.
        if (verb == "at" && words >> a >> b >> w >> h) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, Millis(), static_cast<uint32_t>(a),
                                                    static_cast<uint32_t>(b), static_cast<uint32_t>(w),
                                                    static_cast<uint32_t>(h));
        } else if (verb == "move" && words >> a >> b) {
            zwlr_virtual_pointer_v1_motion(pointer, Millis(), wl_fixed_from_int(a), wl_fixed_from_int(b));
        } else if (verb == "button" && words >> a) {
            zwlr_virtual_pointer_v1_button(pointer, Millis(), static_cast<uint32_t>(a),
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            // The press gets a frame of its own, so the release is a separate event group, closed
            // by the shared frame below.
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, Millis(), static_cast<uint32_t>(a),
                                           WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "wheel") {
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
            zwlr_virtual_pointer_v1_axis_discrete(pointer, Millis(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int(15), 1);
        } else {
            std::cout << "bad: " << line << std::endl;
            // Nothing was sent, so the frame and roundtrip are skipped; the line has still had its
            // one answer.
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) return 1;
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    // The destroy request is only buffered until now; the roundtrip delivers it before the
    // connection closes.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
