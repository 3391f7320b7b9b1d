/*
 * Parses command-line values into checked numbers. ParseSize builds on ParseCount, and the outputs
 * are written only when the whole text is accepted.
 */
#include "tools/render/arguments.h"

#include "settings/mode_table.h"

bool ParseCount(const std::string& text, uint64_t max, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so the result can neither pass max nor wrap. With max 255,
        // "256" reaches 25 and then fails because (255 - 6) / 10 is 24.
        if (digit > max || result > (max - digit) / 10) return false;
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

bool ParseSize(const std::string& text, int32_t maxSide, int32_t* width, int32_t* height) {
    size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    auto side = static_cast<uint64_t>(maxSide);
    // A second cross, as in "640x480x2", lands in the height text and is refused there as a
    // non-digit.
    if (!ParseCount(text.substr(0, cross), side, &w) || !ParseCount(text.substr(cross + 1), side, &h)) return false;
    if (w == 0 || h == 0) return false;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

bool ResolveMode(const std::string& text, int16_t* mode, bool* random) {
    int16_t read = 0;
    if (!ReadModeName(text, &read)) return false;
    *random = read == kRandomMode;
    *mode = *random ? 0 : read;
    return true;
}
