// The mode table's names and the two settings kept in CONTROL.INI, on the
// in-memory profile.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"
#include "tests/run_fixture.h"

namespace {

// Checks how the mode and the random flag pass between the engine's globals and the profile. Tests
// write the profile text, call FreshRun to reset the globals, load or save, and compare. The
// section name must be in place before settings are loaded or saved, so both the constructor and
// FreshRun set it.
constexpr const char* kSection = "Screen Saver.Zellvane";

class SettingsTest : public RunTest {
protected:
    SettingsTest() { std::strcpy(g_sectionName, kSection); }

    // A new run of the program: the profile stays, the globals start over.
    void FreshRun() {
        std::string kept;
        std::string ignored;
        // Remembers whether the file was there at all, so that a missing file stays missing and is
        // not recreated as an empty one.
        bool existed = g_memoryProfileStore.Load("CONTROL.INI", &kept, &ignored) == PROFILE_READ;
        StartOver();
        if (existed) *MemoryProfile("CONTROL.INI") = kept;
        // Starting over resets the globals, so the section name has to be copied in again.
        std::strcpy(g_sectionName, kSection);
    }

    static void SetProfile(const std::string& text) { *MemoryProfile("CONTROL.INI") = text; }

    static std::string Stored(const char* key) {
        char buffer[64];
        GetPrivateProfileString(kSection, key, "(absent)", buffer, sizeof buffer, "CONTROL.INI");
        return buffer;
    }
};

TEST_F(SettingsTest, NoProfileKeepsFlipScreenWithRandomOn) {
    for (const char* text : {"", "[Other]\nMode=Smear Right\nRandom=0\n", "[Screen Saver.Zellvane]\n"}) {
        SCOPED_TRACE(text);
        FreshRun();
        SetProfile(text);
        LoadSaverSettings();
        EXPECT_EQ(g_currentMode, 3);
        EXPECT_EQ(g_randomMode, 1);
    }
    // Cleared before FreshRun, which would otherwise carry the last text over.
    ClearMemoryProfiles();  // no file at all
    FreshRun();
    LoadSaverSettings();
    EXPECT_EQ(g_currentMode, 3);
    EXPECT_EQ(g_randomMode, 1);
}

TEST_F(SettingsTest, EveryNameSelectsItsRow) {
    // Profiles written by every earlier version name these.
    for (const char* name : {"Black Hole", "Color Shift", "Fade to Symmetry", "Flip Screen", "Random Black Out",
                             "Random Discolor", "Random Wash Out", "Rising Stripes", "Slide Screen", "Smear Right"})
        EXPECT_GE(FindModeByName(name), 0) << name;
    for (int16_t i = 0; i < g_modeCount; ++i) {
        FreshRun();
        SetProfile(std::string("[Screen Saver.Zellvane]\nMode=") + ModeTable[i].name + "\n");
        LoadSaverSettings();
        EXPECT_EQ(g_currentMode, i) << ModeTable[i].name;
    }
}

TEST_F(SettingsTest, AModeValueMustMatchANameExactly) {
    // The name has 11 letters, so 18 more make 29 and 19 more make 30. In the third value the
    // closing x keeps the blanks from being trailing ones; cut to 29 it is the name and 13 blanks,
    // which must not match either.
    const std::string longValues[] = {
        "Smear Right" + std::string(18, 'x'),  // 29 characters
        "Smear Right" + std::string(19, 'x'),  // cut to 29
        "Fade to Symmetry" + std::string(100, ' ') + "x",
        std::string(10000, 'M'),
    };
    struct Case {
        std::string value;
        int16_t mode;
    };
    // Case, spacing and punctuation all count, and a number is not taken as an index: "9" does not
    // select row 9.
    const Case cases[] = {
        {"Smear Right", 9},
        {"smear right", 5},
        {"SMEAR RIGHT", 5},
        {"Smear Right.", 5},
        {"Smear  Right", 5},
        {"Smear", 5},
        {"", 5},
        {"9", 5},
        {longValues[0], 5},
        {longValues[1], 5},
        {longValues[2], 5},
        {longValues[3], 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 40));
        FreshRun();
        // 5 is neither the default 3 nor the 9 of the one matching value, so finding it afterwards
        // means the load left the mode alone.
        g_currentMode = 5;
        SetProfile("[Screen Saver.Zellvane]\nMode=" + c.value + "\n");
        LoadSaverSettings();
        EXPECT_EQ(g_currentMode, c.mode);
    }
}

TEST_F(SettingsTest, AnAbsentModeNeverChangesTheCurrentOne) {
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        FreshRun();
        g_currentMode = mode;
        SetProfile("[Screen Saver.Zellvane]\nRandom=0\n");
        LoadSaverSettings();
        EXPECT_EQ(g_currentMode, mode);
    }
}

TEST_F(SettingsTest, RandomIsOnOnlyForExactlyOne) {
    struct Case {
        const char* line;  // null: no Random key
        int16_t flag;
    };
    const Case cases[] = {
        {"Random=1", 1},  {"Random=0", 0},  {"Random=", 0},  {"Random=yes", 0},
        {"Random=01", 0}, {"Random=11", 0}, {"Random=2", 0}, {nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(absent)");
        FreshRun();
        // A value no load produces, so each case shows that the flag was written. Unlike an absent
        // Mode, an absent Random does not keep the current value but turns the flag on.
        g_randomMode = 7;
        SetProfile(std::string("[Screen Saver.Zellvane]\nMode=Slide Screen\n") + (c.line ? c.line : "") + "\n");
        LoadSaverSettings();
        EXPECT_EQ(g_randomMode, c.flag);
        EXPECT_EQ(g_currentMode, 8);
    }
}

TEST_F(SettingsTest, SavedModeIsReadBackByTheNextRun) {
    // Two sections hold a Mode key, and the save may change only the saver's own, leaving its
    // other keys as they were.
    SetProfile("[Other]\nMode=Black Hole\n\n[Screen Saver.Zellvane]\nRandom=0\nExtra=kept\n");
    g_currentMode = 7;
    SaveModeSetting();
    EXPECT_EQ(Stored("Mode"), "Rising Stripes");
    EXPECT_EQ(Stored("Random"), "0");
    EXPECT_EQ(Stored("Extra"), "kept");

    // The globals are reset here, so the 7 and the 0 below can only have come from the profile.
    FreshRun();
    LoadSaverSettings();
    EXPECT_EQ(g_currentMode, 7);
    EXPECT_EQ(g_randomMode, 0);

    char other[32];
    GetPrivateProfileString("Other", "Mode", "", other, sizeof other, "CONTROL.INI");
    EXPECT_STREQ(other, "Black Hole");
}

TEST_F(SettingsTest, SavedRandomFlagIsOneOrZero) {
    struct Case {
        int16_t flag;
        const char* stored;
    };
    // Any nonzero flag is stored as "1", negative ones included, so a flag of 2 comes back as 1
    // after the reload.
    const Case cases[] = {{0, "0"}, {1, "1"}, {2, "1"}, {-1, "1"}, {INT16_MIN, "1"}};
    for (const Case& c : cases) {
        FreshRun();
        g_randomMode = c.flag;
        SaveRandomSetting();
        EXPECT_EQ(Stored("Random"), c.stored) << "flag " << c.flag;
        FreshRun();
        LoadSaverSettings();
        EXPECT_EQ(g_randomMode, c.flag ? 1 : 0);
    }
}

}  // namespace
