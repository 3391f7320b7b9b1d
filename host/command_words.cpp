/*
 * Matches a command word by its letter, prefix optional.
 */
#include "host/command_words.h"

#include <cctype>

bool IsHostWord(const std::string& word, char letter, bool* withValue, std::string* value) {
    // An empty word reads as '\0' here and fails the size check below.
    size_t at = word[0] == '/' || word[0] == '-' ? 1 : 0;
    // Only the word's side is lowered, so letter must be lower case.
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

bool IsModeWord(const std::string& line, char letter) {
    bool withValue = false;
    std::string value;
    return IsHostWord(line, letter, &withValue, &value) && !withValue;
}
