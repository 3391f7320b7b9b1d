#include "resources/module.h"

#include "resources/dialogs.h"
#include "resources/icon.h"

namespace {
const StringResource kStrings[] = {
    {IDS_PROFILE_SECTION, "Screen Saver.Zellvane"},
};
}  // namespace

// The saver is found by its description's "SCRNSAVE : " prefix; what follows
// is the name shown for it.
const ModuleDefinition g_zellvaneModule = {
    "ZELLVANE",        "SCRNSAVE : Zellvane", kStrings,        sizeof kStrings / sizeof kStrings[0],
    g_zellvaneDialogs, kZellvaneDialogCount,  g_zellvaneIcons, kZellvaneIconCount,
};

HINSTANCE g_instance = nullptr;

void ResetModuleState() { g_instance = nullptr; }
