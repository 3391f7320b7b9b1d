// Bounded waits on a Wayland display: every wait for the compositor ends
// when it answers, when it has been silent for the patience, when the
// connection goes, or when the wake descriptor (an ending signal's) becomes
// readable. Shared by the saver and zellvane-idle.
#pragma once
#include <cstdint>
#include <functional>

#include <wayland-client.h>

// How long the compositor may take to answer.
constexpr uint32_t kAnswerPatienceMs = 5000;
enum WaitEnd { WAIT_DONE, WAIT_LOST, WAIT_SILENT, WAIT_SIGNALLED };

// One wait: sends what is queued, waits up to timeoutMs (-1: no limit) for
// the display or wakeFd, and handles what the display sent; WAIT_LOST when
// the connection is gone, else WAIT_DONE.
WaitEnd WaitDisplayOnce(wl_display* display, int wakeFd, int timeoutMs);
// As libwayland's own dispatch until done() holds, with the wait in poll()
// also watching wakeFd (-1: none) and the patience.
WaitEnd DispatchDisplayUntil(wl_display* display, const std::function<bool()>& done, int wakeFd,
                             uint32_t patienceMs = kAnswerPatienceMs);
// Sends what is queued and waits for all of it to be answered, as above.
WaitEnd RoundtripDisplay(wl_display* display, int wakeFd, uint32_t patienceMs = kAnswerPatienceMs);
