// The Linux options of zellvane, taken out before the Windows-style words
// form the command line: those that run the saver in a window a screen saver
// host gives it or in a window of its own, the ones every saver of such a
// host takes, and the one that picks this run's mode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/mode_table.h"

constexpr int kExitBadOption = 2;

struct LinuxOptions {
    bool root = false;
    bool windowGiven = false;
    unsigned long window = 0;
    bool modeGiven = false;
    int16_t mode = kRandomMode;
    bool ownWindow = false;    // -window: an ordinary top-level window
    bool geometryGiven = false;
    int32_t x = 0, y = 0, width = 0, height = 0;  // -geometry WxH+X+Y
    bool showRate = false;     // -fps
    int32_t periodMs = 0;      // -delay, in ms; 0: the saver's own period
    std::vector<std::string> words;  // the Windows-style words, in order
};

// Fills *options; a nonzero result is the exit code of a bad option, after
// one line on stderr.
int ParseArguments(int argc, char** argv, LinuxOptions* options);
int BadOption(const std::string& message);
bool ParseWindowId(const char* text, unsigned long* window);
bool ParseGeometry(const std::string& text, LinuxOptions* options);
bool ParseDelay(const std::string& text, int32_t* periodMs);
std::string JoinWords(const std::vector<std::string>& words);
bool IsSaverMode(const std::string& line);
