// The profile's file on Windows: CONTROL.INI in %APPDATA%\Zellvane, read and
// written by the same profile code as on Linux, every other byte kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_helpers.h"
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

// A profile saved as UTF-16 (what Notepad's "Unicode" writes) is read, and a
// write changes only its own line, in UTF-16 again.
TEST_F(ProfileFileTest, AUtf16ProfileIsReadAndWrittenInUtf16) {
    auto utf16 = [](const std::u16string& text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary)
        << utf16(u"; Zo\u00EB\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\nRandom=1\r\n");
    char value[32];
    GetPrivateProfileString("Screen Saver.Zellvane", "Mode", "", value, sizeof value, "CONTROL.INI");
    EXPECT_STREQ(value, "Black Hole");
    ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Zellvane", "Random", "0", "CONTROL.INI"));
    EXPECT_EQ(Read(), utf16(u"; Zo\u00EB\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\nRandom=0\r\n"));
}

// A read-only profile is the user's choice: it is read, never replaced, and
// the failed write says why. One far too large to be a profile is neither.
TEST_F(ProfileFileTest, AReadOnlyOrHugeProfileIsLeftAsItIs) {
    const std::string before = "[Screen Saver.Zellvane]\r\nMode=Black Hole\r\nRandom=1\r\n";
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << before;
    ASSERT_TRUE(SetReadOnly(File().wstring(), true));
    char value[32];
    GetPrivateProfileString("Screen Saver.Zellvane", "Mode", "", value, sizeof value, "CONTROL.INI");
    EXPECT_STREQ(value, "Black Hole");
    EXPECT_FALSE(WritePrivateProfileString("Screen Saver.Zellvane", "Mode", "Slide Screen", "CONTROL.INI"));
    EXPECT_NE(TakeProfileWriteError().find("read-only"), std::string::npos);
    EXPECT_EQ(Read(), before);
    ASSERT_TRUE(SetReadOnly(File().wstring(), false));

    ASSERT_TRUE(ExtendSparse(File().wstring(), 3LL << 29));  // 1.5 GB, not written
    GetPrivateProfileString("Screen Saver.Zellvane", "Mode", "default", value, sizeof value, "CONTROL.INI");
    EXPECT_STREQ(value, "default");
    EXPECT_FALSE(WritePrivateProfileString("Screen Saver.Zellvane", "Mode", "Slide Screen", "CONTROL.INI"));
    EXPECT_NE(TakeProfileWriteError().find("too large"), std::string::npos);
    EXPECT_EQ(fs::file_size(File()), uintmax_t{3} << 29);
}

TEST_F(ProfileFileTest, NamesThatReachOutsideTheFolderAreRefused) {
    for (const char* name : {"..\\CONTROL.INI", "a/b.ini", "C:CONTROL.INI", "..", ""})
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", name)) << name;
    EXPECT_FALSE(fs::exists(root_ / "CONTROL.INI"));
}

}  // namespace
