/*
 * Moves the mode and the random flag between two globals and the profile file, storing the mode by
 * name rather than by number. The section name must be in g_sectionName before a load or save,
 * since each call looks under it.
 */
#include "settings/saver_settings.h"

#include "platform/profile.h"
#include "settings/mode_table.h"

char g_sectionName[kSectionNameSize];
int16_t g_currentMode;
int16_t g_randomMode;

namespace {
constexpr int kReadBufferSize = 30;
constexpr int16_t kStartMode = 3;  // Flip Screen
}  // namespace

// An unknown or absent name keeps the current mode: the default is its name.
void LoadSaverSettings() {
    char buffer[kReadBufferSize];
    // g_currentMode must already be a valid index here, as its name is the fallback.
    GetPrivateProfileString(g_sectionName, "Mode", ModeTable[g_currentMode].name, buffer, sizeof buffer, kProfileFile);
    int16_t mode = FindModeByName(buffer);
    if (mode >= 0) g_currentMode = mode;
    GetPrivateProfileString(g_sectionName, "Random", "1", buffer, sizeof buffer, kProfileFile);
    // Only the exact text "1" switches it on: "10" or "yes" gives 0, a missing entry 1.
    g_randomMode = (buffer[0] == '1' && buffer[1] == '\0') ? 1 : 0;
}

void SaveModeSetting() {
    WritePrivateProfileString(g_sectionName, "Mode", ModeTable[g_currentMode].name, kProfileFile);
}

void SaveRandomSetting() { WritePrivateProfileString(g_sectionName, "Random", g_randomMode ? "1" : "0", kProfileFile); }

void ResetSaverSettings() {
    g_sectionName[0] = '\0';
    g_currentMode = kStartMode;
    g_randomMode = 1;
}
