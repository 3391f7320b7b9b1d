// The profile's file on Windows: CONTROL.INI in %APPDATA%\Zellvane, read and
// written by the same profile code as on Linux, every other byte kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

class ProfileFileTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("zellvane-test-" + std::to_string(std::rand()));
        fs::create_directories(root_);
        const char* saved = std::getenv("APPDATA");
        if (saved) saved_ = saved;
        _putenv_s("APPDATA", root_.string().c_str());
    }
    void TearDown() override {
        _putenv_s("APPDATA", saved_.c_str());
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path File() const { return root_ / "Zellvane" / "CONTROL.INI"; }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    std::string saved_;
};

TEST_F(ProfileFileTest, LivesInAppDataAndKeepsEveryOtherByte) {
    EXPECT_EQ(ProfileFolder(), (root_ / "Zellvane").string());
    ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Zellvane", "Mode", "Flip Screen", "CONTROL.INI"));
    EXPECT_EQ(Read(), "[Screen Saver.Zellvane]\nMode=Flip Screen\n");

    // A file written elsewhere, with LF line ends and other sections, keeps them.
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << "; mine\n[Colors]\nBackground=0 0 0\n[Screen Saver.Zellvane]\nMode = Smear Right\nRandom=1\n";
    }
    char value[32];
    GetPrivateProfileString("screen saver.zellvane", "MODE", "", value, sizeof value, "CONTROL.INI");
    EXPECT_STREQ(value, "Smear Right");
    ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Zellvane", "Random", "0", "CONTROL.INI"));
    EXPECT_EQ(Read(), "; mine\n[Colors]\nBackground=0 0 0\n[Screen Saver.Zellvane]\nMode = Smear Right\nRandom=0\n");
    // No copy is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "Zellvane")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ProfileFileTest, NamesThatReachOutsideTheFolderAreRefused) {
    for (const char* name : {"..\\CONTROL.INI", "a/b.ini", "C:CONTROL.INI", "..", ""})
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", name)) << name;
    EXPECT_FALSE(fs::exists(root_ / "CONTROL.INI"));
}

}  // namespace
