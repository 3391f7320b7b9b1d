// The codes the backends put into input messages, as the platform numbers
// them: the buttons and keys held with a mouse message, the keys that have
// no character, and a position packed into a mouse message's lParam.
#pragma once
#include "platform/types.h"

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kKeyAltDown = 1 << 29;

// x in the low word, y in the high word, each as 16 bits.
inline LPARAM PointLParam(int x, int y) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
