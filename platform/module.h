// Parts of a backend built as modules of their own (shared objects in the
// program's module folder), loaded only when that part is used: a program
// that never uses them starts without loading them or the libraries they
// need. A module's code calls the platform in the program itself, which
// exports its symbols for it.
#pragma once
#include <string>

// The entry named symbol of the module file (such as "zellvane-wayland.so"),
// which is loaded the first time; null, and *why set, when the module or the
// entry cannot be found.
const void* ModuleEntry(const char* file, const char* symbol, std::string* why);
