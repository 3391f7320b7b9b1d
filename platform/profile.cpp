// The private profile routines, over a store that holds whole profile texts:
// files in the user's configuration folder (profile_file.cpp, one for each
// system), or memory for the renderer and the tests.
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include "platform/profile_encoding.h"
#include "platform/profile_file.h"
#include "platform/profile_text.h"

namespace {

// Orders profile names without regard to case, so "CONTROL.INI" and "control.ini" reach the same
// entry in memory.
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

std::map<std::string, std::string, CaseLess> g_memoryProfiles;
const ProfileStore* g_profileStore = &g_fileProfileStore;
std::string g_profileWriteError;

ProfileLoad MemoryLoad(LPCSTR fileName, std::string* text, std::string*) {
    // A null name is simply absent here, while MemorySave reports it as an error.
    if (!fileName) return PROFILE_ABSENT;
    auto found = g_memoryProfiles.find(fileName);
    if (found == g_memoryProfiles.end()) return PROFILE_ABSENT;
    if (text) *text = found->second;
    return PROFILE_READ;
}

// The profile as the text routines see it, and how it is stored. A refused
// file reads as no profile, and why is kept for the caller to tell.
ProfileLoad LoadProfile(LPCSTR fileName, std::string* text, ProfileEncoding* encoding) {
    std::string stored, why;
    ProfileLoad found = g_profileStore->Load(fileName, &stored, &why);
    // A successful load does not clear an earlier reason; only TakeProfileWriteError does.
    if (found == PROFILE_REFUSED) g_profileWriteError = why;
    *text = found == PROFILE_READ ? DecodeProfile(stored, encoding) : std::string();
    return found;
}

bool MemorySave(LPCSTR fileName, const std::string& text, std::string* error) {
    if (!fileName) {
        *error = "no profile name";
        return false;
    }
    g_memoryProfiles[fileName] = text;
    return true;
}

}  // namespace

const ProfileStore g_fileProfileStore{LoadProfileFile, SaveProfileFile};
const ProfileStore g_memoryProfileStore{MemoryLoad, MemorySave};

// Null goes back to the files.
void UseProfileStore(const ProfileStore* store) { g_profileStore = store ? store : &g_fileProfileStore; }

const ProfileStore* CurrentProfileStore() { return g_profileStore; }

// Creates an empty profile if there is none, after which MemoryLoad reports PROFILE_READ instead
// of PROFILE_ABSENT. The pointer stays good until ClearMemoryProfiles.
std::string* MemoryProfile(LPCSTR fileName) { return &g_memoryProfiles[fileName ? fileName : ""]; }

void ClearMemoryProfiles() { g_memoryProfiles.clear(); }

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int bufferSize,
                            LPCSTR fileName) {
    if (!buffer || bufferSize <= 0) return 0;
    std::string text;
    std::string value;
    ProfileEncoding encoding;
    // An absent profile, a refused one and a missing key all give the default; a null default
    // gives "".
    if (LoadProfile(fileName, &text, &encoding) != PROFILE_READ || !ProfileRead(text, section, key, &value))
        value = defaultValue ? defaultValue : "";
    // Counts only up to the first NUL, as a C caller would see the value.
    size_t count = std::strlen(value.c_str());
    // Keeps a byte for the terminator: "hello" in a buffer of 4 becomes "hel", and 3 is returned.
    if (count > static_cast<size_t>(bufferSize - 1)) count = static_cast<size_t>(bufferSize - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// A null value deletes the key, a null key the whole section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!fileName || !ProfileWriteAllowed(section, key, value)) {
        g_profileWriteError = "the names or the value cannot be written as one line of the profile";
        return FALSE;
    }
    std::string text;
    ProfileEncoding encoding;
    ProfileLoad found = LoadProfile(fileName, &text, &encoding);
    // Saving now would replace a file that could not be read. LoadProfile has already kept the
    // reason.
    if (found == PROFILE_REFUSED) return FALSE;
    std::string changed = ProfileWrite(text, section, key, value);
    // A write that changes nothing leaves the store untouched.
    if (found == PROFILE_READ && changed == text) return TRUE;
    // Deleting from a profile that does not exist must not create an empty one.
    if (found == PROFILE_ABSENT && changed.empty()) return TRUE;
    std::string error;
    // The encoding found on loading goes back in, so a UTF-16 profile stays UTF-16.
    if (g_profileStore->Save(fileName, EncodeProfile(changed, encoding), &error)) return TRUE;
    g_profileWriteError = error.empty() ? "the profile could not be stored" : error;
    return FALSE;
}

// The shift by 20 turns the limit from bytes into MiB.
std::string ProfileTooLarge(const std::string& path, uint64_t size) {
    return path + " is " + std::to_string(size) + " bytes, too large to be a profile (at most " +
           std::to_string(kMaxProfileBytes >> 20) + " MiB): the defaults are used and the file is left as it is";
}

// Hands the reason over and clears it, so each is told once.
std::string TakeProfileWriteError() { return std::exchange(g_profileWriteError, {}); }
