// The private profile routines over CONTROL.INI, and where that file lives.
#pragma once
#include <string>

#include "platform/profile_load.h"
#include "platform/types.h"

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int bufferSize,
                            LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Why the last write that returned FALSE failed, or why the last read
// passed over a file that stands in the profile's place, in one line; "" when
// neither happened since the last call, which clears it. The caller decides
// whether and where to say so.
std::string TakeProfileWriteError();

// Where the profile text comes from and goes to: files in the user's
// configuration folder, or memory (the renderer and the tests).
struct ProfileStore {
    // *why (never null) is set for PROFILE_REFUSED.
    ProfileLoad (*Load)(LPCSTR fileName, std::string* text, std::string* why);
    // false: not stored, and *error (never null) says why
    bool (*Save)(LPCSTR fileName, const std::string& text, std::string* error);
};
extern const ProfileStore g_fileProfileStore;
extern const ProfileStore g_memoryProfileStore;
void UseProfileStore(const ProfileStore* store);
const ProfileStore* CurrentProfileStore();

// The in-memory profiles, by file name, for the memory store.
std::string* MemoryProfile(LPCSTR fileName);
void ClearMemoryProfiles();

// $XDG_CONFIG_HOME/zellvane, or ~/.config/zellvane.
std::string ProfileFolder();

// The text operations behind the routines, on a whole profile in memory.
bool ProfileRead(const std::string& text, LPCSTR section, LPCSTR key, std::string* value);
std::string ProfileWrite(const std::string& text, LPCSTR section, LPCSTR key, LPCSTR value);
