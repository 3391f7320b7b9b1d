// Turning zellvane-idle on and off for the current user alone: a user
// autostart entry of the same name as the system's, which desktops read in
// its place and show in their autostart settings. zellvane-idle changes or
// removes only an entry it wrote itself (its marker line says so).
#pragma once
#include <cstdint>

// From the next login, after `seconds` (0: the time picked from the
// desktop's own). Returns the exit code, having said what it did.
int EnableAutostart(uint32_t seconds);
int DisableAutostart();
