// The two dialog templates, control by control. Positions and sizes are in
// dialog units of the dialog's own font: 8-point Helv for the configuration
// dialog, the system font for the About box.
#include "resources/dialogs.h"

#include "resources/resource_ids.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kWrappingText = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kBlackRule = kChild | SS_BLACKRECT;
constexpr DWORD kDefaultButton = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kPushButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr int16_t kStatic = -1;

// The list is no tab stop, so the first focus falls on the check box. Its
// height includes the dropped-down list, which shows ten modes and a scroll
// bar when there are more.
const DialogControl kConfigureControls[] = {
    {0, "static", kWrappingText, 5, 5, 60, 10, "Mode:"},
    {IDC_MODE_LIST, "combobox", kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 15, 115, 100, ""},
    {IDC_RANDOM_CHECK, "button", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 10, 61, 110, 15, "Pick Random Mode"},
    {IDOK, "button", kDefaultButton, 130, 5, 40, 15, "OK"},
    {IDCANCEL, "button", kPushButton, 130, 25, 40, 15, "Cancel"},
    {IDC_ABOUT, "button", kPushButton, 130, 45, 40, 15, "About..."},
};

const DialogTemplate kConfigureDialog = {
    IDD_CONFIGURE,
    nullptr,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    50,
    50,
    180,
    80,
    "Zellvane",
    "Helv",
    8,
    kConfigureControls,
    sizeof kConfigureControls / sizeof kConfigureControls[0],
};

// The second paragraph names the check box as the system always has, with
// its spelling slip kept.
const DialogControl kAboutControls[] = {
    {kStatic, "static", kChild | SS_ICON, 10, 9, 16, 16, "#100"},
    {kStatic, "static", kChild | SS_LEFTNOWORDWRAP | WS_GROUP, 34, 5, 145, 10,
     "A Screen Saver for Windows.  Version 1.1."},
    {IDOK, "button", kDefaultButton, 185, 16, 40, 12, "OK"},
    {kStatic, "static", kBlackRule, 7, 37, 224, 2, ""},
    {kStatic, "static", kWrappingText, 8, 43, 218, 17,
     "Zellvane is a screen saver that contains a number of different modes for moving or erasing pixels on "
     "the screen."},
    {kStatic, "static", kWrappingText, 8, 63, 219, 26,
     "You can pick a mode from the pulldown list box; or if the \"Pick Ramdon Mode\" checkbox is checked, "
     "Zellvane will randomly pick a new mode each time it starts up."},
    {kStatic, "static", kWrappingText, 8, 92, 165, 9, "Some modes eventually fade the screen to black:"},
    {kStatic, "static", kWrappingText, 21, 100, 71, 8, "Black Hole"},
    {kStatic, "static", kWrappingText, 21, 108, 68, 8, "Fade to Symmetry"},
    {kStatic, "static", kWrappingText, 21, 116, 67, 8, "Random Black Out"},
    {kStatic, "static", kWrappingText, 98, 100, 84, 8, "Random Wash Out"},
    {kStatic, "static", kWrappingText, 98, 108, 73, 8, "Smear Right"},
    {kStatic, "static", kWrappingText, 8, 127, 228, 9, "The other modes move or recolor pixels on the screen:"},
    {kStatic, "static", kWrappingText, 21, 136, 76, 8, "Color Shift"},
    {kStatic, "static", kWrappingText, 21, 144, 76, 8, "Flip Screen"},
    {kStatic, "static", kWrappingText, 21, 152, 76, 8, "Random Discolor"},
    {kStatic, "static", kWrappingText, 98, 136, 76, 8, "Rising Stripes"},
    {kStatic, "static", kWrappingText, 98, 144, 76, 8, "Slide Screen"},
    {kStatic, "static", kBlackRule, 7, 166, 224, 2, ""},
};

// Stored under its upper-case name; asked for as "About".
const DialogTemplate kAboutDialog = {
    0,
    "ABOUT",
    WS_POPUP | WS_VISIBLE | WS_CAPTION,
    10,
    27,
    245,
    220,
    "About Zellvane",
    nullptr,
    0,
    kAboutControls,
    sizeof kAboutControls / sizeof kAboutControls[0],
};

}  // namespace

const DialogTemplate* const g_zellvaneDialogs[kZellvaneDialogCount] = {&kConfigureDialog, &kAboutDialog};
