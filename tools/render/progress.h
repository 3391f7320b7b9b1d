// A one-line progress report on stderr for long renders at a terminal,
// redrawn at most ten times a second and wiped when the run ends.
#pragma once
#include <cstdint>

struct Progress {
    bool shown = false;  // false: stay silent (stderr is not a terminal)
    uint32_t total = 0;
    int64_t nextDrawMs = 0;
    bool drawn = false;
};

void StartProgress(Progress* progress, bool shown, uint32_t total);
void UpdateProgress(Progress* progress, uint32_t done);
void EndProgress(Progress* progress);
