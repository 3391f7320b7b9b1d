/*
 * Checks how ParseArguments reads one command line that may mix the program's own options, those a
 * screen saver host passes and the slash words of Windows. Parse turns a word list into an
 * argument array and returns the result code beside the filled ProgramOptions. Accepted options
 * set fields there, while words meant for the saver stay in options.words. Refused input is judged
 * by kExitBadOption alone.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/startup.h"

namespace {

struct Parsed {
    int result;
    ProgramOptions options;
};

// Takes words by value because argv needs writable characters. Those characters end with the call,
// so the options must not keep pointers to them.
Parsed Parse(std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("zellvane")};
    for (std::string& w : words) argv.push_back(w.data());
    Parsed p{};
    p.result = ParseArguments(static_cast<int>(argv.size()), argv.data(), &p.options);
    return p;
}

TEST(ProgramOptionsTest, TakesItsOwnOptionsAndLeavesTheWindowsWords) {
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

    // Every backend a user may name, by the start-up table.
    ASSERT_FALSE(UserBackends().empty());
    // With an empty table this loop would check nothing and still pass, hence the assertion before
    // it.
    for (const BackendHelp& b : UserBackends()) {
        p = Parse({"--backend", b.name, "/s"});
        ASSERT_EQ(p.result, 0) << b.name;
        EXPECT_EQ(p.options.backend, b.name);
        EXPECT_EQ(JoinWords(p.options.words), "/s");
        EXPECT_EQ(Parse({"--backend=" + b.name}).options.backend, b.name);
    }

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

TEST(ProgramOptionsTest, AModeIsTakenByNameInAnyCaseByIndexOrAsRandom) {
    const std::pair<const char*, int16_t> spellings[] = {
        {"Smear Right", 9}, {"smear right", 9},      {"smear-right", 9},      {"SMEAR_RIGHT", 9},
        {"black hole", 0},  {"SLIDE SCREEN", 8},     {"Fade-to-Symmetry", 2}, {"7", 7},
        {"0", 0},           {"random", kRandomMode}, {"RANDOM", kRandomMode},
    };
    for (const auto& [text, mode] : spellings) {
        Parsed p = Parse({"--mode", text, "/s"});
        ASSERT_EQ(p.result, 0) << text;
        EXPECT_EQ(p.options.mode, mode) << text;
    }
}

TEST(ProgramOptionsTest, BadOptionsExitWithTwo) {
    // Mode indexes run from 0 to g_modeCount - 1, so g_modeCount itself is the first one refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--mode"},
        {"--mode", "Smear Left"},
        {"--mode", std::to_string(g_modeCount)},
        {"--mode", "-1"},
        {"--mode", " 7"},
        {"--mode", "smearright"},
        {"-window-id"},
        {"-window-id", "zero"},
        {"-window-id", "0"},
        {"-window-id", "0x20000000"},
        {"-window-id", "12abc"},
        {"--backend"},
        {"--backend", "headless"},
        {"--backend", "Wayland"},
        {"--backend="},
    };
    for (const auto& words : bad) EXPECT_EQ(Parse(words).result, kExitBadOption) << words.back();
}

}  // namespace

namespace {

TEST(ProgramOptionsTest, TakesTheOptionsEverySaverOfAHostTakes) {
    // The host's -install and -visual set nothing checked here, but they and the value default
    // must be consumed: any of them left in words would reach the saver.
    Parsed p = Parse({"-root", "-fps", "-delay", "20000", "-install", "-visual", "default"});
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.options.root);
    EXPECT_TRUE(p.options.showRate);
    EXPECT_EQ(p.options.periodMs, 20);
    EXPECT_TRUE(p.options.words.empty());

    p = Parse({"--root", "--delay=100000", "--visual=TrueColor", "--fps"});
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.options.periodMs, 100);
    EXPECT_TRUE(p.options.showRate);

    // Without -delay the saver keeps its own period.
    p = Parse({"-root"});
    ASSERT_EQ(p.result, 0);
    // Zero can only mean that no delay was given, as an explicit -delay 0 becomes 1 ms.
    EXPECT_EQ(p.options.periodMs, 0);
    EXPECT_FALSE(p.options.showRate);
}

TEST(ProgramOptionsTest, DelayIsMicrosecondsRoundedToWholeMilliseconds) {
    // Halves round up: 1499 gives 1 and 1500 gives 2. 400 would round to 0 and is raised to 1, the
    // shortest period.
    const std::pair<const char*, int32_t> delays[] = {
        {"0", 1}, {"400", 1}, {"1499", 1}, {"1500", 2}, {"33333", 33}, {"65535000", 65535},
    };
    for (const auto& [text, ms] : delays) {
        // Starts at a value no delay yields, so a ParseDelay that returns true without storing a
        // period is caught.
        int32_t period = -1;
        ASSERT_TRUE(ParseDelay(text, &period)) << text;
        EXPECT_EQ(period, ms) << text;
    }
}

TEST(ProgramOptionsTest, WindowTakesAGeometry) {
    Parsed p = Parse({"-window"});
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.options.ownWindow);
    EXPECT_FALSE(p.options.geometryGiven);

    p = Parse({"--window", "-geometry", "800x600+10+20"});
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.options.geometryGiven);
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_EQ(p.options.x, 10);
    EXPECT_EQ(p.options.y, 20);

    // The offset may be left out as a whole and then counts as 0, but half of one, as in
    // 640x480+1, is refused.
    p = Parse({"-window", "--geometry=320x200"});
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.options.width, 320);
    EXPECT_EQ(p.options.x, 0);
}

TEST(ProgramOptionsTest, BadHostOptionsExitWithTwo) {
    // 65536000 microseconds is 65536 ms, one more than the longest period taken. A geometry needs
    // both sides, neither of them zero, and nothing after it.
    const std::vector<std::vector<std::string>> bad = {
        {"-delay"},
        {"-delay", "fast"},
        {"-delay", "-5"},
        {"-delay", "65536000"},
        {"-delay", "1e5"},
        {"-visual"},
        {"-geometry"},
        {"-geometry", "0x480"},
        {"-geometry", "640"},
        {"-geometry", "640x"},
        {"-geometry", "640x480+1"},
        {"-geometry", "x480+0+0"},
        {"-geometry", "640x480+0+0junk"},
        {"-geometry", "40000x480"},
    };
    for (const auto& words : bad) EXPECT_EQ(Parse(words).result, kExitBadOption) << words.back();
}

// The words Windows hosts start a saver with.
TEST(ProgramOptionsTest, TakesTheWindowsHostWords) {
    // What one command line must lead to: handle is the preview window if window is set and
    // otherwise the owner, which stays 0 when none is named. rest is what remains for the saver,
    // so /c:66010 gives up its number and leaves /c.
    struct Case {
        std::vector<std::string> words;
        bool window;
        unsigned long handle;
        bool owner;
        bool nothing;
        std::string rest;
    };
    const Case cases[] = {
        {{"/p", "1312"}, true, 1312, false, false, ""}, {{"/P:4294967295"}, true, 0xFFFFFFFFul, false, false, ""},
        {{"-p", "0x10"}, true, 16, false, false, ""},   {{"/c:66010"}, false, 66010, true, false, "/c"},
        {{"/c"}, false, 0, false, false, "/c"},         {{"/a"}, false, 0, false, true, ""},
        {{"/A:1312"}, false, 0, false, true, ""},       {{"/s"}, false, 0, false, false, "/s"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.words);
        ASSERT_EQ(p.result, 0) << c.words[0];
        EXPECT_EQ(p.options.windowGiven, c.window) << c.words[0];
        // One handle column serves two fields, and window picks the one to compare.
        EXPECT_EQ(c.window ? p.options.window : p.options.owner, c.handle) << c.words[0];
        EXPECT_EQ(p.options.ownerGiven, c.owner) << c.words[0];
        EXPECT_EQ(p.options.nothing, c.nothing) << c.words[0];
        EXPECT_EQ(JoinWords(p.options.words), c.rest) << c.words[0];
    }
    // Handles here may use all 32 bits, unlike -window-id, which already refuses 0x20000000.
    // 4294967296 is one past the largest. A bare /c is fine, but a colon after it demands a
    // number.
    const std::vector<std::vector<std::string>> bad = {
        {"/p"}, {"/p", "window"}, {"/p:"}, {"/p", "0"}, {"/p", "4294967296"}, {"/c:x"}, {"/c:"},
    };
    for (const auto& words : bad) EXPECT_EQ(Parse(words).result, kExitBadOption) << words.back();
}

}  // namespace
