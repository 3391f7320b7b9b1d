// Reading and changing one key of a profile held as text. A write touches only
// the bytes of its own line, so a hand-edited file keeps its layout, comments
// and line breaks. Any bytes are accepted; each line is looked at once. Lines
// end with LF, CRLF or a lone CR (as older editors leave them), and a UTF-8
// byte-order mark at the start is no part of the first line.
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "platform/profile_text.h"

namespace {

enum LineKind { LINE_BLANK, LINE_COMMENT, LINE_SECTION, LINE_KEY, LINE_OTHER };

// One line: [begin, end) is its content without the line break, next is where
// the following line starts.
struct ProfileLine {
    size_t begin, end, next;
    LineKind kind;
    std::string_view name;   // section or key, trimmed
    std::string_view value;  // trimmed
    size_t valueBegin;       // after '=' and the blanks that follow it
};

// The first section of a name, and what a write needs to know about it.
struct SectionPlace {
    bool sectionFound = false;
    bool keyFound = false;
    ProfileLine key{};
    ProfileLine last{};  // its last line that is neither blank nor a comment
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the first line starts.
size_t TextStart(std::string_view text) { return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; }

void Classify(std::string_view text, ProfileLine* line) {
    std::string_view content = text.substr(line->begin, line->end - line->begin);
    std::string_view body = Trim(content);
    line->kind = LINE_OTHER;
    if (body.empty()) {
        line->kind = LINE_BLANK;
    } else if (body.front() == ';') {
        line->kind = LINE_COMMENT;
    } else if (body.front() == '[') {
        // The last ']' closes the name, so a name holding ']' reads back whole.
        size_t close = body.rfind(']');
        if (close == std::string_view::npos) return;
        line->kind = LINE_SECTION;
        line->name = Trim(body.substr(1, close - 1));
    } else {
        size_t equals = content.find('=');
        if (equals == std::string_view::npos) return;
        std::string_view key = Trim(content.substr(0, equals));
        if (key.empty()) return;
        line->kind = LINE_KEY;
        line->name = key;
        size_t at = line->begin + equals + 1;
        while (at < line->end && IsBlank(text[at])) ++at;
        line->valueBegin = at;
        line->value = Trim(text.substr(at, line->end - at));
    }
}

ProfileLine LineAt(std::string_view text, size_t begin) {
    ProfileLine line{};
    size_t lineBreak = text.find_first_of("\r\n", begin);
    line.begin = begin;
    line.end = lineBreak == std::string_view::npos ? text.size() : lineBreak;
    line.next = line.end;
    if (line.next < text.size() && text[line.next++] == '\r' && line.next < text.size() && text[line.next] == '\n')
        ++line.next;
    Classify(text, &line);
    return line;
}

SectionPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
    SectionPlace place;
    for (size_t pos = TextStart(text); pos < text.size();) {
        ProfileLine line = LineAt(text, pos);
        pos = line.next;
        if (!place.sectionFound) {
            if (line.kind == LINE_SECTION && SameName(line.name, section)) {
                place.sectionFound = true;
                place.last = line;
            }
            continue;
        }
        if (line.kind == LINE_SECTION) break;
        if (line.kind == LINE_KEY && SameName(line.name, key)) {
            place.keyFound = true;
            place.key = line;
            break;
        }
        if (line.kind != LINE_BLANK && line.kind != LINE_COMMENT) place.last = line;
    }
    return place;
}

// New lines follow the file's own line break: its first one.
std::string_view LineBreakOf(std::string_view text) {
    size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

// Ends the text's last line, if it is not ended yet. A lone '\r' at the end
// ends it in a file of lone CRs; elsewhere it is taken as a break that only
// lacks its '\n', as it reads the same either way.
void EndLastLine(std::string* text, std::string_view lineBreak) {
    if (text->size() == TextStart(*text) || text->back() == '\n') return;
    if (text->back() != '\r')
        *text += lineBreak;
    else if (lineBreak != "\r")
        *text += '\n';
}

// For text that ends with a line break: is the line before it blank?
bool EndsWithBlankLine(std::string_view text) {
    text.remove_prefix(TextStart(text));
    bool crlf = text.ends_with("\r\n");
    text.remove_suffix(crlf ? 2 : 1);
    size_t lineBreak = text.find_last_of("\r\n");
    std::string_view last = lineBreak == std::string_view::npos ? text : text.substr(lineBreak + 1);
    return Trim(last).empty();
}

// Removes the key's lines from the first section of that name, or, without a
// key, every section of that name with all its lines.
std::string DropLines(std::string_view text, std::string_view section, const std::string_view* key) {
    std::string result(text.substr(0, TextStart(text)));
    result.reserve(text.size());
    bool inSection = false;
    bool firstSectionDone = false;
    for (size_t pos = result.size(); pos < text.size();) {
        ProfileLine line = LineAt(text, pos);
        pos = line.next;
        if (line.kind == LINE_SECTION) {
            if (inSection) firstSectionDone = true;
            inSection = SameName(line.name, section);
        }
        bool drop =
            key ? inSection && !firstSectionDone && line.kind == LINE_KEY && SameName(line.name, *key) : inSection;
        if (!drop) result.append(text.substr(line.begin, line.next - line.begin));
    }
    return result;
}

std::string SetValue(const std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    SectionPlace place = FindKey(text, section, key);
    std::string_view lineBreak = LineBreakOf(text);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 16);
    if (place.keyFound) {
        result.append(text, 0, place.key.valueBegin);
        result += value;
        result.append(text, place.key.end);
        return result;
    }
    if (place.sectionFound) {
        // Inside the text the new line ends as the one before it does: in a
        // file of mixed breaks, a lone CR put before an LF would join it.
        size_t at = place.last.next;
        if (at < text.size()) lineBreak = std::string_view(text).substr(place.last.end, at - place.last.end);
        result.append(text, 0, at);
        EndLastLine(&result, lineBreak);
        ((result += key) += '=') += value;
        result += lineBreak;
        result.append(text, at);
        return result;
    }
    result = text;
    EndLastLine(&result, lineBreak);
    if (result.size() > TextStart(result) && !EndsWithBlankLine(result)) result += lineBreak;
    ((result += '[') += section) += ']';
    result += lineBreak;
    ((result += key) += '=') += value;
    result += lineBreak;
    return result;
}

}  // namespace

bool ProfileWriteAllowed(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section || HasLineBreak(section)) return false;
    if (!key) return true;
    std::string_view name = Trim(key);
    if (name.empty() || name.front() == '[' || name.front() == ';') return false;
    if (name.find('=') != std::string_view::npos || HasLineBreak(name)) return false;
    return !value || !HasLineBreak(value);
}

bool ProfileRead(const std::string& text, LPCSTR section, LPCSTR key, std::string* value) {
    if (!section || !key) return false;
    SectionPlace place = FindKey(text, Trim(section), Trim(key));
    if (!place.keyFound) return false;
    if (value) value->assign(place.key.value);
    return true;
}

std::string ProfileWrite(const std::string& text, LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!ProfileWriteAllowed(section, key, value)) return text;
    std::string_view sectionName = Trim(section);
    if (!key) return DropLines(text, sectionName, nullptr);
    std::string_view keyName = Trim(key);
    if (!value) return DropLines(text, sectionName, &keyName);
    return SetValue(text, sectionName, keyName, value);
}
