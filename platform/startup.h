// Starting the platform: which backend runs the program, picked from the
// start-up table by name or by the environment, and what it is asked for.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

struct StartRequest {
    bool saverMode = false;         // else configuration mode
    bool inHostWindow = false;      // draw in a window another program gave us
    bool hostRoot = false;          // that window is the root window
    unsigned long hostWindow = 0;   // else this one
    unsigned long ownerWindow = 0;  // another program's window the dialog opens over; 0: the active one
    std::string backend;            // a backend's name; empty: the environment picks
    int32_t width = 0, height = 0;  // a virtual screen's size
    bool ownWindow = false;         // an ordinary top-level window of this place and size
    int32_t windowX = 0, windowY = 0, windowWidth = 640, windowHeight = 480;
    bool windowXFromRight = false, windowYFromBottom = false;  // X, Y: from the right, bottom edge
    bool showRate = false;                                     // the ticks per second shown in a corner of the window
    UINT timerPeriodMs = 0;                                    // every timer's period; 0: as the program asks
};

enum StartAnswer {
    START_READY,        // the program may go on
    START_OTHER_SAVER,  // ready, but a saver already runs on this display
    START_FAILED,       // nothing was started; the reason is given
};

StartAnswer StartPlatform(const StartRequest& request, std::string* why);
void StopPlatform();

// Whether the start-up table has a backend of this name that a user may
// name (--backend).
bool KnownBackend(const std::string& name);

// The backends a user may name, in the table's order, with what --help says
// of each.
struct BackendHelp {
    std::string name;
    std::string help;
};
std::vector<BackendHelp> UserBackends();

// Whether the backend ended the run to have it started again (the window
// it draws in took a new size); StartPlatform forgets it.
bool NewRunAsked();

// Where the backend's notices go; without a handler they are dropped.
void SetNoticeHandler(void (*handler)(const std::string& text));
