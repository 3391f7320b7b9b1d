#include "platform/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

// The build names the folder relative to the program's own (the same in the
// build tree and wherever it is installed).
#ifndef ZELLVANE_MODULE_DIR
#define ZELLVANE_MODULE_DIR "../libexec/zellvane"
#endif

namespace {

std::string ModuleFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ZELLVANE_MODULE_DIR;
    std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + ZELLVANE_MODULE_DIR;
}

}  // namespace

const void* ModuleEntry(const char* file, const char* symbol, std::string* why) {
    std::string path = ModuleFolder() + "/" + file;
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
