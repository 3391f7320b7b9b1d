#include "tools/render/arguments.h"

#include <cstring>

#include "settings/mode_table.h"

bool ParseCount(const std::string& text, uint64_t max, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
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
    if (!ParseCount(text.substr(0, cross), side, &w) || !ParseCount(text.substr(cross + 1), side, &h)) return false;
    if (w == 0 || h == 0) return false;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

bool ResolveMode(const std::string& text, int16_t* mode, bool* random) {
    if (text == "random") {
        *mode = 0;
        *random = true;
        return true;
    }
    uint64_t index = 0;
    if (ParseCount(text, static_cast<uint64_t>(g_modeCount - 1), &index)) {
        *mode = static_cast<int16_t>(index);
        *random = false;
        return true;
    }
    int16_t found = FindModeByName(text.c_str());
    if (found < 0 || text.size() != std::strlen(ModeTable[found].name)) return false;
    *mode = found;
    *random = false;
    return true;
}
