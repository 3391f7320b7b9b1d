// The profile's files: where they live and how a whole one is read and
// replaced, on each system in a file of its own. Plain C++ types only, so
// that a system's own headers can stand beside it.
#pragma once
#include <string>

// False when there is no such profile or it cannot be read.
bool LoadProfileFile(const char* fileName, std::string* text);
// Replaces the file whole, or leaves the old one as it was and gives false
// with *error saying why.
bool SaveProfileFile(const char* fileName, const std::string& text, std::string* error);
// The folder of the profiles; empty when there is none.
std::string ProfileFolder();
