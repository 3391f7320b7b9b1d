// The profile's files on Windows: CONTROL.INI in %APPDATA%\Zellvane. A file
// is replaced by moving a complete new copy over it (ReplaceFileW keeps the
// old file's security and attributes), so a crash or a full disk never leaves
// a half-written or emptied profile. Names travel as UTF-8 and meet the
// system as UTF-16.
#include "platform/profile_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string narrow(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// The system's words for the last error.
std::string LastError() {
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(kFlags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n && text ? Narrow(text) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// Only a bare file name, so a name can never reach outside the folder.
bool IsBareName(const char* name) {
    return name && *name && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

std::wstring ProfilePath(const char* fileName) {
    if (!IsBareName(fileName)) return {};
    std::string folder = ProfileFolder();
    if (folder.empty()) return {};
    return Wide(folder + "\\" + fileName);
}

bool IsFolder(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(const std::wstring& folder) {
    return IsFolder(folder) || CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// A file that exists but cannot be read is not replaced by a fresh profile
// that lost everything in it.
bool SafeToReplace(const std::wstring& path, bool* exists) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        *exists = false;
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    CloseHandle(file);
    *exists = true;
    return true;
}

// A new copy beside the profile, under a name no other writer uses.
HANDLE CreateCopy(const std::wstring& path, std::wstring* copy) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        *copy = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(attempt) + L".new";
        HANDLE file = CreateFileW(copy->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

ProfileLoad LoadProfileFile(const char* fileName, std::string* text, std::string* why) {
    std::wstring path = ProfilePath(fileName);
    if (path.empty()) return PROFILE_ABSENT;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PROFILE_ABSENT;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return PROFILE_ABSENT;
    }
    // The size is looked at before any of it is read, and again as it is
    // read, for a file that grows meanwhile.
    uint64_t seen = static_cast<uint64_t>(size.QuadPart);
    std::string content;
    char chunk[65536];
    while (seen <= kMaxProfileBytes) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            *why = "cannot read " + Narrow(path.c_str()) + ": " + LastError();
            CloseHandle(file);
            return PROFILE_REFUSED;
        }
        if (got == 0) break;
        content.append(chunk, got);
        seen = std::max<uint64_t>(seen, content.size());
    }
    CloseHandle(file);
    if (seen > kMaxProfileBytes) {
        *why = ProfileTooLarge(Narrow(path.c_str()), seen);
        return PROFILE_REFUSED;
    }
    if (text) *text = std::move(content);
    return PROFILE_READ;
}

bool SaveProfileFile(const char* fileName, const std::string& text, std::string* error) {
    std::wstring path = ProfilePath(fileName);
    if (path.empty()) return Fail(error, "no configuration folder for the profile");
    std::string shown = Narrow(path.c_str());
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    bool exists = false;
    if (!MakeFolder(folder))
        return Fail(error, "cannot create the folder " + Narrow(folder.c_str()) + ": " + LastError());
    if (!SafeToReplace(path, &exists)) return Fail(error, shown + " cannot be read, so it is not replaced");
    // A read-only profile is the user's choice; the system would replace it.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (exists && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return Fail(error, shown + " is read-only, so it is left as it is");
    std::wstring copy;
    HANDLE file = CreateCopy(path, &copy);
    if (file == INVALID_HANDLE_VALUE) return Fail(error, "cannot write " + shown + ": " + LastError());
    bool written = WriteAll(file, text) && FlushFileBuffers(file);
    std::string why = written ? "" : LastError();
    written = CloseHandle(file) && written;
    constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    bool ok = false;
    if (written && exists)
        ok = ReplaceFileW(path.c_str(), copy.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    // No old file to replace, or one that ReplaceFileW cannot replace (a file
    // system without it): the copy is moved over it, which is atomic too.
    if (written && !ok && GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES)
        ok = MoveFileExW(copy.c_str(), path.c_str(), kMove);
    if (ok) return true;
    if (why.empty()) why = LastError();
    DeleteFileW(copy.c_str());
    return Fail(error, "cannot write " + shown + ": " + why);
}

namespace {

// What the shell names the roaming application data folder. The shell is
// loaded only here, where APPDATA is unset: loaded at every start, it and
// the libraries it brings would come before the saver's first picture.
std::string RoamingAppData() {
    using KnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
    using MemoryFree = void(WINAPI*)(void*);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    HMODULE com = LoadLibraryW(L"ole32.dll");
    // Through the one function pointer type that casts to any other without a warning.
    auto path = reinterpret_cast<KnownFolderPath>(
        reinterpret_cast<void (*)()>(shell ? GetProcAddress(shell, "SHGetKnownFolderPath") : nullptr));
    auto release = reinterpret_cast<MemoryFree>(
        reinterpret_cast<void (*)()>(com ? GetProcAddress(com, "CoTaskMemFree") : nullptr));
    static constexpr GUID kRoamingAppData = {
        0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
    PWSTR known = nullptr;
    std::string folder;
    if (path && release && SUCCEEDED(path(kRoamingAppData, 0, nullptr, &known))) folder = Narrow(known);
    if (release) release(known);
    return folder;
}

}  // namespace

// %APPDATA%\Zellvane, or the roaming application data folder the shell names.
std::string ProfileFolder() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) return Narrow(buffer) + "\\Zellvane";
    std::string folder = RoamingAppData();
    return folder.empty() ? folder : folder + "\\Zellvane";
}
