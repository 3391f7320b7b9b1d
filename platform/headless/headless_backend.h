// The headless backend's entry in the start-up table; tests copy it to
// replace single entries.
#pragma once
#include "platform/backend.h"

extern const PlatformBackend g_headlessBackend;
