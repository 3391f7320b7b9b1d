// A display backend with no display: the smallest row the start-up table
// takes, for the test that a new backend needs only its folder, its row and
// one call in the build.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_nullBackend;
