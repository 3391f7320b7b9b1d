// The saver host on the headless backend: the command line, the saver
// window, and the default handling that closes the saver on user input.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/geometry.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "tests/run_fixture.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Packs x into the low word and y into the high word, as mouse messages carry them: (63, 0) gives
// 63, and (20, 20) gives 20 + 20 * 65536 = 1310740.
LPARAM MousePosition(int x, int y) { return static_cast<LPARAM>(x | (y << 16)); }

class SaverHostTest : public RunTest {
protected:
    SaverHostTest() : RunTest(kWidth, kHeight) { Begin(); }

    // A new run of the program, with the profile the tests start from.
    void StartOver() {
        // The order matters: the base restart empties the memory profiles, so the profile text has
        // to be written again after it.
        RunTest::StartOver();
        Begin();
    }
    void Begin() {
        *MemoryProfile("CONTROL.INI") = "[Screen Saver.Zellvane]\nMode=Random Black Out\nRandom=0\n";
        // The counters belong to the fixture and not to the run, so a test that loops over cases
        // would carry them from one case into the next without this reset.
        closeCount = 0;
        quitCode = -1;
    }

    // The window appears with the cursor elsewhere; the move it queues is
    // handled with the cursor at (x, y), so that is the first reference.
    void OpenSaver(int x, int y) {
        SetHeadlessCursor(kWidth - 1, kHeight - 1);
        ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
        SetHeadlessCursor(x, y);
        Pump();
        ASSERT_TRUE(Running());
    }

    // Dispatches what waits, counting each WM_CLOSE that reaches the saver.
    void Pump() {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so a saver that stays open doesn't
        // block the test. Unlike GetMessage it also returns true for WM_QUIT, which is why the
        // loop has to look for that message itself.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitCode = msg.wParam;
                break;
            }
            // Counted before the dispatch, while the window still exists. Only queued messages
            // pass through here; a WM_CLOSE delivered with SendMessage would reach the window
            // without being counted.
            if (msg.message == WM_CLOSE && msg.hwnd == g_saverWindow) ++closeCount;
            DispatchMessage(&msg);
        }
    }

    // Both halves are needed: g_closing is set as soon as an input is accepted, while the window
    // lives on until the queued WM_CLOSE is dispatched.
    bool Running() { return IsWindow(g_saverWindow) && !g_closing; }

    POINT Cursor() {
        POINT p;
        GetCursorPos(&p);
        return p;
    }

    int closeCount = 0;
    // Stays -1 until Pump takes a WM_QUIT, so 0 means a normal end and not merely that nothing
    // happened.
    int quitCode = -1;
};

// A user's touch as the saver window receives it; the mouse has already
// moved the cursor to where the touch happens.
struct Touch {
    const char* name;
    UINT message;
    WPARAM wParam;
};

// For both activation messages a wParam of 0 means that the window or application is losing
// activation. Each entry is expected to follow the same distance rule as a real mouse move.
const Touch kMoves[] = {
    {"mouse move", WM_MOUSEMOVE, 0},
    {"deactivation", WM_ACTIVATE, 0},
    {"application deactivation", WM_ACTIVATEAPP, 0},
};

struct MouseCase {
    // The cursor visits these in order, with one message handled at each position.
    std::vector<POINT> positions;  // the first is taken as the reference
    bool closes;                   // at the last position
};

// The distance is the sum of the horizontal and vertical offsets from the reference, and it must
// exceed 3. From (10, 10), (12, 11) is 2 + 1 = 3 and stays open, while (12, 12) is 2 + 2 = 4 and
// closes. The reference stays put: creeping one pixel at a time to (14, 10) still closes at 4, and
// hopping from (13, 10) to (10, 13) is harmless because each point is 3 from the reference.
TEST_F(SaverHostTest, MovesOfMoreThanThreePixelsFromTheFirstReferenceClose) {
    const MouseCase cases[] = {
        {{{10, 10}, {12, 11}}, false},
        {{{10, 10}, {12, 12}}, true},
        {{{10, 10}, {7, 10}}, false},
        {{{10, 10}, {6, 10}}, true},
        {{{10, 10}, {10, 13}}, false},
        {{{10, 10}, {11, 7}}, true},
        {{{10, 10}, {11, 10}, {12, 10}, {13, 10}}, false},
        {{{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}, true},
        {{{10, 10}, {13, 10}, {10, 13}, {7, 10}, {10, 7}, {9, 9}}, false},
        {{{10, 10}, {40, 40}}, true},
    };
    for (const Touch& touch : kMoves) {
        for (const MouseCase& c : cases) {
            SCOPED_TRACE(testing::Message() << touch.name << " to " << c.positions.back().x << ","
                                            << c.positions.back().y << " after " << c.positions.size() - 1);
            StartOver();
            OpenSaver(c.positions[0].x, c.positions[0].y);
            for (size_t i = 1; i < c.positions.size(); ++i) {
                SetHeadlessCursor(c.positions[i].x, c.positions[i].y);
                // The message's own coordinates are never looked at.
                PostMessage(g_saverWindow, touch.message, touch.wParam, MousePosition(kWidth - 1, 0));
                Pump();
                // Positions before the last must leave the saver open; otherwise a case could pass
                // by closing too early. The last one is judged after the loop.
                if (i + 1 < c.positions.size()) {
                    ASSERT_TRUE(Running());
                }
            }
            EXPECT_EQ(Running(), !c.closes);
            EXPECT_EQ(closeCount, c.closes ? 1 : 0);
            EXPECT_EQ(quitCode, c.closes ? 0 : -1);
        }
    }
}

// The numbers tell the possible references apart. The deactivation at (5, 5) should set it, so (9,
// 5) is 4 away and closes. Had the queued move at (7, 6) replaced it, (9, 5) would be only 2 + 1 =
// 3 away and the saver would stay open.
TEST_F(SaverHostTest, ADeactivationBeforeAnyMoveOnlyTakesTheReference) {
    for (UINT message : {WM_ACTIVATE, WM_ACTIVATEAPP}) {
        SCOPED_TRACE(message);
        StartOver();
        SetHeadlessCursor(40, 40);
        ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));  // queues a move
        SetHeadlessCursor(5, 5);
        // SendMessage calls the window directly and so overtakes the move still waiting in the
        // queue. PostMessage would let that move take the reference first.
        SendMessage(g_saverWindow, message, 0, 0);
        EXPECT_TRUE(Running());

        SetHeadlessCursor(7, 6);  // the queued move, 3 from the reference
        Pump();
        EXPECT_TRUE(Running());

        SetHeadlessCursor(9, 5);
        SendMessage(g_saverWindow, message, 0, 0);
        Pump();
        EXPECT_FALSE(Running());
        EXPECT_EQ(closeCount, 1);
    }
}

// The cursor at (30, 30) is far enough to close if activation were measured like a move. If
// activation took a new reference there, the move to (12, 11) would be 18 + 19 = 37 away and
// close; from (10, 10) it is 3.
TEST_F(SaverHostTest, ActivationNeitherClosesNorTakesTheReference) {
    OpenSaver(10, 10);
    SetHeadlessCursor(30, 30);
    for (UINT message : {WM_ACTIVATE, WM_ACTIVATEAPP}) SendMessage(g_saverWindow, message, 1, 0);
    Pump();
    EXPECT_TRUE(Running());
    SetHeadlessCursor(12, 11);
    PostMessage(g_saverWindow, WM_MOUSEMOVE, 0, 0);
    Pump();
    EXPECT_TRUE(Running());
}

// The last entry closes only when the cursor is already more than 3 from the reference, so a test
// using this table must move the cursor first.
const Touch kCloseTriggers[] = {
    {"key", WM_KEYDOWN, 'A'},
    {"system key", WM_SYSKEYDOWN, 0x12},
    {"left button", WM_LBUTTONDOWN, 1},
    {"right button", WM_RBUTTONDOWN, 2},
    {"middle button", WM_MBUTTONDOWN, 0x10},
    {"far move", WM_MOUSEMOVE, 0},
};

TEST_F(SaverHostTest, OnlyTheFirstInputClosesAndLaterInputIsIgnored) {
    for (const Touch& first : kCloseTriggers) {
        SCOPED_TRACE(first.name);
        StartOver();
        OpenSaver(20, 20);
        // 20 away from the reference in all, which makes the far move count, and well inside the
        // screen, so the button nudges below never meet an edge.
        SetHeadlessCursor(30, 30);
        // The first input only marks the saver as closing and queues WM_CLOSE. The window
        // therefore still exists for the later inputs, until Pump runs.
        SendMessage(g_saverWindow, first.message, first.wParam, 0);
        EXPECT_TRUE(g_closing);
        for (const Touch& later : kCloseTriggers) {
            // Read anew for each input because the nudges add up: after a key as first input, the
            // three buttons take the cursor from (30, 30) to (33, 27).
            POINT before = Cursor();
            EXPECT_EQ(SendMessage(g_saverWindow, later.message, later.wParam, 0), 0) << later.name;
            bool button =
                later.message != WM_KEYDOWN && later.message != WM_SYSKEYDOWN && later.message != WM_MOUSEMOVE;
            // A button still moves the cursor one up and one right.
            EXPECT_EQ(Cursor().x, before.x + (button ? 1 : 0)) << later.name;
            EXPECT_EQ(Cursor().y, before.y - (button ? 1 : 0)) << later.name;
        }
        for (const Touch& deactivation : kMoves)
            EXPECT_EQ(SendMessage(g_saverWindow, deactivation.message, deactivation.wParam, 0), 0);
        // The inputs sent while closing must not have queued a second WM_CLOSE, so the whole
        // series counts as one.
        Pump();
        EXPECT_EQ(closeCount, 1);
        EXPECT_FALSE(IsWindow(g_saverWindow));
        EXPECT_EQ(quitCode, 0);
    }
}

// Each command is both sent, to see its result of 0, and posted, to go through the message loop.
// closeCount would show a queued WM_CLOSE, and Running would show a window closed directly.
TEST_F(SaverHostTest, CloseAndScreenSaveCommandsAreSwallowed) {
    OpenSaver(10, 10);
    for (WPARAM command : {SC_CLOSE, SC_SCREENSAVE}) {
        EXPECT_EQ(SendMessage(g_saverWindow, WM_SYSCOMMAND, command, 0), 0);
        PostMessage(g_saverWindow, WM_SYSCOMMAND, command, 0);
        Pump();
    }
    EXPECT_TRUE(Running());
    EXPECT_EQ(closeCount, 0);
}

struct Nudge {
    // Cursor position before the button message and after the saver has closed.
    POINT at, after;
};

// The edges limit the nudge: on the right column x stays, and on the top row y stays. The bottom
// right corner is the exception, where x goes left instead, from (63, 47) to (62, 46); the right
// column or the bottom row alone doesn't cause that.
TEST_F(SaverHostTest, AButtonLeavesTheCursorOnePixelUpAndRight) {
    const Nudge nudges[] = {
        {{20, 20}, {21, 19}},
        {{20, 0}, {21, 0}},  // top row: stays on row 0
        {{0, 0}, {1, 0}},
        {{kWidth - 1, kHeight - 1}, {kWidth - 2, kHeight - 2}},  // corner: up and left
        {{kWidth - 1, 20}, {kWidth - 1, 19}},
        {{20, kHeight - 1}, {21, kHeight - 2}},
        {{kWidth - 1, 0}, {kWidth - 1, 0}},
    };
    for (UINT button : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        for (const Nudge& n : nudges) {
            SCOPED_TRACE(testing::Message() << "button " << button << " at " << n.at.x << "," << n.at.y);
            StartOver();
            OpenSaver(n.at.x, n.at.y);
            PostMessage(g_saverWindow, button, 1, MousePosition(n.at.x, n.at.y));
            Pump();
            EXPECT_EQ(Cursor().x, n.after.x);
            EXPECT_EQ(Cursor().y, n.after.y);
            EXPECT_EQ(closeCount, 1);
        }
    }
}

TEST_F(SaverHostTest, TheCursorIsHiddenOverTheSaver) {
    SetHeadlessCursor(10, 10);
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    // Creating the window leaves the cursor visible; it is the handling of WM_SETCURSOR that hides
    // it.
    EXPECT_TRUE(HeadlessCursorVisible());
    SendMessage(g_saverWindow, WM_SETCURSOR, 0, 0);
    EXPECT_FALSE(HeadlessCursorVisible());
}

// A result of 0 for WM_NCACTIVATE with wParam 0 refuses the change to inactive. After the key the
// saver is closing, and the same message must be let through although the window hasn't been
// destroyed yet.
TEST_F(SaverHostTest, TheSaverRefusesToTurnInactiveUntilItCloses) {
    OpenSaver(10, 10);
    EXPECT_EQ(SendMessage(g_saverWindow, WM_NCACTIVATE, 0, 0), 0);
    EXPECT_NE(SendMessage(g_saverWindow, WM_NCACTIVATE, 1, 0), 0);
    SendMessage(g_saverWindow, WM_KEYDOWN, 'A', 0);
    EXPECT_NE(SendMessage(g_saverWindow, WM_NCACTIVATE, 0, 0), 0);
}

struct ShownWindow {
    // Number of calls, so that a window shown twice is noticed; the other fields hold the latest
    // call only.
    int count;
    DWORD exStyle, style;
    int x, y, width, height;
};
ShownWindow g_shown;

bool RecordShowWindow(HWND, DWORD exStyle, DWORD style, int x, int y, int width, int height) {
    // The old count is read before the assignment replaces the whole record, so the count survives
    // while the rest is overwritten.
    g_shown = {g_shown.count + 1, exStyle, style, x, y, width, height};
    return true;
}

TEST_F(SaverHostTest, TheSaverWindowCoversTheScreenOnTop) {
    // A copy with one entry replaced: everything but showing windows still goes to the headless
    // backend, whose own table stays unchanged.
    PlatformBackend recording = g_headlessBackend;
    recording.ShowWindow = RecordShowWindow;
    InstallBackend(&recording);
    g_shown = {};
    ASSERT_TRUE(CreateSaverWindow(g_instance, nullptr));
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(g_shown.style, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(g_shown.x, 0);
    EXPECT_EQ(g_shown.y, 0);
    EXPECT_EQ(g_shown.width, kWidth);
    EXPECT_EQ(g_shown.height, kHeight);
}

// A non-null previous instance is what makes the host refuse. The empty queue shows that not even
// the usual first move was queued, and WinMain still ends with 0, the saver's exit code, and not
// the configuration's 1.
TEST_F(SaverHostTest, OnlyTheFirstInstanceCreatesTheSaverWindow) {
    HINSTANCE previous = g_instance;
    EXPECT_FALSE(CreateSaverWindow(g_instance, previous));
    EXPECT_EQ(g_saverWindow, nullptr);
    EXPECT_EQ(g_screenWidth, 0);  // no window, so no start of a run
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    char line[] = "/s";
    EXPECT_EQ(WinMain(g_instance, previous, line, 1), 0);
    EXPECT_EQ(g_saverWindow, nullptr);
}

// The configuration dialog as the host asks for it: which template and
// which owner. The dialog itself is not run; its result is never used.
struct DialogRequest {
    int count;
    WORD id;
    HWND owner;
};
DialogRequest g_dialogRequest;
// Counts calls of the idle hook across a run; it is a global, so it must be set to 0 before each
// WinMain that uses the hook.
int g_idleCalls;
int g_ticksBeforeKey;

int RecordDialog(HINSTANCE, const DialogTemplate* dialog, HWND owner, DLGPROC proc) {
    ++g_dialogRequest.count;
    g_dialogRequest.id = dialog->id;
    g_dialogRequest.owner = owner;
    // Neither value is the 1 expected from WinMain, so a host that passed the dialog's result on
    // as its exit code would fail the test.
    return proc ? 42 : -1;
}

// The user presses a key once the saver has waited for g_ticksBeforeKey
// ticks; a loop that never ends is cut short with an exit code no run gives.
bool PressKeyWhenIdle() {
    if (++g_idleCalls > 1000) {
        PostQuitMessage(99);
        return true;
    }
    // With g_ticksBeforeKey at 3, calls 1 to 3 return false and call 4 posts the key. Without a
    // saver window, or once it is closing, no key is posted.
    if (g_idleCalls <= g_ticksBeforeKey || !g_saverWindow || g_closing) return false;
    PostMessage(g_saverWindow, WM_KEYDOWN, ' ', 0);
    return true;
}

// The same section name as in the profile text that Begin writes.
const StringResource kTestStrings[] = {{IDS_PROFILE_SECTION, "Screen Saver.Zellvane"}};
const DialogTemplate kTestConfigure = {IDD_CONFIGURE, nullptr, 0, 0, 0, 200, 100, "Setup", nullptr, 0, nullptr, 0};
const DialogTemplate* const kTestDialogs[] = {&kTestConfigure};
const ModuleDefinition kTestModule = {"ZELLVANE", "SCRNSAVE : Zellvane", kTestStrings, 1, kTestDialogs, 1, nullptr, 0};

// Only a lone s or c, in either case and with an optional slash or dash, is recognised. Anything
// more, even a trailing space or a colon with a number, falls through to the configuration without
// an owner. So "/c" gets the active window as owner, while "/c " and "/c:1234" get null.
TEST_F(SaverHostTest, TheCommandLineChoosesSaverOrConfiguration) {
    enum Expect { SAVER, OWNED, UNOWNED };
    struct Case {
        const char* line;
        Expect expect;
    };
    const Case cases[] = {
        {"/s", SAVER},    {"/S", SAVER},        {"-s", SAVER},    {"-S", SAVER},       {"s", SAVER},
        {"S", SAVER},     {"/c", OWNED},        {"/C", OWNED},    {"-c", OWNED},       {"c", OWNED},
        {"C", OWNED},     {"/s ", UNOWNED},     {" /s", UNOWNED}, {"/s:123", UNOWNED}, {"", UNOWNED},
        {"/c ", UNOWNED}, {"/c:1234", UNOWNED}, {"/p", UNOWNED},  {"ss", UNOWNED},     {"/", UNOWNED},
    };
    PlatformBackend recording = g_headlessBackend;
    recording.RunDialog = RecordDialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
        StartOver();
        // Installed after StartOver, which stops and restarts the headless platform for each case.
        InstallBackend(&recording);
        g_dialogRequest = {};
        g_idleCalls = 0;
        g_ticksBeforeKey = 0;
        SetHeadlessIdleHook(PressKeyWhenIdle);

        // The window that is active when the program starts, such as the
        // one it was started from.
        WNDCLASS panelClass{};
        panelClass.lpfnWndProc = DefWindowProc;
        panelClass.lpszClassName = "Panel";
        ASSERT_TRUE(RegisterClass(&panelClass));
        HWND panel =
            CreateWindowEx(0, "Panel", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Without an active window both kinds of configuration would get a null owner, and the
        // cases could not be told apart.
        ASSERT_EQ(GetActiveWindow(), panel);

        // WinMain takes a writable string, so the literal is copied first.
        std::string line = c.line;
        int exitCode = WinMain(StartModule(&kTestModule), nullptr, line.data(), 1);
        if (c.expect == SAVER) {
            EXPECT_EQ(exitCode, 0);
            // The handle keeps its value after the window is destroyed. Non-null but no longer a
            // window therefore proves that the saver was opened and then closed.
            EXPECT_NE(g_saverWindow, nullptr);
            EXPECT_FALSE(IsWindow(g_saverWindow));
            EXPECT_EQ(g_dialogRequest.count, 0);
        } else {
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(g_saverWindow, nullptr);
            EXPECT_EQ(g_dialogRequest.count, 1);
            EXPECT_EQ(g_dialogRequest.id, IDD_CONFIGURE);
            EXPECT_EQ(g_dialogRequest.owner, c.expect == OWNED ? panel : nullptr);
        }
    }
}

TEST_F(SaverHostTest, ConfigurationEndsWithOneEvenWhenNoDialogCanBeShown) {
    g_idleCalls = 0;
    g_ticksBeforeKey = 0;
    // If one of these lines started the saver by mistake, the key would end it with 0 and the
    // check for 1 would fail instead of the loop running on.
    SetHeadlessIdleHook(PressKeyWhenIdle);
    for (const char* text : {"", "/c", "c", "/a"}) {
        std::string line = text;
        EXPECT_EQ(WinMain(g_instance, nullptr, line.data(), 1), 1) << '"' << text << '"';
    }
    // The failure itself is -1; the next call shows that the host turns it into 1.
    EXPECT_EQ(DialogBox(g_instance, MAKEINTRESOURCE(IDD_CONFIGURE), nullptr, nullptr), -1);
    EXPECT_EQ(RunConfigureDialog(g_instance, true), 1);
}

TEST_F(SaverHostTest, ASaverRunEndsWithZeroWhenAKeyArrives) {
    PixelSurface* screen = HeadlessScreen();
    // Any colour but black will do: the pixels that are 0 at the end are then the ones the saver
    // painted.
    for (int i = 0; i < kWidth * kHeight; ++i) screen->pixels[i] = RGB(200, 100, 50);
    g_idleCalls = 0;
    g_ticksBeforeKey = 3;
    SetHeadlessIdleHook(PressKeyWhenIdle);
    SetHeadlessClock(5000);
    char line[] = "/s";
    EXPECT_EQ(WinMain(g_instance, nullptr, line, 1), 0);
    EXPECT_FALSE(IsWindow(g_saverWindow));
    // Three idle calls that let the saver tick, and a fourth that posts the key.
    EXPECT_EQ(g_idleCalls, 4);

    // Random Black Out ran three ticks of 100 pixels.
    int black = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) black += screen->pixels[i] == 0;
    // Two ticks can blacken at most 200 pixels, so more than 200 needs the third. The count may
    // fall short of 300 because a pixel can be picked twice, and more than 300 would need a fourth
    // tick.
    EXPECT_GT(black, 200);
    EXPECT_LE(black, 300);
}

#ifndef _WIN32
// The profile's folder is taken from XDG_CONFIG_HOME, which only the POSIX
// build reads.
void ClickOk(HWND dialog, void*) { EXPECT_TRUE(HeadlessClickButton(dialog, IDOK)); }

// A store that fails changes no exit code, but the user is told why on one
// line: at the saver's start, which stores the mode it picked at random, and
// after OK in the configuration dialog.
TEST_F(SaverHostTest, AFailedStoreSaysWhyOnStderr) {
    std::string root = (std::filesystem::temp_directory_path() / "zellvane-store-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so root holds the real path
    // from here on.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards the pointer
    // serves only to tell whether the variable was set at all.
    std::string savedConfig = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    const std::string profile = root + "/zellvane/CONTROL.INI";
    const std::string notStored = "zellvane: the settings were not stored: cannot write " + profile + ": ";
    struct Case {
        const char* line;
        // A folder at the profile's own path makes opening it for writing fail with EISDIR.
        bool folderInThePlace;
        int exitCode;
        std::string stderrText;
    };
    const Case cases[] = {
        {"/s", true, 0, notStored + std::strerror(EISDIR) + "\n"},
        {"/c", true, 1, notStored + std::strerror(EISDIR) + "\n"},
        {"/s", false, 0, ""},
        {"/c", false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << (c.folderInThePlace ? " with a folder for a profile" : ""));
        StartOver();
        // StartOver selects the memory store again, so the file store has to be chosen after it in
        // each case.
        UseProfileStore(&g_fileProfileStore);
        // Clears what the previous case left, a folder or a stored file. In the cases without the
        // obstacle the saver must then create the zellvane folder itself.
        std::filesystem::remove_all(root + "/zellvane");
        if (c.folderInThePlace) std::filesystem::create_directories(profile);
        g_idleCalls = 0;
        g_ticksBeforeKey = 0;
        SetHeadlessIdleHook(PressKeyWhenIdle);
        // Must also follow StartOver, which removes the dialog user.
        SetHeadlessDialogUser(ClickOk, nullptr);
        std::string line = c.line;
        testing::internal::CaptureStderr();
        int exitCode = WinMain(g_instance, nullptr, line.data(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(exitCode, c.exitCode);
        // A successful store leaves a real file; a failed one must leave the folder in its place.
        EXPECT_EQ(std::filesystem::is_regular_file(profile), !c.folderInThePlace);
    }
    // The environment outlives the fixture, so later tests would otherwise look in the removed
    // folder. A variable that was unset before is unset again, not left empty.
    if (saved)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root);
}
#endif

}  // namespace
