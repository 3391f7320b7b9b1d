// The codes the backends put into input messages, as the platform numbers
// them: the buttons and keys held with a mouse message, the keys that have
// no character, and a position packed into a mouse message's lParam.
#pragma once
#include <algorithm>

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

// A coordinate clipped to a screen side of this size.
inline int16_t ClipToScreen(int v, int32_t size) {
    return static_cast<int16_t>(std::clamp(v, 0, std::max<int32_t>(size - 1, 0)));
}

// Keysyms, which X and xkbcommon number alike.
constexpr uint32_t kKeysymBackSpace = 0xFF08, kKeysymTab = 0xFF09, kKeysymReturn = 0xFF0D, kKeysymEscape = 0xFF1B;
constexpr uint32_t kKeysymShiftL = 0xFFE1, kKeysymShiftR = 0xFFE2, kKeysymControlL = 0xFFE3, kKeysymControlR = 0xFFE4,
                   kKeysymMetaL = 0xFFE7, kKeysymMetaR = 0xFFE8, kKeysymAltL = 0xFFE9, kKeysymAltR = 0xFFEA;

inline bool IsAltKeysym(uint32_t key) {
    return key == kKeysymAltL || key == kKeysymAltR || key == kKeysymMetaL || key == kKeysymMetaR;
}

// The virtual-key code where one is obvious; the saver only needs to know a key went down.
inline WPARAM VirtualKeyOfKeysym(uint32_t key) {
    if (key >= 'a' && key <= 'z') return static_cast<WPARAM>(key - 'a' + 'A');
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ') return static_cast<WPARAM>(key);
    switch (key) {
    case kKeysymBackSpace: return 0x08;
    case kKeysymTab: return 0x09;
    case kKeysymReturn: return 0x0D;
    case kKeysymEscape: return 0x1B;
    case kKeysymShiftL:
    case kKeysymShiftR: return VK_SHIFT;
    case kKeysymControlL:
    case kKeysymControlR: return VK_CONTROL;
    default: return IsAltKeysym(key) ? VK_MENU : 0;
    }
}
