// The saver's icon, 32 x 32 pixels in 16 colours.
#pragma once
#include <cstddef>

#include "platform/kernel.h"

constexpr size_t kZellvaneIconCount = 1;
extern const IconResource g_zellvaneIcons[kZellvaneIconCount];
