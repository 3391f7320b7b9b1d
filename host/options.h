// The options of zellvane, taken out before the Windows-style words form the
// command line: those that run the saver in a window another program gives
// it (a Linux screen saver host's -root and -window-id, a Windows host's
// preview /p) or in a window of its own, the ones every saver of a Linux host
// takes, the owner a Windows host names for the dialog (/c:HWND), the word
// that asks for nothing (/a), and the one that picks this run's mode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/mode_table.h"

constexpr int kExitBadOption = 2;

struct ProgramOptions {
    bool root = false;
    bool windowGiven = false;
    unsigned long window = 0;
    bool ownerGiven = false;  // /c:HWND: the dialog opens over this window
    unsigned long owner = 0;
    bool nothing = false;  // /a: a password change, which this saver has none of
    bool modeGiven = false;
    int16_t mode = kRandomMode;
    std::string backend;     // a backend a user may name; empty: the environment picks
    bool ownWindow = false;  // -window: an ordinary top-level window
    bool geometryGiven = false;
    int32_t x = 0, y = 0, width = 0, height = 0;   // -geometry WxH+X+Y
    bool xFromRight = false, yFromBottom = false;  // -X, -Y: from the screen's right, bottom edge
    bool showRate = false;                         // -fps
    int32_t periodMs = 0;                          // -delay, in ms; 0: the saver's own period
    std::vector<std::string> words;                // the Windows-style words, in order
};

// Fills *options; a nonzero result is the exit code of a bad option, after
// one line on stderr.
int ParseArguments(int argc, char** argv, ProgramOptions* options);
int BadOption(const std::string& message);
// An X window id: decimal, or hexadecimal with 0x, at most 29 bits.
bool ParseWindowId(const char* text, unsigned long* window);
// A window handle as Windows hosts write it: decimal (or 0x hexadecimal), 32 bits.
bool ParseWindowHandle(const char* text, unsigned long* window);
bool ParseGeometry(const std::string& text, ProgramOptions* options);
bool ParseDelay(const std::string& text, int32_t* periodMs);
std::string JoinWords(const std::vector<std::string>& words);
bool IsSaverMode(const std::string& line);
// The backends a user may name, joined by the separator.
std::string UserBackendNames(const char* separator);
