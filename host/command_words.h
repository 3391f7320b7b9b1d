// The words a Windows-style command line is made of: a letter after "/" or
// "-" (or alone), in any case, maybe with ":VALUE".
#pragma once
#include <string>

// "/x", "-x" or "x" in any case, alone or with ":VALUE"; *value is what
// follows the colon.
bool IsHostWord(const std::string& word, char letter, bool* withValue, std::string* value);
// "/x", "-x" or "x" alone, in any case.
bool IsModeWord(const std::string& line, char letter);
