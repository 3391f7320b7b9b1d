// Modules and their resources, the clock, callable instances and the local heap.
#pragma once
#include <cstddef>

#include "platform/types.h"

struct StringResource {
    UINT id;
    LPCSTR text;
};

struct DialogTemplate;

struct IconResource {
    UINT id;
    int width, height;
    const COLORREF* pixels;  // width * height, row after row
};

// What a program hands the platform about itself: its name, description,
// exported routines and resources.
struct ModuleDefinition {
    LPCSTR name;
    LPCSTR description;
    const StringResource* strings;
    size_t stringCount;
    const DialogTemplate* const* dialogs;
    size_t dialogCount;
    const IconResource* icons;
    size_t iconCount;
};

// The instance of the running program, built from its module definition,
// and the instance of the same program that already runs the saver on this
// display, if any.
HINSTANCE StartModule(const ModuleDefinition* module, HINSTANCE* previousInstance = nullptr);
const ModuleDefinition* ModuleOf(HINSTANCE instance);

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Milliseconds since the clock started, wrapping at 2^32.
DWORD GetCurrentTime();

DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE instance);
void FreeProcInstance(DLGPROC proc);

using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0x0000;
HLOCAL LocalAlloc(UINT flags, size_t bytes);
HLOCAL LocalFree(HLOCAL memory);
// For tests: the next allocations fail, as on a full heap.
void SetLocalHeapFailing(bool failing);
