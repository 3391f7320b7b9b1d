// The two settings, "Mode" and "Random", kept in the profile file.
#pragma once
#include <cstdint>

constexpr int kSectionNameSize = 50;
constexpr const char* kProfileFile = "CONTROL.INI";

extern char g_sectionName[kSectionNameSize];
extern int16_t g_currentMode;  // an index of the mode table
extern int16_t g_randomMode;   // 1: a new random mode at every start

void LoadSaverSettings();
void SaveModeSetting();
void SaveRandomSetting();
void ResetSaverSettings();
