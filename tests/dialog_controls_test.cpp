// The dialog manager's rules that every backend shares, on templates and
// screens made up to show them: groups of controls, and where an open list goes.
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_controls.h"

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

// Two groups: a label and two boxes; then two buttons, a hidden button and
// a closing label.
const DialogControl kControls[] = {
    {10, "static", kShown | SS_LEFT | WS_GROUP, 0, 0, 10, 10, "First:"},
    {11, "button", kShown | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 10, 10, "A"},
    {12, "button", kShown | BS_AUTOCHECKBOX, 0, 20, 10, 10, "B"},
    {13, "button", kShown | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 20, 0, 10, 10, "One"},
    {14, "button", WS_CHILD | BS_PUSHBUTTON, 20, 10, 10, 10, "Hidden"},
    {15, "button", kShown | BS_DEFPUSHBUTTON, 20, 20, 10, 10, "Two"},
    {16, "static", kShown | SS_LEFT, 20, 30, 10, 10, "note"},
};
const DialogTemplate kTemplate = {1,  nullptr,  0,       0, 0,         40,
                                  40, "Groups", nullptr, 0, kControls, sizeof kControls / sizeof kControls[0]};

TEST(DialogControlsTest, TheArrowsStayInTheFocusedControlsGroup) {
    struct Case {
        int from;
        bool backward;
        int expected;
    };
    const Case cases[] = {
        {1, false, 2},   {2, false, 1},  // round within the first group, past its label
        {1, true, 2},    {3, false, 5},  // past the hidden button
        {5, false, 3},   {3, true, 5},   // past the closing label, round to the group's start
        {-1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.backward ? " back" : " on"));
        EXPECT_EQ(NextGroupItem(&kTemplate, c.from, c.backward), c.expected);
    }
}

TEST(DialogControlsTest, TheDefaultLookGoesToTheFocusedPushButtonOnly) {
    EXPECT_EQ(DefaultButton(&kTemplate, 1), 5);
    EXPECT_EQ(DefaultButton(&kTemplate, 3), 3);
    EXPECT_EQ(DefaultButton(&kTemplate, -1), 5);
    EXPECT_EQ(EnterCommand(&kTemplate, 3), 13);
    EXPECT_EQ(EnterCommand(&kTemplate, 2), 15);
}

TEST(DialogControlsTest, AnOpenListIsWholeOnTheScreen) {
    struct Case {
        const char* what;
        int boxTop, screenTop, screenHeight;
        int expected;
    };
    // A box 20 pixels high over a list of 140.
    const Case cases[] = {
        {"room below: under the box", 100, 0, 768, 120},
        {"just room below", 608, 0, 768, 628},
        {"no room below: over it", 609, 0, 768, 469},
        {"a screen below another", 1800, 1080, 768, 1660},
        {"room on neither side: as low as the screen allows", 60, 0, 200, 60},
        {"a box off the screen's top", -30, 0, 768, 0},
        {"a box off the screen's bottom", 800, 0, 768, 628},
        {"a list higher than the screen: from its top", 60, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropDownTop(c.boxTop, 20, 140, c.screenTop, c.screenHeight), c.expected);
    }
}

}  // namespace
