// The profile file under faults: a writer killed at any moment, a write that
// runs out of room, a full filesystem and a read-only one, a profile that is
// a link, a pipe or a device. Each leaves the old file or the new one, whole,
// and a failed write says so, and why.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;

constexpr LPCSTR kFile = "CONTROL.INI";
constexpr LPCSTR kSection = "Screen Saver.Zellvane";
constexpr int kKills = 200;
constexpr int kChildSkipped = 77;

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A profile large enough that writing it takes many system calls, so that
// kills land inside a write and not only between writes.
std::string LargeProfile() {
    std::string text = "; kept as it is\r\n[Screen Saver.Zellvane]\r\nMode=Black Hole\r\nRandom=0\r\n";
    for (int i = 0; i < 4000; ++i) text += "[Other " + std::to_string(i) + "]\r\nKey=" + std::string(48, 'v') + "\r\n";
    return text;
}

// Runs body in a child process, which may change its limits or namespaces
// without touching the test. body returns "" when all held, "skip: why" when
// the fault cannot be made here, or what went wrong.
std::string InChild(const std::function<std::string()>& body, bool* skipped) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        std::string message = body();
        bool skip = message.rfind("skip: ", 0) == 0;
        if (write(pipeFds[1], message.data(), message.size()) < 0) _exit(2);
        _exit(skip ? kChildSkipped : message.empty() ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string message;
    char chunk[256];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) message.append(chunk, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *skipped = WIFEXITED(status) && WEXITSTATUS(status) == kChildSkipped;
    if (!WIFEXITED(status)) return "the child died: " + message;
    return WEXITSTATUS(status) == 0 || *skipped ? message : (message.empty() ? "failed" : message);
}

class ProfileFaultTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zellvane-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        savedConfig_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        UseProfileStore(&g_fileProfileStore);
    }
    void TearDown() override {
        if (savedConfig_)
            setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path Folder() const { return root_ / "zellvane"; }
    void WriteProfile(const std::string& text) {
        fs::create_directories(Folder());
        std::ofstream(Folder() / kFile, std::ios::binary) << text;
    }
    // Copies a killed writer left beside the profile.
    int RemoveLeftovers() {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.path().filename() != kFile) count += fs::remove(entry.path()) ? 1 : 0;
        return count;
    }

    fs::path root_;
    std::optional<std::string> savedConfig_;
};

TEST_F(ProfileFaultTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewWhole) {
    const std::string before = LargeProfile();
    const std::string written[2] = {ProfileWrite(before, kSection, "Mode", "Slide Screen"),
                                    ProfileWrite(before, kSection, "Mode", "Flip Screen")};
    WriteProfile(before);
    // Kills are spread over a few writes' time, from just after the start.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(WritePrivateProfileString(kSection, "Mode", "Flip Screen", kFile), TRUE);
    auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int64_t> delay(0, 3 * oneWrite.count() + 100);

    int leftovers = 0, changes = 0;
    std::string last = ReadWholeFile(Folder() / kFile);
    for (int kill = 0; kill < kKills; ++kill) {
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (unsigned n = 0;; ++n)
                WritePrivateProfileString(kSection, "Mode", n % 2 ? "Flip Screen" : "Slide Screen", kFile);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        ::kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        std::string now = ReadWholeFile(Folder() / kFile);
        ASSERT_TRUE(now == written[0] || now == written[1])
            << "kill " << kill << " left " << now.size() << " bytes, not a whole profile";
        changes += now != last;
        last = now;
        leftovers += RemoveLeftovers();
    }
    std::printf("%d kills: the profile changed %d times, %d unfinished copies were left beside it\n", kKills, changes,
                leftovers);
}

// The new copy cannot be written in full (as on a full disk): the write
// fails, the old file stays and the unfinished copy is removed.
TEST_F(ProfileFaultTest, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
    const std::string before = LargeProfile();
    WriteProfile(before);
    bool skipped = false;
    std::string result = InChild(
        [&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(before.size() / 2), static_cast<rlim_t>(before.size() / 2)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: no file size limit");
            if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                return std::string("the write reported success");
            return std::string();
        },
        &skipped);
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadWholeFile(Folder() / kFile), before);
    EXPECT_EQ(RemoveLeftovers(), 0);
}

// As above, but the program did nothing about SIGXFSZ: the write must fail
// with EFBIG, not have the signal end the program halfway.
TEST_F(ProfileFaultTest, AFileSizeLimitFailsTheWriteWithoutKillingTheProgram) {
    const std::string before = LargeProfile();
    WriteProfile(before);
    bool skipped = false;
    std::string result = InChild(
        [&] {
            rlimit limit{static_cast<rlim_t>(before.size() / 2), static_cast<rlim_t>(before.size() / 2)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("skip: no file size limit");
            if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                return std::string("the write reported success");
            std::string why = TakeProfileWriteError();
            if (why.find(std::strerror(EFBIG)) == std::string::npos) return "the failure says: " + why;
            return std::string();
        },
        &skipped);
    if (skipped) GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadWholeFile(Folder() / kFile), before);
    EXPECT_EQ(RemoveLeftovers(), 0);
}

// Everything under a folder, links not followed: each entry's kind, and the
// text of files and links.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string what;
        switch (entry.symlink_status().type()) {
        case fs::file_type::symlink: what = "link to " + fs::read_symlink(entry.path()).string(); break;
        case fs::file_type::regular: what = "file: " + ReadWholeFile(entry.path()); break;
        case fs::file_type::directory: what = "folder"; break;
        case fs::file_type::fifo: what = "pipe"; break;
        case fs::file_type::character: what = "device"; break;
        default: what = "other"; break;
        }
        tree[entry.path().lexically_relative(root).string()] = what;
    }
    return tree;
}

struct TargetCase {
    const char* what;
    // Makes zellvane/CONTROL.INI and what it leads to under the folder given;
    // false where that cannot be made here.
    std::function<bool(const fs::path&)> make;
    const char* landsOn;  // the file that takes the new text, or null when the write must fail
    const char* errorHas;
};

// Whatever stands in the profile's place stays there: a link stays a link and
// its target takes the new text; a pipe or a device is never replaced. No
// other entry changes, and a failure says why.
TEST_F(ProfileFaultTest, TheProfilesPlaceKeepsWhatStandsThere) {
    const std::string before = "[Screen Saver.Zellvane]\nMode=Black Hole\n";
    auto put = [&](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << before;
    };
    auto link = [](const fs::path& from, const std::string& to) {
        fs::create_directories(from.parent_path());
        fs::create_symlink(to, from);
    };
    const std::string profile = "zellvane/CONTROL.INI";
    const TargetCase cases[] = {
        {"a relative link",
         [&](const fs::path& r) {
             put(r / "dotfiles/zv.ini");
             link(r / profile, "../dotfiles/zv.ini");
             return true;
         },
         "dotfiles/zv.ini", ""},
        {"an absolute link to a link",
         [&](const fs::path& r) {
             put(r / "dotfiles/zv.ini");
             link(r / "links/zv", "../dotfiles/zv.ini");
             link(r / profile, (r / "links/zv").string());
             return true;
         },
         "dotfiles/zv.ini", ""},
        {"a link to no file yet",
         [&](const fs::path& r) {
             fs::create_directories(r / "dotfiles");
             link(r / profile, "../dotfiles/zv.ini");
             return true;
         },
         "dotfiles/zv.ini", ""},
        {"a link into a missing folder",
         [&](const fs::path& r) {
             link(r / profile, "../missing/zv.ini");
             return true;
         },
         nullptr, "missing/zv.ini"},
        {"a loop of links",
         [&](const fs::path& r) {
             link(r / profile, "loop");
             link(r / "zellvane/loop", "CONTROL.INI");
             return true;
         },
         nullptr, std::strerror(ELOOP)},
        {"a pipe",
         [&](const fs::path& r) {
             fs::create_directories(r / "zellvane");
             return mkfifo((r / profile).c_str(), 0600) == 0;
         },
         nullptr, "not a regular file"},
        {"a link to a pipe",
         [&](const fs::path& r) {
             fs::create_directories(r / "dotfiles");
             link(r / profile, "../dotfiles/pipe");
             return mkfifo((r / "dotfiles/pipe").c_str(), 0600) == 0;
         },
         nullptr, "not a regular file"},
        {"a device",
         [&](const fs::path& r) {
             fs::create_directories(r / "zellvane");
             return mknod((r / profile).c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         nullptr, "not a regular file"},
        {"a folder",
         [&](const fs::path& r) {
             put(r / profile / "keep");
             return true;
         },
         nullptr, std::strerror(EISDIR)},
    };
    int made = 0;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path root = root_ / std::to_string(made++);
        fs::create_directories(root);
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        if (!c.make(root)) {
            std::printf("%s cannot be made here; not tried\n", c.what);
            continue;
        }
        auto expected = Tree(root);
        if (c.landsOn) {
            bool existed = expected.count(c.landsOn) != 0;
            expected[c.landsOn] = "file: " + ProfileWrite(existed ? before : "", kSection, "Mode", "Slide Screen");
        }
        TakeProfileWriteError();
        EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), c.landsOn ? TRUE : FALSE);
        std::string why = TakeProfileWriteError();
        EXPECT_NE(why.find(c.errorHas), std::string::npos) << "the failure says: " << why;
        EXPECT_EQ(c.landsOn != nullptr, why.empty()) << why;
        EXPECT_EQ(Tree(root), expected);
    }
}

TEST_F(ProfileFaultTest, AFailureIsToldOnceAndOnlyTheLastIsKept) {
    fs::create_directories(Folder() / kFile);
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", "../CONTROL.INI"), FALSE);
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), FALSE);
    std::string why = TakeProfileWriteError();
    EXPECT_NE(why.find((Folder() / kFile).string()), std::string::npos) << why;
    EXPECT_EQ(TakeProfileWriteError(), "");
    fs::remove(Folder() / kFile);
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), TRUE);
    EXPECT_EQ(TakeProfileWriteError(), "");
}

// Mounts need a mount namespace of our own: as root, or as a user where user
// namespaces are allowed. Elsewhere the test is skipped.
bool EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* path, const std::string& text) { std::ofstream(path) << text; };
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the filesystem to the last byte.
void FillUp(const fs::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char> block(4096, 'x');
    for (size_t size = block.size(); size > 0;)
        if (write(fd, block.data(), size) < 0) size /= 2;
    fsync(fd);
    close(fd);
}

TEST_F(ProfileFaultTest, AFullOrReadOnlyFilesystemKeepsTheOldFile) {
    const std::string before = "[Screen Saver.Zellvane]\nMode=Black Hole\nRandom=0\n";
    bool skipped = false;
    std::string result = InChild(
        [&]() -> std::string {
            if (!EnterOwnMountNamespace()) return "skip: no mount namespace of our own here";
            fs::create_directories(Folder());
            if (mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=64k") != 0) return "skip: tmpfs cannot be mounted";
            std::ofstream(Folder() / kFile, std::ios::binary) << before;
            FillUp(Folder() / "filler");
            std::string message;
            if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                message += "a write to a full filesystem reported success; ";
            if (std::string why = TakeProfileWriteError(); why.find(std::strerror(ENOSPC)) == std::string::npos)
                message += "a full filesystem's failure says: " + why + "; ";
            fs::remove(Folder() / "filler");
            if (RemoveLeftovers() != 0) message += "a full filesystem kept an unfinished copy; ";
            if (mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
                return "skip: cannot remount read-only";
            if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                message += "a write to a read-only filesystem reported success; ";
            if (std::string why = TakeProfileWriteError(); why.find(std::strerror(EROFS)) == std::string::npos)
                message += "a read-only filesystem's failure says: " + why + "; ";
            if (ReadWholeFile(Folder() / kFile) != before) message += "the old file changed; ";
            return message;
        },
        &skipped);
    if (skipped) GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
}

}  // namespace

namespace {

// AddressSanitizer reserves far more address space than any memory limit
// would allow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The profile is a few lines: a file far larger in its place is neither read
// into memory nor rewritten. The saver runs with the defaults, and the write
// says why nothing was stored. Read under a memory limit, so that taking a
// 1.5 GB sparse file whole fails here at once.
TEST_F(ProfileFaultTest, AProfileTooLargeToBeOneIsNeitherReadNorReplaced) {
    const std::string head = "[Screen Saver.Zellvane]\nMode=Black Hole\nRandom=0\n";
    const struct {
        const char* what;
        off_t size;
    } cases[] = {{"1.5 GB sparse", off_t{3} << 29}, {"one byte over 1 MiB", (off_t{1} << 20) + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile(head);
        fs::path file = Folder() / kFile;
        fs::resize_file(file, static_cast<uintmax_t>(c.size));
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        bool skipped = false;
        std::string result = InChild(
            [&] {
                if (!kUnderAddressSanitizer) {
                    rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
                    setrlimit(RLIMIT_AS, &limit);
                }
                char value[32];
                GetPrivateProfileString(kSection, "Mode", "default", value, sizeof value, kFile);
                if (std::string(value) != "default") return std::string("read \"") + value + "\" from it";
                if (TakeProfileWriteError().find("too large") == std::string::npos)
                    return std::string("the read does not say the profile is too large");
                if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                    return std::string("the write reported success");
                std::string why = TakeProfileWriteError();
                if (why.find("too large") == std::string::npos) return "the write says: " + why;
                return std::string();
            },
            &skipped);
        EXPECT_EQ(result, "");
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(RemoveLeftovers(), 0);
        fs::remove(file);
    }
}

// A profile without any write permission was made read-only by its user: a
// write leaves it as it is and says so, even for root, whom the bits do not
// stop. A reader still reads it.
TEST_F(ProfileFaultTest, AReadOnlyProfileIsLeftAsItIs) {
    const std::string before = "; mine\n[Screen Saver.Zellvane]\nMode=Black Hole\nRandom=1\n";
    WriteProfile(before);
    fs::permissions(Folder() / kFile, fs::perms(0444));
    char value[32];
    GetPrivateProfileString(kSection, "Mode", "", value, sizeof value, kFile);
    EXPECT_STREQ(value, "Black Hole");
    EXPECT_EQ(WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile), FALSE);
    EXPECT_NE(TakeProfileWriteError().find("read-only"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(Folder() / kFile), before);
    struct stat info {};
    ASSERT_EQ(stat((Folder() / kFile).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(RemoveLeftovers(), 0);
}

}  // namespace
