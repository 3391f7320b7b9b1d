// Any bytes as a profile, any names and value: reading never fails, and a
// write changes nothing but its own line: every other key reads as before,
// the key reads back what was written, the other lines stay in order and a
// byte-order mark stays at the start. A UTF-16 profile comes back byte for
// byte when nothing changes it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"
#include "platform/profile_encoding.h"
#include "platform/profile_text.h"

namespace {

constexpr size_t kMaxNameLength = 24;
constexpr size_t kMaxNamesChecked = 16;

enum WriteKind { SET_VALUE, DELETE_KEY, DELETE_SECTION };

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Names as the reader compares them: trimmed, ASCII letters in any case.
bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a), b = Trim(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines without their breaks (LF, CRLF or a lone CR), and without a
// byte-order mark at the start.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (size_t end; (end = text.find_first_of("\r\n", begin)) != std::string::npos;) {
        lines.push_back(text.substr(begin, end - begin));
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

// Every line of `part` appears in `whole`, in order.
bool InOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    size_t at = 0;
    for (const std::string& line : part) {
        while (at < whole.size() && whole[at] != line) ++at;
        if (at == whole.size()) return false;
        ++at;
    }
    return true;
}

size_t Differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

// Section and key names that the text may hold, C strings as the routines take.
void CollectNames(const std::string& text, std::vector<std::string>* sections, std::vector<std::string>* keys) {
    for (const std::string& raw : Lines(text)) {
        std::string line = raw.substr(0, raw.find('\0'));
        std::string_view body = Trim(line);
        if (!body.empty() && body.front() == '[' && body.rfind(']') != std::string_view::npos) {
            if (sections->size() < kMaxNamesChecked) sections->emplace_back(body.substr(1, body.rfind(']') - 1));
        } else if (line.find('=') != std::string::npos && keys->size() < kMaxNamesChecked) {
            keys->push_back(line.substr(0, line.find('=')));
        }
    }
}

struct Read {
    bool found;
    std::string value;
    bool operator==(const Read&) const = default;
};

Read ReadKey(const std::string& text, const std::string& section, const std::string& key) {
    Read r{};
    r.found = ProfileRead(text, section.c_str(), key.c_str(), &r.value);
    return r;
}

void CheckOtherKeysKept(const std::string& before, const std::string& after, const std::string& section,
                        const std::string& key, WriteKind kind) {
    std::vector<std::string> sections{section}, keys{key};
    CollectNames(before, &sections, &keys);
    for (const std::string& s : sections)
        for (const std::string& k : keys) {
            bool written = SameName(s, section) && (kind == DELETE_SECTION || SameName(k, key));
            if (!written && !(ReadKey(before, s, k) == ReadKey(after, s, k))) Fail("another key changed");
        }
}

void CheckWrite(const std::string& before, const std::string& section, const std::string& key, const std::string& value,
                WriteKind kind) {
    const char* k = kind == DELETE_SECTION ? nullptr : key.c_str();
    const char* v = kind == SET_VALUE ? value.c_str() : nullptr;
    std::string after = ProfileWrite(before, section.c_str(), k, v);
    if (!ProfileWriteAllowed(section.c_str(), k, v)) {
        if (after != before) Fail("a refused write changed the text");
        return;
    }
    if (before.starts_with(kByteOrderMark) != after.starts_with(kByteOrderMark))
        Fail("the byte-order mark was not kept");
    std::vector<std::string> linesBefore = Lines(before), linesAfter = Lines(after);
    Read read = ReadKey(after, section, key);
    if (kind == SET_VALUE) {
        if (!read.found || read.value != Trim(value)) Fail("the key does not read back what was written");
        bool changedOneLine = linesAfter.size() == linesBefore.size() && Differing(linesBefore, linesAfter) <= 1;
        // A new key, or a new section at the end: the old lines in order with
        // at most three new ones (blank line, header, key).
        bool addedLines = linesAfter.size() > linesBefore.size() && linesAfter.size() <= linesBefore.size() + 3 &&
                          InOrder(linesBefore, linesAfter);
        if (!changedOneLine && !addedLines) Fail("a write touched other lines");
    } else {
        if (read.found) Fail("a deleted key still reads");
        if (!InOrder(linesAfter, linesBefore)) Fail("a deletion changed a line it kept");
    }
    CheckOtherKeysKept(before, after, section, key, kind);
}

// The routines over the memory store: values cut to the buffer and ended.
void CheckRoutines(const std::string& text, const std::string& section, const std::string& key,
                   const std::string& value, int bufferSize) {
    ClearMemoryProfiles();
    *MemoryProfile("FUZZ.INI") = text;
    std::vector<char> buffer(static_cast<size_t>(bufferSize) + 1, '\x7f');
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), "default", buffer.data(), bufferSize, "FUZZ.INI");
    if (n < 0 || n > bufferSize - 1 || buffer[static_cast<size_t>(n)] != '\0') Fail("value not cut to the buffer");
    if (buffer[static_cast<size_t>(bufferSize)] != '\x7f') Fail("wrote past the buffer");
    // A UTF-16 profile is changed as UTF-8 and stored in its own encoding.
    ProfileEncoding encoding;
    std::string decoded = DecodeProfile(text, &encoding);
    if (EncodeProfile(decoded, encoding) != text) Fail("decoding and encoding again changed the bytes");
    std::string expected = EncodeProfile(ProfileWrite(decoded, section.c_str(), key.c_str(), value.c_str()), encoding);
    BOOL ok = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), "FUZZ.INI");
    if (ok && *MemoryProfile("FUZZ.INI") != expected) Fail("the routine wrote other text than ProfileWrite");
    if (!ok && *MemoryProfile("FUZZ.INI") != text) Fail("a failed write changed the profile");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseProfileStore(&g_memoryProfileStore);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string section = in.ConsumeRandomLengthString(kMaxNameLength);
    std::string key = in.ConsumeRandomLengthString(kMaxNameLength);
    std::string value = in.ConsumeRandomLengthString(kMaxNameLength);
    auto kind = static_cast<WriteKind>(in.ConsumeIntegralInRange(0, 2));
    int bufferSize = in.ConsumeIntegralInRange(1, 64);
    std::string text = in.ConsumeRemainingBytesAsString();
    // Names reach the routines as C strings.
    for (std::string* s : {&section, &key, &value}) s->resize(std::strlen(s->c_str()));

    CheckWrite(text, section, key, value, kind);
    CheckRoutines(text, section, key, value, bufferSize);
    return 0;
}
