// The Linux options of zellvane, taken out before the Windows-style words
// form the command line: those that run the saver in a window a screen saver
// host gives it, and the one that picks this run's mode.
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
    std::string backend;  // x11 or wayland; empty: the environment picks
    std::vector<std::string> words;  // the Windows-style words, in order
};

// Fills *options; a nonzero result is the exit code of a bad option, after
// one line on stderr.
int ParseArguments(int argc, char** argv, LinuxOptions* options);
int BadOption(const std::string& message);
bool ParseWindowId(const char* text, unsigned long* window);
std::string JoinWords(const std::vector<std::string>& words);
bool IsSaverMode(const std::string& line);
