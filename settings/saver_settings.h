// The two settings, "Mode" and "Random", kept in the profile file.
#pragma once
#include <cstdint>

constexpr int kSectionNameSize = 50;
constexpr const char* kProfileFile = "CONTROL.INI";

extern char g_sectionName[kSectionNameSize];

void LoadSaverSettings();
void SaveModeSetting();
void SaveRandomSetting();
void ResetSaverSettings();
