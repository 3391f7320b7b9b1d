// Watching the session for the user going idle, for the program that
// starts the saver after idle: the compositor's ext-idle-notify (KWin, sway
// and other wlroots desktops) or Mutter's idle monitor over D-Bus (GNOME).
// Plain C++: whoever includes it sees no Wayland or D-Bus header.
#pragma once
#include <cstdint>
#include <string>

enum IdleEvent {
    IDLE_NONE,
    IDLE_BEGAN,  // no input for the time asked
    IDLE_ENDED,  // input again after IDLE_BEGAN
    IDLE_LOST,   // the session's watcher went away; it may come back
    IDLE_BACK,   // it came back and watches again
};

// Starts watching for `seconds` without input; false with *why when the
// session offers no way to watch, false with *why empty when wakeFd (an
// ending signal's) became readable first. Every wait is bounded.
bool StartIdleWatch(uint32_t seconds, int wakeFd, std::string* why);
// Which way it watches, for the user: "ext-idle-notify" or "Mutter".
const char* IdleWatchName();
// Before each poll: handles what is pending and says which descriptor to
// wait on and for what. False when the session has gone.
bool PrepareIdleWatch(int* fd, short* events);
// After the poll, with the descriptor's returned events. False when the
// session has gone.
bool DispatchIdleWatch(short revents);
// What happened, oldest first; IDLE_NONE when nothing is left.
IdleEvent NextIdleEvent();
void StopIdleWatch();
