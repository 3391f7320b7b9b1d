// The profile's files: where they live and how a whole one is read and
// replaced, on each system in a file of its own. Plain C++ types only, so
// that a system's own headers can stand beside it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/profile_load.h"

// A profile is a few lines; a larger file in its place is not ours to read
// into memory, nor to rewrite.
constexpr uint64_t kMaxProfileBytes = uint64_t{1} << 20;

// PROFILE_ABSENT when there is no such profile, or none that can be opened.
ProfileLoad LoadProfileFile(const char* fileName, std::string* text, std::string* why);
// Replaces the file whole, or leaves the old one as it was and gives false
// with *error saying why.
bool SaveProfileFile(const char* fileName, const std::string& text, std::string* error);
// The folder of the profiles; empty when there is none.
std::string ProfileFolder();
// Why a profile of that size (shown as path) is not taken.
std::string ProfileTooLarge(const std::string& path, uint64_t size);
