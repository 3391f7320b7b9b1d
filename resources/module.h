// The saver's identity and resources, as the platform finds them.
#pragma once
#include "platform/kernel.h"

constexpr UINT IDS_PROFILE_SECTION = 1007;
constexpr UINT IDI_ZELLVANE = 100;
constexpr UINT IDD_CONFIGURE = 2003;
constexpr const char* kAboutDialogName = "About";

extern const ModuleDefinition g_zellvaneModule;
