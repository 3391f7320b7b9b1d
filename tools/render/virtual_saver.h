// The saver on the headless virtual screen: the program entry in saver mode,
// its window procedure, timer and message loop, exactly as on a display. The
// virtual clock jumps to each timer tick; after the last tick a key press
// ends the run, as a user's would.
#pragma once
#include <cstdint>
#include <string>

struct VirtualSaverRun {
    std::string mode;  // a mode's name, stored as "Mode" in the in-memory profile
    bool random;       // "Random" in the profile
    uint32_t clock;    // what the clock reads at start; its low 16 bits seed the random source
    uint32_t ticks;
    // Called before the first tick (0) and after each tick with its number.
    void (*observer)(uint32_t tick, void* context);
    void* context;
};

// Runs the saver on the headless screen, which the caller has started and
// filled with the picture. Returns the program's exit code; *modeRun gets the
// index of the mode that ran, or -1 when the saver did not start.
int RunVirtualSaver(const VirtualSaverRun& run, int16_t* modeRun);
