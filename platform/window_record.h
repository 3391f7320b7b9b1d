// What the platform keeps of a window. Not for the code above platform/.
#pragma once
#include <string>

#include "platform/user.h"

struct WindowRecord {
    WNDPROC proc;
    DWORD exStyle;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HINSTANCE instance;
    bool alive;
    std::string className;
};
