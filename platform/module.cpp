#include "platform/module.h"

#include <dlfcn.h>

#include "platform/program_folder.h"

// The build names the folder relative to the program's own (the same in the
// build tree and wherever it is installed).
#ifndef ZELLVANE_MODULE_DIR
#define ZELLVANE_MODULE_DIR "../libexec/zellvane"
#endif

const void* ModuleEntry(const char* file, const char* symbol, std::string* why) {
    std::string path = ProgramFolder() + ZELLVANE_MODULE_DIR + "/" + file;
    // Loaded once: a second dlopen only counts a reference.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = dlerror();
        *why = "cannot load " + path + " (" + (error ? error : "unknown error") + ")";
        return nullptr;
    }
    const void* entry = dlsym(module, symbol);
    if (!entry) *why = "the module " + path + " has no " + symbol;
    return entry;
}
