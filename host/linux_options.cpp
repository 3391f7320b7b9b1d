/*
 * Sorts the program's arguments in one pass: known options fill LinuxOptions, checked as they are
 * met, and the rest is kept in order for JoinWords to turn into the command line. The first bad
 * option ends the pass with one line on stderr and the exit code from BadOption, leaving earlier
 * options already stored.
 */
#include "host/linux_options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
            // Moving the caller's index keeps the value from being read as an option itself.
            if (!*missing) *value = argv[++*i];
            return true;
        }
        // The equals sign must follow the name directly, so --modes=x is no --mode; --mode= gives
        // an empty value that is not missing.
        if (word.rfind(n + "=", 0) == 0) {
            *value = word.substr(n.size() + 1);
            *missing = false;
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns the code so a caller can report and leave in one statement.
int BadOption(const std::string& message) {
    std::fprintf(stderr, "zellvane: %s (see zellvane --help)\n", message.c_str());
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
    // lstrcmpi ignores case, so /S matches too.
    return lstrcmpi(line.c_str(), "/s") == 0 || lstrcmpi(line.c_str(), "-s") == 0 || lstrcmpi(line.c_str(), "s") == 0;
}

bool ParseWindowId(const char* text, unsigned long* window) {
    // strtoul would skip blanks and take a sign; needing a digit first rules both out.
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 reads the prefix: 0x10 is 16, 010 is 8, 10 is 10.
    unsigned long value = std::strtoul(text, &end, 0);
    // X ids have 29 bits.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0x1FFFFFFFul) return false;
    *window = value;
    return true;
}

// Fills *options; a nonzero result is the exit code of a bad option.
int ParseArguments(int argc, char** argv, LinuxOptions* options) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i], value;
        bool missing = false;
        if (word == "-root" || word == "--root") {
            options->root = true;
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
                return BadOption("--backend takes x11 or wayland" + (missing ? std::string() : ", not \"" + value + "\""));
            options->backend = value;
        } else {
            // Unknown options land here too, without an error.
            options->words.push_back(word);
        }
    }
    return 0;
}
