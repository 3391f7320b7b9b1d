/*
 * Turns a stored profile into UTF-8 for the text routines and back into the coding it came in.
 * DecodeProfile knows UTF-16 by its byte order mark and notes the coding and any odd last byte in
 * ProfileEncoding, which EncodeProfile needs to rebuild the file. Bytes without a mark pass
 * through unchanged both ways. Unpaired surrogates travel as three-byte sequences, so unedited
 * UTF-16 text comes back byte for byte.
 */
#include "platform/profile_encoding.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Surrogates are not refused: 0xD800 becomes ED A0 80. An ordinary case is U+20AC, which becomes
// E2 82 AC.
void AppendUtf8(std::string* text, uint32_t code) {
    auto byte = [text](uint32_t b) { *text += static_cast<char>(b); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | code >> 6);
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | code >> 12);
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | code >> 18);
        byte(0x80 | (code >> 12 & 0x3F));
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

// The unit must fit 16 bits; NextCodePoint's larger values are split by the caller.
void AppendUnit(std::string* stored, uint32_t unit, ProfileCoding coding) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (coding == CODING_UTF16LE) {
        *stored += low;
        *stored += high;
    } else {
        *stored += high;
        *stored += low;
    }
}

// The code point at text[*at] and past it; a byte that starts no well-formed
// sequence (surrogates allowed) stands for U+FFFD on its own.
uint32_t NextCodePoint(std::string_view text, size_t* at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(*at);
    // Length 0 marks a byte that cannot lead: a continuation byte, C0 or C1 (only overlong forms),
    // or F5 and up (past U+10FFFF).
    size_t length = lead < 0x80                   ? 1
                    : lead >= 0xC2 && lead < 0xE0 ? 2
                    : lead >= 0xE0 && lead < 0xF0 ? 3
                    : lead >= 0xF0 && lead < 0xF5 ? 4
                                                  : 0;
    uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
    bool whole = length > 0 && *at + length <= text.size();
    for (size_t i = 1; whole && i < length; ++i) {
        whole = (byte(*at + i) & 0xC0) == 0x80;
        code = code << 6 | (byte(*at + i) & 0x3Fu);
    }
    // No longer form than the code point needs, and nothing past U+10FFFF.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!whole || code < kLeast[length] || code > 0x10FFFF) {
        // Skips one byte only, so the bytes after a bad lead are read afresh and the caller's loop
        // still advances.
        ++*at;
        return kReplacement;
    }
    *at += length;
    return code;
}

}  // namespace

std::string DecodeProfile(const std::string& stored, ProfileEncoding* encoding) {
    *encoding = {};
    std::string_view bytes = stored;
    if (bytes.starts_with(kLittleEndianMark))
        encoding->coding = CODING_UTF16LE;
    else if (bytes.starts_with(kBigEndianMark))
        encoding->coding = CODING_UTF16BE;
    else
        return stored;
    bytes.remove_prefix(2);
    // Half a unit cannot be decoded; it is kept aside for EncodeProfile to put back.
    if (bytes.size() % 2) {
        encoding->tail = bytes.back();
        bytes.remove_suffix(1);
    }
    bool little = encoding->coding == CODING_UTF16LE;
    auto unit = [&](size_t i) {
        auto first = static_cast<uint8_t>(bytes[i]), second = static_cast<uint8_t>(bytes[i + 1]);
        return little ? uint32_t{second} << 8 | first : uint32_t{first} << 8 | second;
    };
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        if (IsHighSurrogate(code) && i + 2 < bytes.size() && IsLowSurrogate(unit(i + 2))) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        AppendUtf8(&text, code);
    }
    return text;
}

std::string EncodeProfile(const std::string& text, const ProfileEncoding& encoding) {
    if (encoding.coding == CODING_BYTES) return text;
    std::string stored(encoding.coding == CODING_UTF16LE ? kLittleEndianMark : kBigEndianMark);
    // Enough for any text: no byte of UTF-8 yields more than two bytes of UTF-16.
    stored.reserve(2 + text.size() * 2 + encoding.tail.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t code = NextCodePoint(text, &at);
        if (code < 0x10000) {
            AppendUnit(&stored, code, encoding.coding);
        } else {
            // The reverse of the pairing in DecodeProfile: U+1F600 less 0x10000 is 0xF600, giving
            // D83D and DE00.
            AppendUnit(&stored, 0xD800 + ((code - 0x10000) >> 10), encoding.coding);
            AppendUnit(&stored, 0xDC00 + ((code - 0x10000) & 0x3FF), encoding.coding);
        }
    }
    return stored + encoding.tail;
}
