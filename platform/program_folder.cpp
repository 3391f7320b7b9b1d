#include "platform/program_folder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

// The build gives the absolute folder the programs install to.
#ifndef ZELLVANE_INSTALLED_BINDIR
#error "ZELLVANE_INSTALLED_BINDIR must name the folder the programs install to"
#endif

std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program;
    if (length > 0) {
        program.assign(path, static_cast<size_t>(length));
    } else {
        const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        if (started && started[0] == '/' && realpath(started, path)) program = path;
    }
    if (program.empty() || program[0] != '/') return ZELLVANE_INSTALLED_BINDIR "/";
    return program.substr(0, program.rfind('/') + 1);
}
