/*
 * Checks INI-style profile handling from the bottom up: first ProfileRead and ProfileWrite, which
 * work on plain text, then GetPrivateProfileString and WritePrivateProfileString over an in-memory
 * store, then the same two calls over real files. The table tests compare whole values or whole
 * texts, so one stray byte fails a row. The selected store, the memory profiles and the
 * environment outlive a single test. Tests that switch to the memory store therefore clear it and
 * select the file store again at the end, and the file fixture puts the environment back.
 */
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr LPCSTR kFile = "CONTROL.INI";
constexpr LPCSTR kSection = "Screen Saver.Zellvane";

// A profile as a user may have left it: other sections, comments, blank lines.
const std::string kControlIni =
    "; desktop settings\n"
    "[Colors]\n"
    "Background=0 0 0\n"
    "\n"
    "[Screen Saver.Zellvane]\n"
    "Mode = Flip Screen\n"
    "; picked again at every start\n"
    "Random=1\n"
    "\n"
    "[Drivers]\n"
    "\tsound = none  \n";

// When found is false the value column is not compared; the test then expects the caller's string
// to be left alone.
struct ReadCase {
    std::string text;
    LPCSTR section;
    LPCSTR key;
    bool found;
    std::string value;
};

TEST(ProfileRead, FollowsTheLineRules) {
    // Names match without regard to case or outer blanks. With duplicates the first match wins,
    // and a second [s] is not searched: j=4 there counts as missing. One byte-order mark is
    // skipped, but after two the header line no longer starts with a bracket, so its section is
    // not found. The s suffix on some literals keeps embedded NULs, which a plain literal would
    // cut at.
    const ReadCase cases[] = {
        {kControlIni, kSection, "Mode", true, "Flip Screen"},
        {kControlIni, "screen saver.ZELLVANE", "random", true, "1"},
        {kControlIni, "  Drivers\t", " SOUND ", true, "none"},
        {kControlIni, kSection, "Background", false, ""},
        {kControlIni, "Missing", "Mode", false, ""},
        {"[ s ]\nk=\n", "s", "k", true, ""},
        {"[s]\nk=  \t\n", "s", "k", true, ""},
        {"[s]\nk=a=b\n", "s", "k", true, "a=b"},
        {"[s]\nk=1\nk=2\n[s]\nk=3\nj=4\n", "s", "k", true, "1"},
        {"[s]\nk=1\n[s]\nj=4\n", "s", "j", false, ""},
        {"k=0\n[s]\n", "s", "k", false, ""},
        {"[s]\n;k=1\n  ; k=2\nk=3\n", "s", "k", true, "3"},
        {"[s]\r\nk=v\r\n", "s", "k", true, "v"},
        {"[s]\nk=v", "s", "k", true, "v"},
        {"[s]\nk=caf\xc3\xa9 \xff\xfe\n", "s", "k", true, "caf\xc3\xa9 \xff\xfe"},
        {"[s]\nj=\0\0\nk=v\0w\n"s, "s", "k", true, "v\0w"s},
        {"[a] ; note\nk=v\n", "a", "k", true, "v"},
        {"[a\nk=v\n", "a", "k", false, ""},
        {"\xEF\xBB\xBF[s]\nk=v\n", "s", "k", true, "v"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[s]\nk=v\n", "s", "k", false, ""},
        {"[s]\rk=v\rj=w\r", "s", "j", true, "w"},
        {"\xEF\xBB\xBF[s]\rk=v", "s", "k", true, "v"},
        {"[s]\nk=v\rw=x\n", "s", "w", true, "x"},
        {"[s]\r\r\nk=v\n\r", "s", "k", true, "v"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << testing::PrintToString(c.text) << " key: " << c.key);
        // The marker shows whether a miss writes to the output: it must still be there when
        // ProfileRead returns false.
        std::string value = "unchanged";
        ASSERT_EQ(ProfileRead(c.text, c.section, c.key, &value), c.found);
        EXPECT_EQ(value, c.found ? c.value : "unchanged");
    }
}

// A null value deletes the key, and a null key deletes the section. The after column is the whole
// text, so untouched lines are checked too.
struct WriteCase {
    std::string before;
    LPCSTR section;
    LPCSTR key;
    LPCSTR value;
    std::string after;
};

TEST(ProfileWrite, ChangesOnlyItsOwnLine) {
    std::string replaced = kControlIni;
    // 11 is the length of "Flip Screen". The spaces around the equals sign lie outside the
    // replaced range, so the row demands that they survive.
    replaced.replace(replaced.find("Flip Screen"), 11, "Slide Screen");
    std::string keyAdded = kControlIni;
    // 9 is the length of "Random=1\n", so the new line goes right after that line and before the
    // blank one that separates the next section.
    keyAdded.insert(keyAdded.find("Random=1\n") + 9, "Extra=x\n");
    // Setting a key changes only its first occurrence, while deleting removes its duplicates in
    // that section as well: x=1, y=2, x=3 becomes y=2. Deleting a section takes [a] and the later
    // [A] together. A new key goes below the last key, ahead of a blank line or a comment that
    // leads into the next section. A new section gets one blank line before it, unless the text
    // already ends with one, and a last line without an ending is completed first.
    const WriteCase cases[] = {
        {kControlIni, kSection, "Mode", "Slide Screen", replaced},
        {kControlIni, "SCREEN SAVER.zellvane", "mode", "Slide Screen", replaced},
        {kControlIni, kSection, "Extra", "x", keyAdded},
        {kControlIni, "New", "k", "v", kControlIni + "\n[New]\nk=v\n"},
        {"", "s", "k", "v", "[s]\nk=v\n"},
        {"[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2\n"},
        {"[a]\nx=1", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"[a]\nx=1\n\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"[a]", "a", "y", "2", "[a]\ny=2\n"},
        {"[a]\r\nx=1\r\n\r\n[b]\r\nz=3\r\n", "a", "x", "9", "[a]\r\nx=9\r\n\r\n[b]\r\nz=3\r\n"},
        {"[a]\r\nx=1\r\n\r\n[b]\r\nz=3\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n"},
        {"[a]\r\nx=1\r\n\r\n[b]\r\nz=3", "c", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nz=3\r\n\r\n[c]\r\nk=v\r\n"},
        {"[a]\nx=1\n\n; about b\n[b]\n", "a", "y", "2", "[a]\nx=1\ny=2\n\n; about b\n[b]\n"},
        {"[a]\nx=1\nx=2\n[a]\nx=3\n", "a", "x", "9", "[a]\nx=9\nx=2\n[a]\nx=3\n"},
        {"[a]\nx = 1 \t\n", "a", "x", "", "[a]\nx = \n"},
        {"[a]\nx=1\ny=2\nx=3\n[b]\nx=4\n", "a", "x", nullptr, "[a]\ny=2\n[b]\nx=4\n"},
        {"[a]\nx=1\n[b]\ny=2\n[A]\nz=3", "a", nullptr, nullptr, "[b]\ny=2\n"},
        // A byte-order mark stays in front of the first line.
        {"\xEF\xBB\xBF[a]\nx=1\n", "a", "x", "9", "\xEF\xBB\xBF[a]\nx=9\n"},
        {"\xEF\xBB\xBF[a]\r\n", "a", "y", "2", "\xEF\xBB\xBF[a]\r\ny=2\r\n"},
        {"\xEF\xBB\xBF", "a", "y", "2", "\xEF\xBB\xBF[a]\ny=2\n"},
        {"\xEF\xBB\xBF[a]\nx=1\n[b]\ny=2\n", "a", nullptr, nullptr, "\xEF\xBB\xBF[b]\ny=2\n"},
        // Lone CRs end lines, and new lines end the same way.
        {"[a]\rx=1\r[b]\rz=3\r", "a", "x", "9", "[a]\rx=9\r[b]\rz=3\r"},
        {"[a]\rx=1\r\r[b]\rz=3\r", "a", "y", "2", "[a]\rx=1\ry=2\r\r[b]\rz=3\r"},
        {"[a]\rx=1", "b", "y", "2", "[a]\rx=1\r\r[b]\ry=2\r"},
        {"[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r"},
        {"[a]\rx=1\ry=2\r", "a", "x", nullptr, "[a]\ry=2\r"},
        {"[a]\rx=1\n\n[b]\n", "a", "y", "2", "[a]\rx=1\ny=2\n\n[b]\n"},
        {"[a]\nx=1\r", "a", "y", "2", "[a]\nx=1\r\ny=2\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "before: " << testing::PrintToString(c.before)
                                        << " key: " << (c.key ? c.key : "(none)"));
        // The rows are independent: each starts from its own before text, and EXPECT lets the
        // later rows run after a mismatch.
        EXPECT_EQ(ProfileWrite(c.before, c.section, c.key, c.value), c.after);
    }
}

struct RefusedCase {
    LPCSTR section;
    LPCSTR key;
    LPCSTR value;
};

TEST(ProfileWrite, RefusesWhatWouldAddLinesOrSections) {
    // Each row would read back as something else if written as given. A CR or LF splits the line,
    // a leading bracket or semicolon turns a key into a header or a comment even after blanks, and
    // an equals sign in the key moves the split, so "Mode=x" would come back as key Mode. A blank
    // key and a null section have no name to write under.
    const RefusedCase cases[] = {
        {kSection, "Mode", "Flip Screen\n[Evil]\nk=v"},
        {kSection, "Mode", "Flip Screen\r"},
        {kSection, "Mode\nRandom", "0"},
        {kSection, "[Evil]", "x"},
        {kSection, " [Evil", "x]"},
        {kSection, ";Mode", "x"},
        {kSection, "Mode=x", "y"},
        {kSection, " \t", "x"},
        {"s]\n[Colors", "Background", "x"},
        {nullptr, "Mode", "x"},
    };
    // The store has to be selected before the first WritePrivateProfileString, or the rows would
    // go to the file store and its real folder.
    ClearMemoryProfiles();
    UseProfileStore(&g_memoryProfileStore);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key: " << testing::PrintToString(c.key)
                                        << " value: " << testing::PrintToString(c.value));
        // ProfileWrite has no error result: a refusal is the input coming back unchanged. Only the
        // call below reports it, as FALSE.
        EXPECT_EQ(ProfileWrite(kControlIni, c.section, c.key, c.value), kControlIni);
        *MemoryProfile(kFile) = kControlIni;
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, kFile), FALSE);
        EXPECT_EQ(*MemoryProfile(kFile), kControlIni);
    }
    // Only EXPECT checks come before this point, so a failing row still reaches the cleanup.
    UseProfileStore(&g_fileProfileStore);
    ClearMemoryProfiles();
}

// Whatever the text holds, a write is read back and nothing crashes.
TEST(ProfileWrite, AnyTextReadsBackWhatWasWritten) {
    // Mostly characters that mean something to the parser, with s and k so that random texts do
    // form sections and keys. It is an array of char without a terminator, so sizeof gives the
    // number of pieces.
    const char pieces[] = {'[', ']', '=', ';', '\n', '\r', ' ', '\t', 's', 'S', 'k', 'x', '\0', '\xff', '\xc3'};
    // The seed is fixed and the engine's output is set by the C++ standard, so a failing text
    // comes back on the next run.
    std::mt19937 random(1234);
    // Three texts built around a run of 1048576 equal bytes and one of 100000 empty lines: work
    // that grows with the square of the length would show here as a very slow test.
    std::vector<std::string> texts = {std::string(1 << 20, 'x'), std::string(1 << 20, '\0'),
                                      "[s]\nk=" + std::string(1 << 20, '='), std::string(100000, '\n')};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        size_t length = random() % 80;
        for (size_t j = 0; j < length; ++j) text += pieces[random() % sizeof pieces];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // Only the first 100 bytes go into the trace, or a failure on a long text would print a
        // megabyte.
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 100)));
        std::string value;
        // The result is ignored, because the text may or may not hold the key; the call only has
        // to return.
        ProfileRead(text, "s", "k", &value);
        // Writing as S and K and reading as s and k makes both functions agree on case, and on
        // which duplicate counts as the first.
        std::string written = ProfileWrite(text, "S", "K", "value");
        ASSERT_TRUE(ProfileRead(written, "s", "k", &value));
        // The generated texts contain no v, a, l, u or e, so this string can only have come from
        // the write.
        EXPECT_EQ(value, "value");
    }
}

// buffer is the expected content after the call, and count the returned length without the final
// NUL.
struct GetCase {
    LPCSTR file;
    LPCSTR key;
    LPCSTR defaultValue;
    int size;
    std::string buffer;
    int count;
};

TEST(GetPrivateProfileString, GivesValueOrDefaultCutToTheBuffer) {
    // The terminator counts towards the size: 6 leaves room for "Slide" and a NUL, and 1 for the
    // NUL alone. A size of 0 or less must leave the buffer as it was, marker included. Random is
    // present but empty, and that wins over the default "1". A null default acts as an empty one.
    const GetCase cases[] = {
        {kFile, "Mode", "d", 30, "Slide Screen", 12},
        {"control.ini", "Mode", "d", 30, "Slide Screen", 12},
        {kFile, "Mode", "d", 6, "Slide", 5},
        {kFile, "Mode", "d", 1, "", 0},
        {kFile, "Random", "1", 30, "", 0},
        {kFile, "Missing", "Flip Screen", 30, "Flip Screen", 11},
        {kFile, "Missing", "Flip Screen", 5, "Flip", 4},
        {kFile, "Missing", nullptr, 30, "", 0},
        {"OTHER.INI", "Mode", "d", 30, "d", 1},
        {kFile, "Mode", "d", 0, "#####", 0},
        {kFile, "Mode", "d", -1, "#####", 0},
    };
    ClearMemoryProfiles();
    UseProfileStore(&g_memoryProfileStore);
    *MemoryProfile(kFile) = "[Screen Saver.Zellvane]\nMode=Slide Screen\nRandom=\n";
    for (const GetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.key << " size " << c.size);
        // The marker fills five bytes and the rest is zero, so the buffer stays terminated even
        // when the call writes nothing. The largest size in the table, 30, fits in its 32 bytes.
        char buffer[32] = "#####";
        EXPECT_EQ(GetPrivateProfileString(kSection, c.key, c.defaultValue, buffer, c.size, c.file), c.count);
        EXPECT_EQ(std::string(buffer), c.buffer);
    }
    UseProfileStore(&g_fileProfileStore);
    ClearMemoryProfiles();
}

// A file that cannot be opened gives an empty string, which differs from the texts the tests
// expect.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t ModeOf(const fs::path& path) {
    // Zeroed so that a failed stat gives mode 0, which none of the tests expects.
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Each test gets its own configuration folder through XDG_CONFIG_HOME.
class ProfileFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "profile_test.XXXXXX").string();
        // mkdtemp replaces the X characters in place, so root_ can only be taken from pattern
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Both variables are saved before the first change. HOME is not changed here, but a test
        // below does so.
        KeepVariable("XDG_CONFIG_HOME");
        KeepVariable("HOME");
        // The config folder is named but not made; one test checks that refused calls do not
        // create it.
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        UseProfileStore(&g_fileProfileStore);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // An empty optional means the variable was unset, which is not the same as set to an
            // empty string.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        // A test may have taken away write permission, and then remove_all could not delete the
        // entries. In tests that made no folder this fails, and the error is dropped.
        fs::permissions(Folder(), fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    void KeepVariable(const char* name) {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::path Folder() const { return root_ / "config" / "zellvane"; }
    void WriteProfile(const std::string& text) {
        fs::create_directories(Folder());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the test goes on.
        std::ofstream(Folder() / kFile, std::ios::binary) << text;
    }
    // Lists every name in the folder, so that a temporary file left by a write shows up next to
    // the profile.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename());
        return names;
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProfileFileTest, WritesThenReadsBack) {
    EXPECT_EQ(ProfileFolder(), Folder().string());
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), TRUE);
    EXPECT_EQ(WritePrivateProfileString(kSection, "Random", "0", kFile), TRUE);

    EXPECT_EQ(ReadWholeFile(Folder() / kFile), "[Screen Saver.Zellvane]\nMode=Slide Screen\nRandom=0\n");
    // A folder and file made by the write are open to their owner only.
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Folder() / kFile), 0600u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{kFile});
    char buffer[30];
    GetPrivateProfileString(kSection, "Mode", "", buffer, sizeof buffer, kFile);
    EXPECT_STREQ(buffer, "Slide Screen");
}

TEST_F(ProfileFileTest, KeepsTheRestOfAnExistingFileAndItsMode) {
    WriteProfile(kControlIni);
    // 0644 differs from the 0600 that a new file gets, so the check below can tell a kept mode
    // from a fresh one.
    fs::permissions(Folder() / kFile, fs::perms(0644));
    EXPECT_EQ(WritePrivateProfileString(kSection, "Random", "0", kFile), TRUE);

    // The expected text comes from ProfileWrite, whose line rules have their own tests; here only
    // the way to and from the file is in question.
    EXPECT_EQ(ReadWholeFile(Folder() / kFile), ProfileWrite(kControlIni, kSection, "Random", "0"));
    EXPECT_EQ(ModeOf(Folder() / kFile), 0644u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{kFile});
}

TEST_F(ProfileFileTest, RefusesNamesOutsideTheFolder) {
    // An empty name and the dots name no file in the folder, and a slash could lead out of it or
    // into a subfolder.
    for (LPCSTR name : {"", ".", "..", "../CONTROL.INI", "sub/CONTROL.INI", "/CONTROL.INI"}) {
        SCOPED_TRACE(name);
        char buffer[8];
        EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "x", name), FALSE);
        GetPrivateProfileString(kSection, "Mode", "d", buffer, sizeof buffer, name);
        EXPECT_STREQ(buffer, "d");
    }
    // Neither the reads nor the refused writes may create the folder, so a name has to be checked
    // before anything is made.
    EXPECT_FALSE(fs::exists(root_ / "config"));
}

TEST_F(ProfileFileTest, ReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    WriteProfile(kControlIni);
    // Mode 0500 still lets the file be found and read, but no entry can be added. The profile
    // itself stays writable, so the FALSE shows that a write needs a new entry in the folder.
    fs::permissions(Folder(), fs::perms(0500));
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), FALSE);
    EXPECT_EQ(ReadWholeFile(Folder() / kFile), kControlIni);
}

TEST_F(ProfileFileTest, FolderThatCannotBeMadeFailsQuietly) {
    std::ofstream(root_ / "file") << "not a folder";
    // The profile folder would now lie beneath a plain file, where no folder can be made, even by
    // root.
    setenv("XDG_CONFIG_HOME", (root_ / "file").c_str(), 1);
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), FALSE);
    char buffer[30];
    GetPrivateProfileString(kSection, "Mode", "Flip Screen", buffer, sizeof buffer, kFile);
    EXPECT_STREQ(buffer, "Flip Screen");
    EXPECT_EQ(ReadWholeFile(root_ / "file"), "not a folder");
}

// The rename fails when a folder stands in the profile's place; what was there
// stays, and the new copy is removed.
TEST_F(ProfileFileTest, FailedReplaceLeavesNoTemporaryFile) {
    fs::create_directories(Folder() / kFile);
    // The entry makes the folder non-empty, and it shows afterwards that the folder was not
    // emptied or replaced.
    std::ofstream(Folder() / kFile / "keep") << "kept";
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), FALSE);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{kFile});
    EXPECT_EQ(ReadWholeFile(Folder() / kFile / "keep"), "kept");
}

// The bytes of a profile saved as UTF-16 with its byte-order mark.
std::string Utf16(const std::u16string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        // Units are split as they are, without pairing surrogates: U+00E9 becomes E9 00 in
        // little-endian order and 00 E9 in big-endian.
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// A profile saved as UTF-16 (either byte order) is read, and a write changes
// only its own line and writes it in the file's own encoding: every other
// byte stays, a lone surrogate and an odd last byte too.
TEST_F(ProfileFileTest, AUtf16ProfileIsReadAndWrittenInItsOwnEncoding) {
    // Built from a number because a string literal may not name a surrogate on its own. A CR
    // follows it in the text, so it stays unpaired.
    const std::u16string lone(1, char16_t{0xD83D});
    const std::u16string before = u"; Zo\u00EB \U0001F600 " + lone +
                                  u"\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\n"
                                  u"Random=1\r\n[Other]\r\nKey=\u00E9\r\n";
    const std::u16string random0 = u"; Zo\u00EB \U0001F600 " + lone +
                                   u"\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\n"
                                   u"Random=0\r\n[Other]\r\nKey=\u00E9\r\n";
    // Carries Random=0 as well, since the second write works on the result of the first.
    const std::u16string added = u"; Zo\u00EB \U0001F600 " + lone +
                                 u"\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\n"
                                 u"Random=0\r\nName=Gr\u00FC\u00DFe\r\n[Other]\r\nKey=\u00E9\r\n";
    for (bool little : {true, false}) {
        // The extra byte makes the length odd, leaving half a unit at the end that belongs to no
        // character.
        for (const std::string tail : {"", "\x7F"}) {
            SCOPED_TRACE(std::string(little ? "LE" : "BE") + (tail.empty() ? "" : ", odd last byte"));
            WriteProfile(Utf16(before, little) + tail);
            char value[32];
            GetPrivateProfileString(kSection, "Mode", "", value, sizeof value, kFile);
            EXPECT_STREQ(value, "Black Hole");
            GetPrivateProfileString("other", "key", "", value, sizeof value, kFile);
            // Values come out as UTF-8, whatever the file uses: U+00E9 is the two bytes C3 A9.
            EXPECT_STREQ(value, "\xC3\xA9");
            EXPECT_EQ(WritePrivateProfileString(kSection, "Random", "0", kFile), TRUE);
            EXPECT_EQ(ReadWholeFile(Folder() / kFile), Utf16(random0, little) + tail);
            // The literal is split before the e, which would otherwise be read as part of the hex
            // escape.
            EXPECT_EQ(WritePrivateProfileString(kSection, "Name",
                                                "Gr\xC3\xBC\xC3\x9F"
                                                "e",
                                                kFile),
                      TRUE);
            EXPECT_EQ(ReadWholeFile(Folder() / kFile), Utf16(added, little) + tail);
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{kFile});
        }
    }
}

struct FolderCase {
    LPCSTR xdg;
    LPCSTR home;
    std::string folder;
};

TEST_F(ProfileFileTest, FolderComesFromTheEnvironment) {
    // XDG_CONFIG_HOME counts only when it is an absolute path; relative, empty or unset, it gives
    // way to .config under HOME. The paths need not exist, because only the string is compared.
    const FolderCase cases[] = {
        {"/cfg", "/home/u", "/cfg/zellvane"},
        {"relative/cfg", "/home/u", "/home/u/.config/zellvane"},
        {"", "/home/u", "/home/u/.config/zellvane"},
        {nullptr, "/home/u", "/home/u/.config/zellvane"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(ProfileFolder(), c.folder);
    }
}

}  // namespace
