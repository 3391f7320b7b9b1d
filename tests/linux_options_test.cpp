/*
 * Checks how ParseArguments splits a command line into the program's own options and the words
 * left for the saver. The tests feed word lists through Parse and compare the result code, the
 * filled LinuxOptions or both. Words that are no option of its own stay in options.words, and
 * JoinWords turns them into one string to compare.
 */
#include "host/linux_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Parsed {
    int result;
    LinuxOptions options;
};

Parsed Parse(std::vector<std::string> words) {
    // The first entry stands for the program name, so the words under test start at index 1. The
    // others point into words, which ends with this call: an option that kept such a pointer would
    // dangle in the returned Parsed.
    std::vector<char*> argv{const_cast<char*>("zellvane")};
    for (std::string& w : words) argv.push_back(w.data());
    Parsed p{};
    p.result = ParseArguments(static_cast<int>(argv.size()), argv.data(), &p.options);
    return p;
}

TEST(LinuxOptionsTest, TakesItsOwnOptionsAndLeavesTheWindowsWords) {
    Parsed p = Parse({"--mode", "smear-right", "/s"});
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.options.modeGiven);
    EXPECT_EQ(p.options.mode, 9);
    EXPECT_EQ(JoinWords(p.options.words), "/s");

    p = Parse({"-window-id", "0x1c00007"});
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.options.windowGiven);
    EXPECT_EQ(p.options.window, 0x1c00007ul);
    EXPECT_TRUE(p.options.words.empty());

    p = Parse({"--backend", "wayland", "/s"});
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.options.backend, "wayland");
    EXPECT_EQ(JoinWords(p.options.words), "/s");
    EXPECT_EQ(Parse({"--backend=x11"}).options.backend, "x11");

    p = Parse({"--mode=Random", "-root"});
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.options.mode, kRandomMode);
    EXPECT_TRUE(p.options.root);

    // Words the saver reads itself keep their blanks and order.
    p = Parse({"/s:123", "x"});
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(JoinWords(p.options.words), "/s:123 x");
    EXPECT_FALSE(IsSaverMode(JoinWords(p.options.words)));
}

TEST(LinuxOptionsTest, AModeIsTakenByNameInAnyCaseByIndexOrAsRandom) {
    const std::pair<const char*, int16_t> spellings[] = {
        {"Smear Right", 9},   {"smear right", 9}, {"smear-right", 9}, {"SMEAR_RIGHT", 9},
        {"black hole", 0},    {"SLIDE SCREEN", 8}, {"Fade-to-Symmetry", 2}, {"7", 7},
        {"0", 0},             {"random", kRandomMode}, {"RANDOM", kRandomMode},
    };
    for (const auto& [text, mode] : spellings) {
        Parsed p = Parse({"--mode", text, "/s"});
        ASSERT_EQ(p.result, 0) << text;
        EXPECT_EQ(p.options.mode, mode) << text;
    }
}

TEST(LinuxOptionsTest, BadOptionsExitWithTwo) {
    // Index 10 is refused although 9 is taken, and smearright fails because the gap must be
    // spelled as a blank, hyphen or underscore. A number must fill its whole word.
    const std::vector<std::vector<std::string>> bad = {
        {"--mode"}, {"--mode", "Smear Left"}, {"--mode", "10"}, {"--mode", "-1"}, {"--mode", " 7"},
        {"--mode", "smearright"}, {"-window-id"}, {"-window-id", "zero"},
        {"-window-id", "0"}, {"-window-id", "0x20000000"}, {"-window-id", "12abc"},
        {"--backend"}, {"--backend", "headless"}, {"--backend", "Wayland"}, {"--backend="},
    };
    for (const auto& words : bad) EXPECT_EQ(Parse(words).result, kExitBadOption) << words.back();
}

}  // namespace
