// The configuration dialog and the About box on the headless backend: a
// scripted user chooses, clicks and presses keys; the profile shows what OK
// stored, and nothing else may change it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run_fixture.h"

#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "resources/dialogs.h"
#include "resources/module.h"
#include "settings/dialogs.h"
#include "settings/mode_table.h"
#include "tools/render/virtual_saver.h"

namespace {

// The store file and section that the configuration dialog writes its choice to. Stored and the
// tests read the same pair back, so a change to either name in the settings code shows up here as
// missing values.
constexpr LPCSTR kFile = "CONTROL.INI";
constexpr LPCSTR kSection = "Screen Saver.Zellvane";
// These are positions in the mode table, and the dialog's list has the same order, so one number
// serves for choosing an entry and for comparing CB_GETCURSEL. Entry 4, Random Black Out, lies
// between the first two: Down from 3 gives 4, and a second Down gives 5.
constexpr int kFlipScreen = 3;
constexpr int kRandomDiscolor = 5;
constexpr int kRisingStripes = 7;

enum ActionKind { CHOOSE, CLICK, CLICK_LIST, KEY };
// One step of a scripted user. What value means depends on kind, and CLICK_LIST ignores it, since
// the list to click is fixed. The modifiers count for KEY alone and default to none, which lets
// the scripts write plain pairs such as {CLICK, IDOK}.
struct Action {
    ActionKind kind;
    int value;  // list index, control id or virtual key
    UINT modifiers = 0;
};

// Returns what the headless backend reports for the input. ActAsUser expects true for its steps,
// so a script that aims at something the dialog does not accept fails at that step and not later,
// on a puzzling profile.
bool Perform(HWND dialog, const Action& a) {
    switch (a.kind) {
    case CHOOSE: return HeadlessChooseListItem(dialog, IDC_MODE_LIST, a.value);
    case CLICK: return HeadlessClickButton(dialog, a.value);
    case CLICK_LIST: return HeadlessClickList(dialog, IDC_MODE_LIST);
    case KEY: return HeadlessPressKey(dialog, static_cast<WPARAM>(a.value), a.modifiers);
    }
    return false;
}

// The cast is needed because virtual keys come as WPARAM while Action holds an int, and brace
// initialization refuses a narrowing conversion.
Action Key(WPARAM key, UINT modifiers = 0) { return {KEY, static_cast<int>(key), modifiers}; }

// What the user sees of the configuration dialog.
struct View {
    LRESULT selection;
    LRESULT check;
    int focus;
    // Lets a test compare selection, check state and focus in one EXPECT_EQ, so that a change in
    // any of the three is noticed.
    bool operator==(const View&) const = default;
};

// Asks the controls themselves by message, so it reports the live state of the dialog and not what
// the profile holds. It needs an open dialog, and is therefore called from within ActAsUser.
View Look(HWND dialog) {
    return {SendDlgItemMessage(dialog, IDC_MODE_LIST, CB_GETCURSEL, 0, 0),
            SendDlgItemMessage(dialog, IDC_RANDOM_CHECK, BM_GETCHECK, 0, 0), HeadlessFocus(dialog)};
}

// Taken while an About box is still open. The ownerTookInput field records whether a click on the
// owner's OK got through, which it must not while the box is modal.
struct AboutSeen {
    HWND owner;
    int focus;
    bool ownerTookInput;
};

// The user: works through the script on the configuration dialog and closes
// each About box with aboutCloser.
struct User {
    std::vector<Action> script;
    Action aboutCloser{CLICK, IDOK};
    HWND dialog = nullptr;
    View first{};
    std::vector<std::string> items;
    std::vector<View> afterAbout;
    std::vector<AboutSeen> abouts;
};

// Runs once for each dialog that opens, and can be entered again while it is still running: a
// script step that clicks About opens a second dialog, which calls this function with the same
// User. The inner call only appends to abouts and closes its box, so the outer loop over script
// goes on undisturbed.
void ActAsUser(HWND dialog, void* context) {
    auto* user = static_cast<User*>(context);
    // The About template has a name, while the configuration template is found by number and has
    // none. That difference tells the two dialogs apart.
    if (HeadlessDialogTemplate(dialog)->name) {
        HWND owner = HeadlessDialogOwner(dialog);
        // The focus is read before the click on the owner, as braces evaluate from left to right.
        // An About box without an owner skips the click and records false.
        user->abouts.push_back({owner, HeadlessFocus(dialog), owner && HeadlessClickButton(owner, IDOK)});
        EXPECT_TRUE(Perform(dialog, user->aboutCloser));
        return;
    }
    // The handle outlives the dialog in this field, so after DialogBox has returned it is good
    // only for comparison, as with an About box's owner.
    user->dialog = dialog;
    user->first = Look(dialog);
    for (int i = 0; i < HeadlessListCount(dialog, IDC_MODE_LIST); ++i)
        user->items.push_back(HeadlessListItem(dialog, IDC_MODE_LIST, i));
    for (const Action& a : user->script) {
        EXPECT_TRUE(Perform(dialog, a)) << "action " << a.kind << ' ' << a.value;
        // The click returns only after the nested About box has been closed, so this look shows
        // what the configuration dialog kept.
        if (a.kind == CLICK && a.value == IDC_ABOUT) user->afterAbout.push_back(Look(dialog));
    }
}

// A key's value in the profile; "-" when the key or the file is absent.
std::string Stored(LPCSTR key) {
    // Reads through the profile store and ProfileRead on each call, so the result is what a later
    // run would find. A missing file and a missing key both give "-", which none of the expected
    // values uses.
    std::string text;
    std::string ignored;
    if (g_memoryProfileStore.Load(kFile, &text, &ignored) != PROFILE_READ) return "-";
    std::string value;
    return ProfileRead(text, kSection, key, &value) ? value : "-";
}

class DialogsTest : public RunTest {
protected:
    // A new run of the program that keeps the profile as it is.
    void NextRun() {
        // The text has to be copied before StartOver, which leaves the profile empty. Keeping just
        // the pointer would lose the contents that the next run is meant to find.
        std::string profile = *MemoryProfile(kFile);
        StartOver();
        *MemoryProfile(kFile) = profile;
    }

    // As a run of the program in configuration mode does.
    int RunConfigure(User* user) {
        // The order matters: the module supplies the instance in which DialogBox looks up the
        // template, and the user must be set beforehand because DialogBox does not return until
        // the dialog has ended. The result is 1 after OK and 0 after Cancel. The User must live
        // until then.
        g_instance = StartModule(&g_zellvaneModule);
        SetHeadlessDialogUser(ActAsUser, user);
        return DialogBox(g_instance, MAKEINTRESOURCE(IDD_CONFIGURE), nullptr, SCREENSAVERCONFIGUREDIALOG);
    }
};

TEST_F(DialogsTest, WithoutAProfileItOffersFlipScreenAndRandomAndListsTheModesInTableOrder) {
    // OK is pressed with nothing changed, so the stored values are the defaults themselves. This
    // shows that they are written out even when the user touched nothing.
    User user;
    user.script = {{CLICK, IDOK}};
    EXPECT_EQ(RunConfigure(&user), 1);
    EXPECT_EQ(user.first, (View{kFlipScreen, 1, IDC_RANDOM_CHECK}));
    std::vector<std::string> names;
    for (int16_t mode = 0; mode < g_modeCount; ++mode) names.push_back(ModeTable[mode].name);
    EXPECT_EQ(user.items, names);
    EXPECT_EQ(Stored("Mode"), "Flip Screen");
    EXPECT_EQ(Stored("Random"), "1");
}

TEST_F(DialogsTest, OnlyOkStoresTheChoice) {
    const std::string before = "[Colors]\nBackground=0 0 0\n[Screen Saver.Zellvane]\nMode=Slide Screen\nRandom=0\n";
    struct Case {
        const char* what;
        std::vector<Action> script;
        int result;
        const char* mode;  // null: the profile is left as it was
        const char* random;
    };
    // Choosing from the list also moves the focus there, which the last case relies on. After
    // CHOOSE, three Tabs go from the list to the box, to OK and to Cancel, so Enter cancels. Had
    // the focus stayed on the box, the third Tab would have reached About.
    const Case cases[] = {
        {"choose, tick, OK",
         {{CHOOSE, kRandomDiscolor}, {CLICK, IDC_RANDOM_CHECK}, {CLICK, IDOK}},
         1,
         "Random Discolor",
         "1"},
        {"choose, tick, Enter on the box",
         {{CHOOSE, kRandomDiscolor}, {CLICK, IDC_RANDOM_CHECK}, {KEY, VK_RETURN}},
         1,
         "Random Discolor",
         "1"},
        {"Enter at once", {{KEY, VK_RETURN}}, 1, "Slide Screen", "0"},
        {"Space ticks the focused box", {{KEY, VK_SPACE}, {KEY, VK_RETURN}}, 1, "Slide Screen", "1"},
        {"choose, tick, Cancel",
         {{CHOOSE, kRandomDiscolor}, {CLICK, IDC_RANDOM_CHECK}, {CLICK, IDCANCEL}},
         0,
         nullptr,
         nullptr},
        {"choose, tick, Escape",
         {{CHOOSE, kRandomDiscolor}, {CLICK, IDC_RANDOM_CHECK}, {KEY, VK_ESCAPE}},
         0,
         nullptr,
         nullptr},
        {"Enter on the focused Cancel",
         {{CHOOSE, 0}, {KEY, VK_TAB}, {KEY, VK_TAB}, {KEY, VK_TAB}, {KEY, VK_RETURN}},
         0,
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *MemoryProfile(kFile) = before;
        NextRun();
        User user;
        user.script = c.script;
        EXPECT_EQ(RunConfigure(&user), c.result);
        // Slide Screen is entry 8 and the stored Random is 0, so this proves that the dialog
        // started from the profile and not from its defaults, 3 and 1.
        EXPECT_EQ(user.first, (View{8, 0, IDC_RANDOM_CHECK}));
        if (c.mode) {
            EXPECT_EQ(Stored("Mode"), c.mode);
            EXPECT_EQ(Stored("Random"), c.random);
        } else {
            // Compares the whole text, the unrelated Colors section included, so even a rewrite
            // with the same values in another layout would fail.
            EXPECT_EQ(*MemoryProfile(kFile), before);
        }
    }
}

TEST_F(DialogsTest, ConfigurationModeStoresTheChoiceAndExitsWithOne) {
    User user;
    user.script = {{CHOOSE, kRandomDiscolor}, {CLICK, IDC_RANDOM_CHECK}, {CLICK, IDOK}};
    SetHeadlessDialogUser(ActAsUser, &user);
    // WinMain takes a writable command line, so a string literal cannot be passed directly.
    char line[] = "/c";
    EXPECT_EQ(WinMain(g_instance, nullptr, line, 1), 1);
    EXPECT_EQ(Stored("Mode"), "Random Discolor");
    EXPECT_EQ(Stored("Random"), "0");

    // Cancel from an ownerless dialog: still 1, and the profile stays as OK left it.
    const std::string after = *MemoryProfile(kFile);
    NextRun();
    // Clears the handle from the first run. WinMain gives 1 here as well, so the result alone
    // would not show that "/x" opened a dialog; the check for a handle does.
    user = User{};
    user.script = {{CHOOSE, 0}, {KEY, VK_ESCAPE}};
    SetHeadlessDialogUser(ActAsUser, &user);
    char other[] = "/x";
    EXPECT_EQ(WinMain(StartModule(&g_zellvaneModule), nullptr, other, 1), 1);
    EXPECT_NE(user.dialog, nullptr);
    EXPECT_EQ(*MemoryProfile(kFile), after);
}

TEST_F(DialogsTest, TabVisitsTheTabStopsInTemplateOrderAndSkipsTheList) {
    struct Recorder {
        std::vector<int> focus;
    } recorder;
    SetHeadlessDialogUser(
        [](HWND dialog, void* context) {
            // The callback is a lambda without captures, so what it records has to travel through
            // the context pointer. Four Tabs give five entries, the starting focus included, and
            // the last one shows the way round. The list is passed over because its style lacks
            // WS_TABSTOP.
            auto* r = static_cast<Recorder*>(context);
            r->focus.push_back(HeadlessFocus(dialog));
            for (int i = 0; i < 4; ++i) {
                HeadlessPressKey(dialog, VK_TAB);
                r->focus.push_back(HeadlessFocus(dialog));
            }
            HeadlessPressKey(dialog, VK_ESCAPE);
        },
        &recorder);
    EXPECT_EQ(DialogBox(g_instance, MAKEINTRESOURCE(IDD_CONFIGURE), nullptr, SCREENSAVERCONFIGUREDIALOG), 0);
    EXPECT_EQ(recorder.focus, (std::vector<int>{IDC_RANDOM_CHECK, IDOK, IDCANCEL, IDC_ABOUT, IDC_RANDOM_CHECK}));
}

// From a fresh profile (Flip Screen, the box checked, the focus on the box),
// the keyboard alone reaches the list, changes it and ends the dialog.
TEST_F(DialogsTest, TheKeyboardAloneChoosesTheMode) {
    struct Case {
        const char* what;
        std::vector<Action> script;
        int result;
        const char* mode;  // null: nothing stored
        const char* random;
    };
    // The first arrow in most scripts just moves the focus from the box to the list and leaves the
    // selection at 3. In the first case Up moves the focus, Down goes from 3 to 4 and then to 5,
    // Random Discolor, and Enter presses OK. With the list open, Enter first closes it, so such a
    // script needs a second Enter to end the dialog.
    const Case cases[] = {
        {"Up reaches the list, Down twice moves on",
         {Key(VK_UP), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)},
         1,
         "Random Discolor",
         "1"},
        {"Left reaches it too; Right moves on",
         {Key(VK_LEFT), Key(VK_RIGHT), Key(VK_RETURN)},
         1,
         "Random Black Out",
         "1"},
        {"Home and End", {Key(VK_UP), Key(VK_END), Key(VK_HOME), Key(VK_RETURN)}, 1, "Black Hole", "1"},
        {"Up on the first entry stays", {Key(VK_UP), Key(VK_HOME), Key(VK_UP), Key(VK_RETURN)}, 1, "Black Hole", "1"},
        {"a letter goes to the next entry starting with it, round to the first",
         {Key(VK_UP), Key('S'), Key('S'), Key('S'), Key(VK_RETURN)},
         1,
         "Slide Screen",
         "1"},
        {"Alt+Down drops it down; Down marks, Enter picks, Enter is OK",
         {Key(VK_UP), Key(VK_DOWN, MOD_ALT), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN)},
         1,
         "Random Discolor",
         "1"},
        {"F4 drops it down, Alt+Up picks",
         {Key(VK_UP), Key(VK_F4), Key(VK_END), Key(VK_UP, MOD_ALT), Key(VK_RETURN)},
         1,
         ModeTable[g_modeCount - 1].name,
         "1"},
        {"the closed box follows the keys on the open list; Escape closes only the list and keeps it",
         {Key(VK_UP), Key(VK_F4), Key(VK_DOWN), Key(VK_DOWN), Key(VK_ESCAPE), Key(VK_RETURN)},
         1,
         "Random Discolor",
         "1"},
        {"Home on the open list, then Escape",
         {Key(VK_UP), Key(VK_F4), Key(VK_HOME), Key(VK_ESCAPE), Key(VK_RETURN)},
         1,
         "Black Hole",
         "1"},
        {"Tab closes the open list with its pick and moves on to the box",
         {Key(VK_UP), Key(VK_F4), Key(VK_DOWN), Key(VK_DOWN), Key(VK_TAB), Key(VK_SPACE), Key(VK_RETURN)},
         1,
         "Random Discolor",
         "0"},
        {"a click on the list gives it the focus: Space leaves the box",
         {{CLICK_LIST, 0}, {CLICK_LIST, 0}, Key(VK_SPACE), Key(VK_DOWN), Key(VK_RETURN)},
         1,
         "Random Black Out",
         "1"},
        {"Down from the box reaches OK, then Cancel, which Enter presses",
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)},
         0,
         nullptr,
         nullptr},
        {"Shift+Tab goes back from the box to About, then to Cancel",
         {Key(VK_TAB, MOD_SHIFT), Key(VK_TAB, MOD_SHIFT), Key(VK_RETURN)},
         0,
         nullptr,
         nullptr},
        {"Space on the box clears it",
         {Key(VK_SPACE), Key(VK_UP), Key(VK_DOWN), Key(VK_RETURN)},
         1,
         "Random Black Out",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike NextRun, this drops the profile, so a mode stored by one case cannot become the
        // starting selection of the next.
        StartOver();
        User user;
        user.script = c.script;
        EXPECT_EQ(RunConfigure(&user), c.result);
        if (c.mode) {
            EXPECT_EQ(Stored("Mode"), c.mode);
            EXPECT_EQ(Stored("Random"), c.random);
        } else {
            EXPECT_EQ(MemoryProfile(kFile)->size(), 0u);
        }
    }
}

// The arrows walk the one group of the dialog: past the label, round from
// the last control to the first; Tab and the arrows move the default look.
TEST_F(DialogsTest, TheArrowsWalkTheGroupAndTheDefaultLookFollowsTheFocus) {
    struct Seen {
        int focus;
        int defaultButton;
        bool operator==(const Seen&) const = default;
    };
    // The starting state is recorded before the first key, so a walk of n keys yields n + 1
    // entries in seen.
    struct Walk {
        std::vector<WPARAM> keys;
        std::vector<Seen> seen;
    };
    // The last two entries of this walk are both the list: from About, Down passes the label and
    // reaches it, and there a further Down changes the list's selection instead of moving the
    // focus.
    Walk downs{{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, {}};
    Walk tabs{{VK_TAB, VK_TAB, VK_TAB, VK_TAB}, {}};
    Walk ups{{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_UP, VK_UP}, {}};
    for (Walk* walk : {&downs, &tabs, &ups}) {
        SetHeadlessDialogUser(
            [](HWND dialog, void* context) {
                auto* w = static_cast<Walk*>(context);
                w->seen.push_back({HeadlessFocus(dialog), HeadlessDefaultButton(dialog)});
                for (WPARAM key : w->keys) {
                    EXPECT_TRUE(HeadlessPressKey(dialog, key));
                    w->seen.push_back({HeadlessFocus(dialog), HeadlessDefaultButton(dialog)});
                }
                // With Ctrl held, an arrow is not the dialog's.
                EXPECT_FALSE(HeadlessPressKey(dialog, VK_DOWN, MOD_CONTROL));
                HeadlessPressKey(dialog, VK_ESCAPE);
            },
            walk);
        EXPECT_EQ(DialogBox(g_instance, MAKEINTRESOURCE(IDD_CONFIGURE), nullptr, SCREENSAVERCONFIGUREDIALOG), 0);
    }
    // The default look sits on the focused push button, and falls back to OK while the box or the
    // list has the focus.
    const Seen box{IDC_RANDOM_CHECK, IDOK}, ok{IDOK, IDOK}, cancel{IDCANCEL, IDCANCEL}, about{IDC_ABOUT, IDC_ABOUT},
        list{IDC_MODE_LIST, IDOK};
    EXPECT_EQ(downs.seen, (std::vector<Seen>{box, ok, cancel, about, list, list}));
    EXPECT_EQ(tabs.seen, (std::vector<Seen>{box, ok, cancel, about, box}));
    EXPECT_EQ(ups.seen, (std::vector<Seen>{box, ok, cancel, about, cancel, ok}));
}

// The dialog hears of each change of the list's selection, and only then.
TEST_F(DialogsTest, AKeyThatChangesTheListSendsSelChange) {
    // A dialog procedure has no context argument, and the lambda must capture nothing to convert
    // to a function pointer, so the record is static. It outlives the test body and is therefore
    // cleared first.
    static std::vector<std::pair<WPARAM, WORD>> commands;
    commands.clear();
    auto recording = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
        // The notification code is in the high word of lParam and wParam is the bare control id,
        // as in 16-bit Windows; code written for Win32 would look in wParam.
        if (message == WM_COMMAND) commands.emplace_back(wParam, HIWORD(static_cast<DWORD>(lParam)));
        return SCREENSAVERCONFIGUREDIALOG(dialog, message, wParam, lParam);
    };
    SetHeadlessDialogUser(
        [](HWND dialog, void*) {
            // Up reaches the list, Home goes from 3 to 0 and sends the first change, and Up at 0
            // sends nothing. Down to 1 sends the second, and Down on the open list the third.
            // Enter then picks what is already selected, so it adds none, and neither does opening
            // the list again and leaving it with Escape. The final Escape cancels the dialog.
            for (WPARAM key : {VK_UP, VK_HOME, VK_UP, VK_DOWN, VK_F4, VK_DOWN, VK_RETURN, VK_F4, VK_ESCAPE, VK_ESCAPE})
                EXPECT_TRUE(HeadlessPressKey(dialog, key));
        },
        nullptr);
    EXPECT_EQ(DialogBox(g_instance, MAKEINTRESOURCE(IDD_CONFIGURE), nullptr, recording), 0);
    const std::pair<WPARAM, WORD> selChange{IDC_MODE_LIST, CBN_SELCHANGE};
    EXPECT_EQ(commands,
              (std::vector<std::pair<WPARAM, WORD>>{selChange, selChange, selChange, {IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogsTest, AboutOpensOverTheDialogAndLeavesItAsItWas) {
    for (Action closer : {Action{CLICK, IDOK}, Action{KEY, VK_RETURN}, Action{KEY, VK_ESCAPE}}) {
        SCOPED_TRACE(testing::Message() << "About closed by " << closer.kind << ' ' << closer.value);
        StartOver();
        User user;
        user.aboutCloser = closer;
        // About is opened twice in a row to show that the configuration dialog takes input again
        // after the first box has closed. The final OK then has to store the choice made before
        // both.
        user.script = {
            {CHOOSE, kRisingStripes}, {CLICK, IDC_RANDOM_CHECK}, {CLICK, IDC_ABOUT}, {CLICK, IDC_ABOUT}, {CLICK, IDOK}};
        EXPECT_EQ(RunConfigure(&user), 1);
        ASSERT_EQ(user.abouts.size(), 2u);
        for (const AboutSeen& about : user.abouts) {
            EXPECT_EQ(about.owner, user.dialog);
            EXPECT_EQ(about.focus, IDOK);
            EXPECT_FALSE(about.ownerTookInput);
        }
        // The About button keeps the focus it took with the click.
        const View kept{kRisingStripes, 0, IDC_ABOUT};
        EXPECT_EQ(user.afterAbout, (std::vector<View>{kept, kept}));
        EXPECT_EQ(Stored("Mode"), "Rising Stripes");
        EXPECT_EQ(Stored("Random"), "0");

        // On its own, too, every way of closing the box gives 1.
        SetHeadlessDialogUser(
            [](HWND dialog, void* context) { EXPECT_TRUE(Perform(dialog, *static_cast<Action*>(context))); }, &closer);
        // The name is written differently from the template's own "ABOUT", so this also relies on
        // the lookup ignoring case.
        EXPECT_EQ(DialogBox(g_instance, "About", nullptr, AboutDialogProc), 1);
    }
}

TEST_F(DialogsTest, AfterARandomRunTheDialogShowsTheModeThatRan) {
    // Guards against an empty proof: if all the runs happened to pick Flip Screen, a dialog that
    // ignored the random pick would pass too. At least one clock value must lead to another mode.
    bool sawAnotherMode = false;
    for (uint32_t clock : {1u, 2u, 3u, 40000u, 65535u}) {
        SCOPED_TRACE(clock);
        int16_t ran = -1;
        ASSERT_EQ(RunVirtualSaver({"Flip Screen", true, clock, 2, nullptr, nullptr}, &ran), 0);
        ASSERT_GE(ran, 0);
        sawAnotherMode |= ran != kFlipScreen;
        // Keeps the profile the saver run left behind, which is how its pick reaches the dialog.
        NextRun();
        User user;
        user.script = {{KEY, VK_ESCAPE}};
        EXPECT_EQ(RunConfigure(&user), 0);
        EXPECT_EQ(user.first.selection, ran);
        EXPECT_EQ(user.first.check, 1);
    }
    EXPECT_TRUE(sawAnotherMode);
}

// The templates as the dialogs' tables give them.
struct ControlRow {
    int id;
    const char* className;
    DWORD style;
    int x, y, cx, cy;
    const char* text;
};

void ExpectControls(const DialogTemplate* t, const std::vector<ControlRow>& rows) {
    // Stops before the loop, which would otherwise read past the shorter of the two. ASSERT_EQ
    // leaves only this helper, so the calling test goes on.
    ASSERT_EQ(t->controlCount, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const DialogControl& c = t->controls[i];
        const ControlRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << "control " << i << " \"" << r.text << '"');
        EXPECT_EQ(c.id, r.id);
        EXPECT_STREQ(c.className, r.className);
        EXPECT_EQ(c.style, r.style);
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{r.x, r.y, r.cx, r.cy}));
        EXPECT_STREQ(c.text, r.text);
    }
}

TEST_F(DialogsTest, TheConfigurationTemplateMatchesItsTable) {
    const DialogTemplate* t = FindDialogTemplate(g_instance, MAKEINTRESOURCE(2003));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style, 0x90C800C0u);
    EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}), (std::vector<int>{50, 50, 180, 80}));
    EXPECT_STREQ(t->caption, "Zellvane");
    EXPECT_STREQ(t->fontName, "Helv");
    EXPECT_EQ(t->fontPointSize, 8);
    // Rows are matched by position, not by id, because template order is also the order in which
    // Tab and the arrows walk the controls.
    ExpectControls(t, {
                          {0, "static", 0x50020000, 5, 5, 60, 10, "Mode:"},
                          {101, "combobox", 0x50200003, 5, 15, 115, 100, ""},
                          {102, "button", 0x50010003, 10, 61, 110, 15, "Pick Random Mode"},
                          {1, "button", 0x50010001, 130, 5, 40, 15, "OK"},
                          {2, "button", 0x50010000, 130, 25, 40, 15, "Cancel"},
                          {114, "button", 0x50010000, 130, 45, 40, 15, "About..."},
                      });
}

// The About box's own text, and a static for each mode of the table under
// the heading of its group, in two columns that overlap nothing.
TEST_F(DialogsTest, TheAboutTemplateMatchesItsTableAndTheModes) {
    const DialogTemplate* t = FindDialogTemplate(g_instance, "About");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "ABOUT");
    EXPECT_EQ(t->style, 0x90C00000u);
    EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}), (std::vector<int>{10, 27, 245, 220}));
    EXPECT_STREQ(t->caption, "About Zellvane");
    EXPECT_EQ(t->fontName, nullptr);
    const DWORD text = 0x50020000;
    const DWORD rule = 0x50000004;
    const char* const kFading = "Some modes eventually fade the screen to black:";
    const char* const kMoving = "The other modes move or recolor pixels on the screen:";
    // A shallow copy whose control array is replaced below, so that ExpectControls can check the
    // box's own controls without the mode names between them.
    DialogTemplate own = *t;
    std::vector<DialogControl> ownControls;
    std::vector<const DialogControl*> modeControls(static_cast<size_t>(g_modeCount), nullptr);
    for (size_t i = 0; i < t->controlCount; ++i) {
        const DialogControl& c = t->controls[i];
        // The text alone decides: a negative result means that the control is no mode's name and
        // belongs to the box itself.
        int16_t mode = FindModeByName(c.text);
        if (mode < 0) {
            ownControls.push_back(c);
            continue;
        }
        EXPECT_EQ(modeControls[static_cast<size_t>(mode)], nullptr) << c.text << " twice";
        modeControls[static_cast<size_t>(mode)] = &c;
    }
    // Set only after the loop, since a growing vector may move its elements and leave an earlier
    // pointer dangling.
    own.controls = ownControls.data();
    own.controlCount = ownControls.size();
    ExpectControls(&own,
                   {
                       {-1, "static", 0x50000003, 10, 9, 16, 16, "#100"},
                       {-1, "static", 0x5002000C, 34, 5, 145, 10, "A Screen Saver for Windows.  Version 1.1."},
                       {1, "button", 0x50010001, 185, 16, 40, 12, "OK"},
                       {-1, "static", rule, 7, 37, 224, 2, ""},
                       {-1, "static", text, 8, 43, 218, 17,
                        "Zellvane is a screen saver that contains a number of different modes for moving or erasing "
                        "pixels on the screen."},
                       {-1, "static", text, 8, 63, 219, 26,
                        "You can pick a mode from the pulldown list box; or if the \"Pick Ramdon Mode\" checkbox is "
                        "checked, Zellvane will randomly pick a new mode each time it starts up."},
                       {-1, "static", text, 8, 92, 165, 9, kFading},
                       {-1, "static", text, 8, 127, 228, 9, kMoving},
                       {-1, "static", rule, 7, 166, 224, 2, ""},
                   });
    // Each name starts below the top of its heading and ends above the next.
    const int fadingHeading = 92, movingHeading = 127, bottom = 166;
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        const DialogControl* c = modeControls[static_cast<size_t>(mode)];
        SCOPED_TRACE(ModeTable[mode].name);
        ASSERT_NE(c, nullptr) << "not in the About box";
        EXPECT_EQ(c->style, text);
        EXPECT_TRUE(c->x == 21 || c->x == 98) << "not in a column: x " << c->x;
        bool fades = ModeTable[mode].end == FADES_TO_BLACK;
        EXPECT_GT(c->y, fades ? fadingHeading : movingHeading);
        EXPECT_LE(c->y + c->cy, fades ? movingHeading : bottom);
        for (int16_t other = 0; other < mode; ++other) {
            const DialogControl* o = modeControls[static_cast<size_t>(other)];
            if (!o) continue;
            // Touching edges count as apart: a name at y 100 that is 10 high ends at 110, where
            // the next may begin. Across the columns, a name at x 21 clears one at 98 in any row
            // as long as it is at most 77 wide.
            bool apart = c->x + c->cx <= o->x || o->x + o->cx <= c->x || c->y + c->cy <= o->y || o->y + o->cy <= c->y;
            EXPECT_TRUE(apart) << "overlaps " << o->text;
        }
    }
}

TEST_F(DialogsTest, TheIconIs32By32InTheSixteenVgaColours) {
    const auto* icon = static_cast<const IconResource*>(LoadIcon(g_instance, MAKEINTRESOURCE(100)));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    const COLORREF vga[] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                            RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                            RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                            RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    // The two size checks above are assertions because this loop reads 1024 pixels whatever the
    // icon says its size is.
    for (int i = 0; i < 32 * 32; ++i)
        EXPECT_NE(std::find(std::begin(vga), std::end(vga), icon->pixels[i]), std::end(vga)) << "pixel " << i;
}

}  // namespace

namespace {

// The About box lists the modes by hand, placed in two groups: a mode added
// to the table must be placed there too.
TEST(AboutBoxTest, NamesEveryModeOfTheTable) {
    // Goes straight to the table of templates, with no module started and no lookup. The null
    // check in the loop is needed because numbered templates have no name, and a std::string
    // cannot be built from null.
    const DialogTemplate* about = nullptr;
    for (const DialogTemplate* d : g_zellvaneDialogs)
        if (d->name && std::string(d->name) == "ABOUT") about = d;
    ASSERT_NE(about, nullptr);
    for (int16_t mode = 0; mode < g_modeCount; ++mode) {
        bool named = false;
        for (size_t i = 0; i < about->controlCount; ++i)
            named = named || std::string(about->controls[i].text) == ModeTable[mode].name;
        EXPECT_TRUE(named) << ModeTable[mode].name;
    }
}

}  // namespace
