// Modules, resources, the clock, callable instances and the local heap.
#include "platform/kernel.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/user.h"

struct ModuleRecord {
    const ModuleDefinition* definition;
};

namespace {
ModuleRecord g_module;
// The saver that already runs on the display, in another process.
ModuleRecord g_otherInstance;
bool g_heapFailing;
}  // namespace

HINSTANCE StartModule(const ModuleDefinition* module, HINSTANCE* previousInstance) {
    g_module.definition = module;
    g_otherInstance.definition = module;
    if (previousInstance) *previousInstance = g_otherSaverRunning ? &g_otherInstance : nullptr;
    return &g_module;
}

const ModuleDefinition* ModuleOf(HINSTANCE instance) { return instance ? instance->definition : nullptr; }

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize) {
    const ModuleDefinition* m = ModuleOf(instance);
    if (!m || !buffer || bufferSize <= 0) return 0;
    for (size_t i = 0; i < m->stringCount; ++i) {
        if (m->strings[i].id != id) continue;
        size_t n = std::strlen(m->strings[i].text);
        if (n > static_cast<size_t>(bufferSize - 1)) n = static_cast<size_t>(bufferSize - 1);
        std::memcpy(buffer, m->strings[i].text, n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    buffer[0] = '\0';
    return 0;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    const ModuleDefinition* m = ModuleOf(instance);
    if (!m || !IS_INTRESOURCE(name)) return nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    for (size_t i = 0; i < m->iconCount; ++i)
        if (m->icons[i].id == id) return &m->icons[i];
    return nullptr;
}

// There is no pen extension here, nor any other module to look into.
FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

DWORD GetCurrentTime() { return g_backend->Now(); }

// Routines are directly callable here; the instance thunk is the routine itself.
DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(DLGPROC) {}

HLOCAL LocalAlloc(UINT, size_t bytes) {
    if (g_heapFailing) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

void SetLocalHeapFailing(bool failing) { g_heapFailing = failing; }
