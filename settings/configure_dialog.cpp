// The configuration dialog: pick a mode, or a random one at every start.
// Only OK stores anything.
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/dialogs.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

namespace {

// As the index of CB_INSERTSTRING, -1 means the end of the list.
constexpr WPARAM kAppend = static_cast<WPARAM>(-1);

// The section name has to be loaded first, because LoadSaverSettings looks both values up under
// it. Names go in by table order and CB_INSERTSTRING does not sort, so a list position is also a
// mode index; CB_SETCURSEL here and CB_GETCURSEL in StoreChoice rely on that.
void FillDialog(HWND dialog) {
    LoadString(g_instance, IDS_PROFILE_SECTION, g_sectionName, kSectionNameSize);
    LoadSaverSettings();
    for (int16_t i = 0; i < g_modeCount; ++i)
        SendDlgItemMessage(dialog, IDC_MODE_LIST, CB_INSERTSTRING, kAppend, ModeTable[i].name);
    SendDlgItemMessage(dialog, IDC_MODE_LIST, CB_SETCURSEL, static_cast<WPARAM>(g_currentMode), 0);
    SendDlgItemMessage(dialog, IDC_RANDOM_CHECK, BM_SETCHECK, static_cast<WPARAM>(g_randomMode), 0);
}

// The save functions take no argument and write the globals, so each global is set before its
// save.
void StoreChoice(HWND dialog) {
    g_currentMode = static_cast<int16_t>(SendDlgItemMessage(dialog, IDC_MODE_LIST, CB_GETCURSEL, 0, 0));
    SaveModeSetting();
    g_randomMode = static_cast<int16_t>(SendDlgItemMessage(dialog, IDC_RANDOM_CHECK, BM_GETCHECK, 0, 0));
    SaveRandomSetting();
}

void ShowAbout(HWND dialog) {
    DLGPROC about = MakeProcInstance(AboutDialogProc, g_instance);
    DialogBox(g_instance, kAboutDialogName, dialog, about);
    // DialogBox returns only after the About box has closed, so the procedure instance is no
    // longer in use here.
    FreeProcInstance(about);
}

}  // namespace

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillDialog(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (wParam) {
    case IDOK:
        StoreChoice(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_ABOUT: ShowAbout(dialog); return TRUE;
    default: return FALSE;
    }
}

// The dialogs use only the platform's own control classes.
WORD PrepareDialogClasses(HINSTANCE) { return 1; }
