#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/command_words.h"
#include "platform/process.h"
#include "platform/startup.h"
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

std::string UserBackendNames(const char* separator) {
    std::string names;
    for (const BackendHelp& b : UserBackends()) names += (names.empty() ? "" : separator) + b.name;
    return names;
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

bool IsSaverMode(const std::string& line) { return IsModeWord(line, 's'); }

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

namespace {

// What an option does with its value (null when the value is missing, and
// for a flag); a nonzero result is the exit code of a bad option.
using TakeOption = int (*)(const std::string* value, ProgramOptions* options);

// An option, taken with one hyphen or two; one with a value also as
// "-name=value".
struct OptionRule {
    const char* name;
    bool takesValue;
    TakeOption take;
};

std::string Quoted(const std::string* value) { return value ? ", not \"" + *value + "\"" : std::string(); }

const OptionRule kOptionRules[] = {
    {"root", false,
     [](const std::string*, ProgramOptions* o) {
         o->root = true;
         return 0;
     }},
    {"window", false,
     [](const std::string*, ProgramOptions* o) {
         o->ownWindow = true;
         return 0;
     }},
    {"fps", false,
     [](const std::string*, ProgramOptions* o) {
         o->showRate = true;
         return 0;
     }},
    // A colormap of our own: nothing to install on true colour.
    {"install", false, [](const std::string*, ProgramOptions*) { return 0; }},
    // Drawn in the window's visual, which must be true colour.
    {"visual", true, [](const std::string* v, ProgramOptions*) { return v ? 0 : BadOption("-visual needs a visual"); }},
    {"delay", true,
     [](const std::string* v, ProgramOptions* o) {
         if (v && ParseDelay(*v, &o->periodMs)) return 0;
         return BadOption("-delay takes the microseconds between ticks, such as 100000, not \"" + (v ? *v : "") + "\"");
     }},
    {"geometry", true,
     [](const std::string* v, ProgramOptions* o) {
         if (!v || !ParseGeometry(*v, o))
             return BadOption("-geometry takes WIDTHxHEIGHT+X+Y, such as 640x480+10+10, not \"" + (v ? *v : "") + "\"");
         o->geometryGiven = true;
         return 0;
     }},
    {"window-id", true,
     [](const std::string* v, ProgramOptions* o) {
         if (!v) return BadOption("-window-id needs a window id");
         if (!ParseWindowId(v->c_str(), &o->window))
             return BadOption("-window-id takes a window id such as 0x1c00007, not \"" + *v + "\"");
         o->windowGiven = true;
         return 0;
     }},
    {"mode", true,
     [](const std::string* v, ProgramOptions* o) {
         if (!v) return BadOption("--mode needs a mode's name or random");
         if (!ReadModeName(*v, &o->mode))
             return BadOption("unknown mode \"" + *v + "\"; zellvane --list-modes shows the names");
         o->modeGiven = true;
         return 0;
     }},
    {"backend", true,
     [](const std::string* v, ProgramOptions* o) {
         if (!v || !KnownBackend(*v)) return BadOption("--backend takes " + UserBackendNames(" or ") + Quoted(v));
         o->backend = *v;
         return 0;
     }},
};

// The rule argv[*i] is, with its value (which may be the next word); null
// for a word that is no option of ours.
const OptionRule* FindOption(int argc, char** argv, int* i, std::string* value, bool* missing) {
    std::string word = argv[*i];
    for (const OptionRule& rule : kOptionRules) {
        std::string one = std::string("-") + rule.name, two = "-" + one;
        if (!rule.takesValue && (word == one || word == two)) return &rule;
        if (rule.takesValue && TakeValue(argc, argv, i, two.c_str(), one.c_str(), value, missing)) return &rule;
    }
    return nullptr;
}

}  // namespace

// Fills *options; a nonzero result is the exit code of a bad option.
int ParseArguments(int argc, char** argv, ProgramOptions* options) {
    for (int i = 1; i < argc; ++i) {
        int bad = 0;
        if (TakeHostWord(argc, argv, &i, options, &bad)) {
            if (bad) return bad;
            continue;
        }
        std::string value;
        bool missing = false;
        const OptionRule* rule = FindOption(argc, argv, &i, &value, &missing);
        if (!rule) {
            options->words.push_back(argv[i]);
        } else if (int refused = rule->take(missing ? nullptr : &value, options)) {
            return refused;
        }
    }
    return 0;
}
