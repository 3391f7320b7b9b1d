#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/user.h"
#include "settings/mode_table.h"

namespace {

// "--name value" or "--name=value" under either spelling; false when argv[*i] is not it.
bool TakeValue(int argc, char** argv, int* i, const char* longName, const char* shortName, std::string* value,
               bool* missing) {
    std::string word = argv[*i];
    for (const char* name : {longName, shortName}) {
        std::string n = name;
        if (word == n) {
            *missing = *i + 1 >= argc;
            if (!*missing) *value = argv[++*i];
            return true;
        }
        if (word.rfind(n + "=", 0) == 0) {
            *value = word.substr(n.size() + 1);
            *missing = false;
            return true;
        }
    }
    return false;
}

}  // namespace

int BadOption(const std::string& message) {
    std::fprintf(stderr, "zellvane: %s (see zellvane --help)\n", Printable(message).c_str());
    return kExitBadOption;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += ' ';
        line += words[i];
    }
    return line;
}

bool IsSaverMode(const std::string& line) {
    return lstrcmpi(line.c_str(), "/s") == 0 || lstrcmpi(line.c_str(), "-s") == 0 || lstrcmpi(line.c_str(), "s") == 0;
}

namespace {

bool ParseHandle(const char* text, unsigned long long limit, unsigned long* window) {
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || value == 0 || value > limit) return false;
    *window = static_cast<unsigned long>(value);
    return true;
}

// "/x", "-x" or "x" in any case, alone or with ":VALUE"; *value is what follows the colon.
bool IsHostWord(const std::string& word, char letter, bool* withValue, std::string* value) {
    size_t at = word[0] == '/' || word[0] == '-' ? 1 : 0;
    if (word.size() <= at || std::tolower(static_cast<unsigned char>(word[at])) != letter) return false;
    if (word.size() == at + 1) {
        *withValue = false;
        return true;
    }
    if (word[at + 1] != ':') return false;
    *withValue = true;
    *value = word.substr(at + 2);
    return true;
}

// The words a Windows host starts a saver with, beside /s: the preview in
// its window, the dialog over its window, and the password change. True
// when the word was one of them; *bad is then the exit code of a bad one.
bool TakeHostWord(int argc, char** argv, int* i, ProgramOptions* options, int* bad) {
    std::string word = argv[*i], value;
    bool withValue = false;
    *bad = 0;
    if (IsHostWord(word, 'p', &withValue, &value)) {
        if (!withValue) {
            if (*i + 1 >= argc) {
                *bad = BadOption("/p needs the handle of the window to draw in");
                return true;
            }
            value = argv[++*i];
        }
        if (!ParseWindowHandle(value.c_str(), &options->window))
            *bad = BadOption("/p takes a window handle such as 1312, not \"" + value + "\"");
        options->windowGiven = true;
        return true;
    }
    if (IsHostWord(word, 'c', &withValue, &value) && withValue) {
        if (!ParseWindowHandle(value.c_str(), &options->owner))
            *bad = BadOption("/c: takes a window handle such as /c:1312, not \"" + value + "\"");
        options->ownerGiven = true;
        options->words.push_back("/c");
        return true;
    }
    if (IsHostWord(word, 'a', &withValue, &value)) {
        options->nothing = true;
        return true;
    }
    return false;
}

bool ReadNumber(const std::string& text, size_t* at, long* value, long limit) {
    size_t start = *at;
    *value = 0;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
        *value = *value * 10 + (text[*at] - '0');
        if (*value > limit) return false;
        ++*at;
    }
    return *at > start;
}

}  // namespace

// X ids have 29 bits.
bool ParseWindowId(const char* text, unsigned long* window) { return ParseHandle(text, 0x1FFFFFFFull, window); }

// Window handles keep to 32 bits, so that other programs can pass them on.
bool ParseWindowHandle(const char* text, unsigned long* window) { return ParseHandle(text, 0xFFFFFFFFull, window); }

// WxH, then optionally +X+Y, where - gives a distance from the screen's right
// or bottom edge to the window's.
bool ParseGeometry(const std::string& text, ProgramOptions* options) {
    constexpr long kSide = 32767;
    size_t at = 0;
    long w = 0, h = 0, x = 0, y = 0;
    if (!ReadNumber(text, &at, &w, kSide) || at >= text.size() || (text[at] != 'x' && text[at] != 'X')) return false;
    ++at;
    if (!ReadNumber(text, &at, &h, kSide) || w == 0 || h == 0) return false;
    if (at < text.size()) {
        bool xBack = text[at] == '-', yBack = false;
        if (text[at] != '+' && !xBack) return false;
        ++at;
        if (!ReadNumber(text, &at, &x, kSide) || at >= text.size() || (text[at] != '+' && text[at] != '-'))
            return false;
        yBack = text[at] == '-';
        ++at;
        if (!ReadNumber(text, &at, &y, kSide) || at != text.size()) return false;
        options->xFromRight = xBack;
        options->yFromBottom = yBack;
    }
    options->width = static_cast<int32_t>(w);
    options->height = static_cast<int32_t>(h);
    options->x = static_cast<int32_t>(x);
    options->y = static_cast<int32_t>(y);
    return true;
}

// Microseconds between frames, as every saver of such a host takes them;
// the timer counts whole milliseconds, at least one and at most 65535.
bool ParseDelay(const std::string& text, int32_t* periodMs) {
    constexpr long kLongest = 65535000;
    size_t at = 0;
    long us = 0;
    if (!ReadNumber(text, &at, &us, kLongest) || at != text.size()) return false;
    *periodMs = static_cast<int32_t>(std::max(1L, (us + 500) / 1000));
    return true;
}

// Fills *options; a nonzero result is the exit code of a bad option.
int ParseArguments(int argc, char** argv, ProgramOptions* options) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i], value;
        bool missing = false;
        int bad = 0;
        if (TakeHostWord(argc, argv, &i, options, &bad)) {
            if (bad) return bad;
        } else if (word == "-root" || word == "--root") {
            options->root = true;
        } else if (word == "-window" || word == "--window") {
            options->ownWindow = true;
        } else if (word == "-fps" || word == "--fps") {
            options->showRate = true;
        } else if (word == "-install" || word == "--install") {
            // A colormap of our own: nothing to install on true colour.
        } else if (TakeValue(argc, argv, &i, "--visual", "-visual", &value, &missing)) {
            // Drawn in the window's visual, which must be true colour.
            if (missing) return BadOption("-visual needs a visual");
        } else if (TakeValue(argc, argv, &i, "--delay", "-delay", &value, &missing)) {
            if (missing || !ParseDelay(value, &options->periodMs))
                return BadOption("-delay takes the microseconds between ticks, such as 100000, not \"" + value + "\"");
        } else if (TakeValue(argc, argv, &i, "--geometry", "-geometry", &value, &missing)) {
            if (missing || !ParseGeometry(value, options))
                return BadOption("-geometry takes WIDTHxHEIGHT+X+Y, such as 640x480+10+10, not \"" + value + "\"");
            options->geometryGiven = true;
        } else if (TakeValue(argc, argv, &i, "--window-id", "-window-id", &value, &missing)) {
            if (missing) return BadOption("-window-id needs a window id");
            if (!ParseWindowId(value.c_str(), &options->window))
                return BadOption("-window-id takes a window id such as 0x1c00007, not \"" + value + "\"");
            options->windowGiven = true;
        } else if (TakeValue(argc, argv, &i, "--mode", "-mode", &value, &missing)) {
            if (missing) return BadOption("--mode needs a mode's name or random");
            if (!ReadModeName(value, &options->mode))
                return BadOption("unknown mode \"" + value + "\"; zellvane --list-modes shows the names");
            options->modeGiven = true;
        } else if (TakeValue(argc, argv, &i, "--backend", "-backend", &value, &missing)) {
            if (missing || (value != "x11" && value != "wayland"))
                return BadOption("--backend takes x11 or wayland" +
                                 (missing ? std::string() : ", not \"" + value + "\""));
            options->backend = value;
        } else {
            options->words.push_back(word);
        }
    }
    return 0;
}
