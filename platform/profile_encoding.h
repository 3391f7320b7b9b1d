// A profile saved as UTF-16 with a byte-order mark is read and changed as
// UTF-8 and written back as UTF-16 of the same byte order. The round trip
// keeps every byte: lone surrogates travel as their three-byte forms, and an
// odd last byte stays the last byte.
#pragma once
#include <string>

enum ProfileCoding { CODING_BYTES, CODING_UTF16LE, CODING_UTF16BE };

struct ProfileEncoding {
    ProfileCoding coding = CODING_BYTES;
    std::string tail;  // an odd byte after the last whole UTF-16 unit
};

// The text the profile routines work on, and how it was stored.
std::string DecodeProfile(const std::string& stored, ProfileEncoding* encoding);
// The text as it is stored: DecodeProfile's reverse.
std::string EncodeProfile(const std::string& text, const ProfileEncoding& encoding);
