// The renderer's command-line values, read strictly: a number is decimal
// digits only, so "-1", "1e3" or "12abc" are refused instead of wrapping or
// being cut short.
#pragma once
#include <cstdint>
#include <string>

// Decimal digits only, at most max.
bool ParseCount(const std::string& text, uint64_t max, uint64_t* value);

// "WxH" (or "WXH"), each side 1 .. maxSide.
bool ParseSize(const std::string& text, int32_t maxSide, int32_t* width, int32_t* height);

// A mode as a user may type it (see ReadModeName). Gives the table index (0
// for "random") and whether the saver should pick.
bool ResolveMode(const std::string& text, int16_t* mode, bool* random);
