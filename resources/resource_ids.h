// The numbers and names by which the saver's code finds its resources and
// the controls of its dialogs.
#pragma once
#include "platform/types.h"

constexpr UINT IDS_PROFILE_SECTION = 1007;
constexpr UINT IDI_ZELLVANE = 100;
constexpr UINT IDD_CONFIGURE = 2003;
constexpr const char* kAboutDialogName = "About";

// Controls of the configuration dialog.
constexpr int IDC_MODE_LIST = 101;
constexpr int IDC_RANDOM_CHECK = 102;
constexpr int IDC_ABOUT = 114;
