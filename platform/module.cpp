#include "platform/module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/program_folder.h"

// The build names the folder relative to the program's own (the same in the
// build tree and wherever it is installed).
#ifndef ZELLVANE_MODULE_DIR
#define ZELLVANE_MODULE_DIR "../libexec/zellvane"
#endif

namespace {

bool ReadAt(int fd, void* into, size_t size, off_t at) {
    return pread(fd, into, size, at) == static_cast<ssize_t>(size);
}

// The loader maps the file's segments as its program headers say; a file
// cut short (a full disk, an interrupted copy) then faults on first touch,
// inside dlopen. So the headers, and every segment they map, must lie
// within the file.
bool WholeModule(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;  // dlopen says why
    struct stat file {};
    Elf64_Ehdr header{};
    bool whole = fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ReadAt(fd, &header, sizeof header, 0) &&
                 header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr);
    uint64_t size = static_cast<uint64_t>(file.st_size);
    whole = whole && header.e_phoff <= size && uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) <= size - header.e_phoff;
    std::vector<Elf64_Phdr> segments(whole ? header.e_phnum : 0);
    whole = whole && ReadAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), static_cast<off_t>(header.e_phoff));
    for (const Elf64_Phdr& s : segments)
        whole = whole && (s.p_type != PT_LOAD || (s.p_offset <= size && s.p_filesz <= size - s.p_offset));
    close(fd);
    return whole;
}

}  // namespace

const void* ModuleEntry(const char* file, const char* symbol, std::string* why) {
    std::string path = ProgramFolder() + ZELLVANE_MODULE_DIR + "/" + file;
    if (!WholeModule(path)) {
        *why = "the module " + path + " is damaged (cut short, or not a module of this system); reinstall Zellvane";
        return nullptr;
    }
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
