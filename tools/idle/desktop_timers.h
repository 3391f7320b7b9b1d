// The desktop's own idle timers, which zellvane-idle's time must come
// before for the saver to be seen: GNOME's screen blank, KDE Plasma's screen
// lock and screen-off. They are only read: the desktop's lock always comes
// at its own time, over the saver.
#pragma once
#include <cstdint>
#include <string>

struct DesktopTimer {
    const char* what = nullptr;  // "GNOME blanks the screen", ...; null: none known
    uint32_t seconds = 0;        // 0: never
};

// The desktop's first timer (XDG_CURRENT_DESKTOP says which desktop).
DesktopTimer EarliestDesktopTimer();
// The time the saver waits by default: before that timer, at most ten minutes.
uint32_t DefaultIdleSeconds(const DesktopTimer& timer);
// $XDG_CONFIG_HOME, else ~/.config; empty when neither is an absolute path.
std::string UserConfigFolder();
