// The profile file under faults: a writer killed at any moment, a write that
// runs out of room, a full filesystem and a read-only one. Each leaves the old
// file or the new one, whole, and a failed write says so.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    std::printf("%d kills: the profile changed %d times, %d unfinished copies were left beside it\n", kKills,
                changes, leftovers);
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

// Mounts need a mount namespace of our own: as root, or as a user where user
// namespaces are allowed. Elsewhere the test is skipped.
bool EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* path, const std::string& text) {
            std::ofstream(path) << text;
        };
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
            fs::remove(Folder() / "filler");
            if (RemoveLeftovers() != 0) message += "a full filesystem kept an unfinished copy; ";
            if (mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
                return "skip: cannot remount read-only";
            if (WritePrivateProfileString(kSection, "Mode", "Slide Screen", kFile) != FALSE)
                message += "a write to a read-only filesystem reported success; ";
            if (ReadWholeFile(Folder() / kFile) != before) message += "the old file changed; ";
            return message;
        },
        &skipped);
    if (skipped) GTEST_SKIP() << result;
    EXPECT_EQ(result, "");
}

}  // namespace
