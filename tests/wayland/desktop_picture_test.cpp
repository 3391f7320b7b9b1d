// The desktop's picture over D-Bus against services of the test's own on a
// private bus: a portal and a KWin that answer as told, and a stranger on
// the same bus. What they send is hostile: a file they name is deleted only
// when it is the portal's own screenshot, a pipe or a PNG header never sets
// how much is read, and nothing they do keeps the saver waiting for good.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/ending_signals.h"
#include "platform/wayland/wayland_desktop_picture.h"

namespace fs = std::filesystem;

namespace {

// The pictures of 8x6 and 64x48 in these tests lie well inside these bounds; the 32767x32767 that
// the KWin test promises lies far outside them.
const PictureBounds kBounds{2560, 1920};  // a 640x480 screen at scale 4

// Writes a picture of one colour, three bytes to a pixel. The ASSERT inside returns from this
// helper alone, so a caller goes on after a failed write, with the test already marked as failed.
void WritePng(const fs::path& path, uint32_t width, uint32_t height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(size_t{width} * height * 3, 0x40);
    // The row stride of 0 lets libpng work it out from the width and format, which fits pixels
    // because its rows are packed without padding.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

// A valid PNG of a few bytes whose header claims a huge picture.
void WriteHugeHeaderPng(const fs::path& path) {
    // A chunk is the length, the type, the data and a checksum, with numbers stored high byte
    // first: be(5) gives the bytes 0, 0, 0, 5. The checksum covers type and data but not the
    // length, so body is built first and used for both.
    auto chunk = [](std::string type, std::string data) {
        std::string body = type + data;
        uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        return be(static_cast<uint32_t>(data.size())) + body + be(crc);
    };
    // The braced list keeps the zero bytes; built from a string literal, the string would end at
    // the first of them.
    std::string ihdr{0, 0, 0x7f, char(0xff), 0, 0, 0x7f, char(0xff), 8, 2, 0, 0, 0};
    // Four bytes are all the image data there is, far less than the header claims. A reader that
    // sized its buffer by the header would allocate for pixels that never come.
    uint8_t row[4] = {};
    uint8_t packed[64];
    // Goes into compress() as the room in packed and comes back as the number of bytes used, which
    // is the length idat takes.
    uLongf size = sizeof packed;
    ASSERT_EQ(compress(packed, &size, row, sizeof row), Z_OK);
    std::string idat(reinterpret_cast<char*>(packed), size);
    // The chunks are std::string, so their zero bytes reach the file. The stream is a temporary
    // and closes at the end of this statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n"
                                          << chunk("IHDR", ihdr) << chunk("IDAT", idat) << chunk("IEND", "");
}

// A home of the test's own, in which the portal's screenshots are left.
class PortalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp() puts the folder's real name over the X's in place;
        // home_ can be set only after that.
        char folder[] = "/tmp/zellvane-picture-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        home_ = folder;
        fs::create_directories(home_ / "Pictures");
        fs::create_directories(home_ / "Documents");
        // With both variables inside the temporary folder, code that finds the user's folders
        // through them lands there and not in the home of whoever runs the tests.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    }
    // Removes symbolic links themselves and not what they point to, and takes pipes along with
    // plain files.
    void TearDown() override { fs::remove_all(home_); }
    // Escapes nothing, so it suits paths without special characters. Cases that need an escape add
    // it by hand, as in Uri(victim) + "%00.png". An absolute path brings the third slash itself.
    std::string Uri(const fs::path& path) { return "file://" + path.string(); }

    fs::path home_;
};

TEST_F(PortalFiles, OnlyAPlainFileUriNamesAPath) {
    // An empty path stands for a refusal. Dots, doubled slashes and a trailing slash are expected
    // to be refused, not tidied up, and an escaped slash counts like a plain one: "..%2F.bashrc"
    // fares no better than "../.bashrc".
    struct Case {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///home/u/Pictures/Screenshot.png", "/home/u/Pictures/Screenshot.png"},
        {"file:///home/u/Pictures/Screenshot%20from%20today.png", "/home/u/Pictures/Screenshot from today.png"},
        {"file:///home/u/Pictures/..%2F.bashrc", ""},
        {"file:///home/u/Pictures/../.bashrc", ""},
        {"file:///home/u/./Pictures/a.png", ""},
        {"file:///home/u//a.png", ""},
        {"file:///home/u/thesis.odt%00.png", ""},
        {"file:///home/u/a.png%2", ""},
        {"file:///home/u/a.png%zz", ""},
        {"file://relative.png", ""},
        {"file:///home/u/Pictures/", ""},
        {"http://example.invalid/a.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PathOfFileUri(c.uri), c.path) << c.uri;
}

TEST_F(PortalFiles, OnlyTheScreenshotJustReadIsRemoved) {
    WritePng(home_ / "Pictures/Screenshot.png", 8, 6);
    WritePng(home_ / "Documents/report.png", 8, 6);
    WritePng(home_ / "Documents/linked.png", 8, 6);
    fs::create_symlink(home_ / "Documents/linked.png", home_ / "Pictures/Screenshot-1.png");
    // From here on report.png has two names, one in each folder. Both are tried below, and both
    // must be readable and still be there afterwards.
    fs::create_hard_link(home_ / "Documents/report.png", home_ / "Pictures/Screenshot-2.png");
    std::ofstream(home_ / "Pictures/notes.txt") << "not a picture";
    // Being read and being removed are separate expectations: a file may be read and kept. The
    // missing file counts as gone because it was never there.
    struct Case {
        const char* name;
        FileRead read;
        bool gone;
    } cases[] = {
        {"Pictures/Screenshot.png", FILE_READ, true},
        {"Documents/report.png", FILE_READ, false},        // not where screenshots are left
        {"Pictures/Screenshot-1.png", FILE_UNREADABLE, false},  // a link is not followed
        {"Pictures/Screenshot-2.png", FILE_READ, false},   // a second name of another file
        {"Pictures/notes.txt", FILE_UNREADABLE, false},
        {"Pictures/missing.png", FILE_UNREADABLE, true},
    };
    for (const Case& c : cases) {
        DesktopPicture picture;
        fs::path path = home_ / c.name;
        EXPECT_EQ(ReadPortalFile(path, kBounds, true, &picture), c.read) << c.name;
        // symlink_status() looks at the link itself. Following it would report on linked.png, and
        // a link left behind after its target was deleted would pass as gone.
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.gone) << c.name;
        if (c.read == FILE_READ) {
            // 8 x 6 = 48, so pixels holds one element for each pixel, not one for each colour
            // byte.
            EXPECT_EQ(picture.pixels.size(), 48u) << c.name;
        }
    }
    // The loop checks the link's own name; this checks that the file behind it was not deleted
    // through it.
    EXPECT_TRUE(fs::exists(home_ / "Documents/linked.png"));
}

TEST_F(PortalFiles, NeitherAPipeNorAHugeHeaderIsWaitedOnOrAllocated) {
    // Nobody opens this pipe for writing. An ordinary blocking open for reading would wait for a
    // writer, so it is part of the check that the call below returns at all.
    ASSERT_EQ(mkfifo((home_ / "Pictures/Screenshot.png").c_str(), 0600), 0);
    WriteHugeHeaderPng(home_ / "Pictures/Screenshot-1.png");
    DesktopPicture picture;
    EXPECT_EQ(ReadPortalFile(home_ / "Pictures/Screenshot.png", kBounds, true, &picture), FILE_UNREADABLE);
    EXPECT_TRUE(fs::exists(home_ / "Pictures/Screenshot.png"));
    EXPECT_EQ(ReadPortalFile(home_ / "Pictures/Screenshot-1.png", kBounds, true, &picture), FILE_TOO_LARGE);
    EXPECT_TRUE(picture.pixels.empty());
    // An empty vector could still have been grown and then cleared, which keeps its capacity. Zero
    // capacity shows that no room for the claimed picture was ever held.
    EXPECT_EQ(picture.pixels.capacity(), 0u);
}

// A private session bus, and services on it that run in threads of their
// own, each with its own connection.
class DesktopBus : public PortalFiles {
protected:
    // The base class goes first because the bus's configuration and socket live in home_. Where
    // the daemon is missing, bus_ stays null, which is what the tests look at before they start.
    void SetUp() override {
        PortalFiles::SetUp();
        if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
        // No service folders: nothing of the machine's own is started on it.
        std::ofstream(home_ / "bus.conf") << "<busconfig><type>session</type><listen>unix:path=" << (home_ / "bus").string()
                                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                             "<allow own=\"*\"/></policy></busconfig>";
        // Carries the address the daemon prints. Waiting for it also tells the test that the
        // daemon is up, so no delay or retry is needed before connecting.
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        daemon_ = fork();
        ASSERT_GE(daemon_, 0);
        if (daemon_ == 0) {
            // Puts the pipe's write end at descriptor 3, the number given in --print-address=3.
            // The copy made by dup2() stays open across execl().
            dup2(out[1], 3);
            std::string config = "--config-file=" + (home_ / "bus.conf").string();
            execl("/usr/bin/dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--nopidfile",
                  "--print-address=3", nullptr);
            // Reached only if execl() fails. The child is then still a copy of the test program,
            // and exit() would run its exit handlers and flush its buffered output a second time.
            _exit(127);
        }
        // While this copy is open the pipe has a writer, and read() would wait forever on a daemon
        // that died without printing. With it closed, read() returns 0 and the ASSERT below
        // reports it.
        close(out[1]);
        char line[512] = "";
        ssize_t got = read(out[0], line, sizeof line - 1);
        close(out[0]);
        ASSERT_GT(got, 0) << "dbus-daemon did not start";
        address_ = std::string(line, static_cast<size_t>(got));
        while (!address_.empty() && address_.back() == '\n') address_.pop_back();
        ASSERT_GE(Connect(&bus_), 0);
    }
    // The order matters: the service threads end before the connections close, the daemon ends
    // after its clients, and the folder with its socket goes last.
    void TearDown() override {
        for (auto& t : services_) {
            stop_ = true;
            t.join();
        }
        // Joining the threads first means that no handler can still be writing held_. It is null
        // in tests that hold no call, which sd-bus accepts.
        sd_bus_message_unref(held_);
        if (bus_) sd_bus_flush_close_unref(bus_);
        // daemon_ is still -1 if SetUp() skipped or fork() failed, and kill(-1) would signal every
        // process this user may signal.
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        PortalFiles::TearDown();
    }
    // Opens the connection by address, not through sd-bus's default session bus, so the tests
    // never touch the desktop they run on. The first failing step's negative error is returned and
    // the later steps are skipped.
    int Connect(sd_bus** bus) {
        int r = sd_bus_new(bus);
        if (r >= 0) r = sd_bus_set_address(*bus, address_.c_str());
        // Makes sd_bus_start() say Hello to the daemon, which gives the connection its unique
        // name. The portal's handle paths are built from that name.
        if (r >= 0) r = sd_bus_set_bus_client(*bus, 1);
        if (r >= 0) r = sd_bus_start(*bus);
        return r;
    }
    // Runs a service on a connection of its own until the test ends. Its
    // name is taken before this returns.
    void Serve(const char* name, const char* path, const char* interface, const sd_bus_vtable* vtable, void* data,
               std::function<void(sd_bus*)> each = {}) {
        // The connection is set up on the calling thread and then used by the service thread
        // alone, as an sd-bus connection must not be used by two threads at once. The object is
        // added before the name is requested, so whoever finds the name also finds the method.
        sd_bus* bus = nullptr;
        ASSERT_GE(Connect(&bus), 0);
        ASSERT_GE(sd_bus_add_object_vtable(bus, nullptr, path, interface, vtable, data), 0);
        ASSERT_GE(sd_bus_request_name(bus, name, 0), 0);
        services_.emplace_back([this, bus, each] {
            while (!stop_) {
                // Handles what is queued until nothing is left, then gives each its turn.
                while (sd_bus_process(bus, nullptr) > 0) {}
                if (each) each(bus);
                // Waits at most 20,000 microseconds, or 20 ms. That bounds how late the thread
                // notices stop_, and how long each waits for its next turn on a quiet bus.
                sd_bus_wait(bus, 20'000);
            }
            sd_bus_flush_close_unref(bus);
        });
    }
    std::string address_;
    pid_t daemon_ = -1;
    sd_bus* bus_ = nullptr;
    // Atomic because TearDown() sets it while the service threads are reading it.
    std::atomic<bool> stop_{false};
    sd_bus_message* held_ = nullptr;
    std::vector<std::thread> services_;
};

// The portal answers each request with `response` and `uri`; before it
// does, a stranger sends a Response of its own on the same path.
struct FakePortal {
    // The code sent in the Response signal, except 99, which OnScreenshot() takes as an order to
    // send none.
    uint32_t response = 0;
    std::string uri;
    // Empty means that no stranger takes part.
    std::string strangerUri;
    std::string strangerAddress;
};

// Replies with the request's handle first and sends the outcome later as a signal on that path, as
// the portal does. The vtable's signature has already been matched by sd-bus, so the arguments are
// read without checks.
int OnScreenshot(sd_bus_message* call, void* data, sd_bus_error*) {
    auto* portal = static_cast<FakePortal*>(data);
    sd_bus* bus = sd_bus_message_get_bus(call);
    const char* parent = nullptr;
    const char* token = nullptr;
    sd_bus_message_read(call, "s", &parent);
    sd_bus_message_enter_container(call, 'a', "{sv}");
    while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(call, "s", &key);
        if (std::string(key) == "handle_token")
            sd_bus_message_read(call, "v", "s", &token);
        else
            sd_bus_message_skip(call, "v");
        sd_bus_message_exit_container(call);
    }
    // The handle comes from the caller's unique name without its colon and with dots made
    // underscores: ":1.42" becomes "1_42", and the path ends in "1_42/" and the token. A caller
    // can thus work out the path before it calls.
    std::string sender = sd_bus_message_get_sender(call) + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    std::string handle = std::string("/org/freedesktop/portal/desktop/request/") + sender + "/" + (token ? token : "");
    int r = sd_bus_reply_method_return(call, "o", handle.c_str());
    if (!portal->strangerUri.empty()) {
        // A connection of its own gives the stranger another unique name. Path, interface, member
        // and response code are those of a successful answer, so the sender is what tells the two
        // apart.
        sd_bus* stranger = nullptr;
        sd_bus_new(&stranger);
        sd_bus_set_address(stranger, portal->strangerAddress.c_str());
        sd_bus_set_bus_client(stranger, 1);
        sd_bus_start(stranger);
        sd_bus_emit_signal(stranger, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", 0, 1,
                           "uri", "s", portal->strangerUri.c_str());
        // Flushing here pushes the stranger's signal out before the portal sends its own below.
        sd_bus_flush_close_unref(stranger);
    }
    if (portal->response != 99)
        sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}",
                           portal->response, 1, "uri", "s", portal->uri.c_str());
    return r;
}

const sd_bus_vtable kPortalVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Screenshot", "sa{sv}", "o", OnScreenshot, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// A permission store where the user allowed screenshots.
int OnAllowedLookup(sd_bus_message* call, void*, sd_bus_error*) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    // The numbers are counts: one entry in the dictionary, whose list holds one string, "yes".
    if (r >= 0) r = sd_bus_message_append(reply, "a{sas}", 1, "", 1, "yes");
    if (r >= 0) r = sd_bus_message_append(reply, "v", "s", "");
    // With a null bus, sd-bus sends the reply on the connection the message belongs to.
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}
const sd_bus_vtable kAllowingStoreVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Lookup", "ss", "a{sas}v", OnAllowedLookup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

TEST_F(DesktopBus, OnlyThePortalsOwnAnswerIsTakenAndOnlyItsScreenshotRemoved) {
    if (!bus_) return;
    fs::path victim = home_ / "Documents/thesis.odt";
    std::ofstream(victim) << "years of work";
    fs::path shot = home_ / "Pictures/Screenshot.png";
    WritePng(shot, 8, 6);
    WritePng(home_ / "Pictures/Screenshot-1.png", 8, 6);
    ASSERT_EQ(mkfifo((home_ / "Pictures/Screenshot-2.png").c_str(), 0600), 0);
    WriteHugeHeaderPng(home_ / "Pictures/Screenshot-3.png");
    // An empty removed means that the case names no file that must vanish. Just the first case may
    // use shot, since it is deleted there.
    struct Case {
        const char* what;
        uint32_t response;
        std::string uri, strangerUri;
        PictureAnswer answer;
        fs::path removed;
    } cases[] = {
        {"a stranger's answer first", 0, Uri(shot), Uri(victim), PICTURE_TAKEN, shot},
        {"cancelled, naming a file", 1, Uri(victim), "", PICTURE_FAILED, {}},
        {"refused, naming a file", 2, Uri(home_ / "Pictures/Screenshot-1.png"), "", PICTURE_FAILED, {}},
        {"up and across by an escape", 0, "file://" + (home_ / "Pictures").string() + "/..%2FDocuments%2Fthesis.odt",
         "", PICTURE_FAILED, {}},
        {"a NUL before .png", 0, Uri(victim) + "%00.png", "", PICTURE_FAILED, {}},
        {"a pipe", 0, Uri(home_ / "Pictures/Screenshot-2.png"), "", PICTURE_FAILED, {}},
        {"a huge header", 0, Uri(home_ / "Pictures/Screenshot-3.png"), "", PICTURE_FAILED, {}},
    };
    FakePortal portal;
    portal.strangerAddress = address_;
    Serve("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
          kPortalVtable, &portal);
    Serve("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
          "org.freedesktop.impl.portal.PermissionStore", kAllowingStoreVtable, nullptr);
    for (const Case& c : cases) {
        // The service thread reads portal while it handles a Screenshot call, so its fields are
        // refilled between calls.
        portal.response = c.response;
        portal.uri = c.uri;
        portal.strangerUri = c.strangerUri;
        DesktopPicture picture;
        std::string why;
        EXPECT_EQ(TakePortalScreenshot(bus_, kBounds, &picture, &why), c.answer) << c.what << ": " << why;
        // Checked after every case, as several of them name this file or try to reach it by a
        // detour.
        EXPECT_TRUE(fs::exists(victim)) << c.what;
        if (!c.removed.empty()) {
            EXPECT_FALSE(fs::exists(c.removed)) << c.what;
        }
        if (c.answer == PICTURE_TAKEN) {
            // The width of shot. The stranger named a text file, which could not have given a
            // picture 8 pixels wide.
            EXPECT_EQ(picture.width, 8) << c.what;
        }
    }
    // Neither a screenshot named in a refused request nor one too large to be read may be deleted.
    EXPECT_TRUE(fs::exists(home_ / "Pictures/Screenshot-1.png"));
    EXPECT_TRUE(fs::exists(home_ / "Pictures/Screenshot-3.png"));
}

// A permission store that takes the call and never answers: it holds the
// call until the test ends.
int OnLookup(sd_bus_message* call, void* data, sd_bus_error*) {
    *static_cast<sd_bus_message**>(data) = sd_bus_message_ref(call);
    // Tells sd-bus that the call is dealt with. On 0 it would answer the caller with an error
    // itself, and the store would no longer be silent.
    return 1;
}
const sd_bus_vtable kSilentStoreVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Lookup", "ss", "a{sas}v", OnLookup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

TEST_F(DesktopBus, ASilentPermissionStoreIsNamed) {
    if (!bus_) return;
    FakePortal portal;
    portal.response = 99;  // takes the request and never answers
    Serve("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
          kPortalVtable, &portal);
    Serve("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
          "org.freedesktop.impl.portal.PermissionStore", kSilentStoreVtable, &held_);
    DesktopPicture picture;
    std::string why;
    EXPECT_EQ(TakePortalScreenshot(bus_, kBounds, &picture, &why), PICTURE_FAILED);
    // The reason must name the store that kept silent. It may not speak of "Allow", as nothing was
    // learnt about what the user chose.
    EXPECT_NE(why.find("permission store"), std::string::npos) << why;
    EXPECT_EQ(why.find("Allow"), std::string::npos) << why;
}

TEST_F(DesktopBus, AnEndingSignalEndsTheWaitAndSaysSo) {
    if (!bus_) return;
    FakePortal portal;
    portal.response = 99;
    Serve("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
          kPortalVtable, &portal);
    Serve("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
          "org.freedesktop.impl.portal.PermissionStore", kAllowingStoreVtable, nullptr);
    // Must come before the thread starts: unwatched, SIGTERM would end the whole test program.
    ASSERT_TRUE(WatchEndingSignals());
    // Whenever it comes, before the call or during a wait, it ends the saver's part.
    std::thread signal([] {
        // 200,000 microseconds, a fifth of a second. The portal never answers here, so the signal
        // is what should end the wait.
        usleep(200'000);
        kill(getpid(), SIGTERM);
    });
    DesktopPicture picture;
    std::string why;
    PictureAnswer answer = TakePortalScreenshot(bus_, kBounds, &picture, &why);
    // Joined before the watch is lifted, so that the signal cannot arrive when nothing catches it
    // any more.
    signal.join();
    UnwatchEndingSignals();
    EXPECT_EQ(answer, PICTURE_FAILED);
    EXPECT_NE(why.find("a signal ended"), std::string::npos) << why;
}

// KWin's screenshot: a reply promising width x height, and pixels written
// to the pipe without end, until the saver closes its end.
struct FakeKWin {
    uint32_t width = 64, height = 48;
    // -1 while no capture is open. The handler and the writing function both run on the service's
    // thread, so it needs no lock.
    int pipe = -1;
};

int OnCaptureWorkspace(sd_bus_message* call, void* data, sd_bus_error*) {
    auto* kwin = static_cast<FakeKWin*>(data);
    int fd = -1;
    sd_bus_message_skip(call, "a{sv}");
    sd_bus_message_read(call, "h", &fd);
    // The descriptor read from the message belongs to the message and is closed with it. The copy
    // lets the writing go on after this handler returns.
    kwin->pipe = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // Five entries follow. The stride is four bytes a pixel, so 64 pixels make 256.
    return sd_bus_reply_method_return(call, "a{sv}", 5, "width", "u", kwin->width, "height", "u", kwin->height,
                                      "stride", "u", kwin->width * 4, "format", "u", 5u, "type", "s", "raw");
}

const sd_bus_vtable kKWinVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("CaptureWorkspace", "a{sv}h", "a{sv}", OnCaptureWorkspace, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

TEST_F(DesktopBus, KWinsPipeIsReadOnlyAsFarAsTheScreenCouldBe) {
    if (!bus_) return;
    struct Case {
        // 64 x 48 at four bytes is 12,288 bytes. 32767 x 32767 is 4,294,705,156, just under what
        // 32 bits can count, so it must be turned down for its size and not because a product
        // wrapped round.
        uint32_t width, height;
        PictureAnswer answer;
    } cases[] = {{64, 48, PICTURE_TAKEN}, {32767, 32767, PICTURE_UNAVAILABLE}};
    FakeKWin kwin;
    // One write of this can already exceed the 12,288 bytes promised for the small picture. No end
    // of file follows, so the reader has to stop by its own count.
    std::vector<uint8_t> zeros(65536, 0x80);
    Serve("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", kKWinVtable, &kwin, [&](sd_bus*) {
        // Without end: each round writes what the pipe takes, until the saver's end is closed.
        if (kwin.pipe < 0) return;
        // On a full pipe a blocking write would hold up the service thread, which then could
        // neither answer calls nor notice stop_.
        fcntl(kwin.pipe, F_SETFL, O_NONBLOCK);
        while (write(kwin.pipe, zeros.data(), zeros.size()) > 0) {}
        // The loop above ends on a failed write. A full pipe is tried again next round; EPIPE
        // means the reader has closed its end, and the copy is let go.
        if (errno == EPIPE) {
            close(kwin.pipe);
            kwin.pipe = -1;
        }
    });
    // Without this, writing to a pipe whose reader has gone would kill the test program instead of
    // failing with EPIPE.
    signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        kwin.width = c.width;
        kwin.height = c.height;
        DesktopPicture picture;
        std::string why;
        EXPECT_EQ(TakeKWinScreenshot(bus_, kBounds, &picture, &why), c.answer) << c.width << ": " << why;
        if (c.answer == PICTURE_TAKEN) {
            EXPECT_EQ(picture.pixels.size(), size_t{c.width} * c.height);
        }
        // Capacity and not size, so that room taken for the huge picture would show even if it was
        // cleared again. The limit is 64 x 48 = 3,072 pixels in both cases.
        EXPECT_LE(picture.pixels.capacity(), size_t{64} * 48);
    }
}

}  // namespace
