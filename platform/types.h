// The platform's integer, handle and message types, sized as the saver expects
// them: 16-bit message words and flags, 32-bit lParam, results and colours.
#pragma once
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int16_t;
using UINT = uint16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;
using LPSTR = char*;
using LPCSTR = const char*;

// Handles are plain pointers to these types. Naming them is enough here, so this header does not
// pull in their definitions.
struct WindowRecord;
struct ModuleRecord;
struct PixelSurface;
struct GdiObject;
using HWND = WindowRecord*;
using HINSTANCE = ModuleRecord*;
using HMODULE = ModuleRecord*;
using HDC = PixelSurface*;
using HGDIOBJ = GdiObject*;
using HBRUSH = GdiObject*;
using HICON = const void*;
using HCURSOR = const void*;
using HMENU = const void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using FARPROC = void (*)();

// BOOL is a 16-bit integer, not a C++ bool, so a function can return a third value, as GetMessage
// does with -1.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Signed 16-bit coordinates hold -32768 to 32767.
struct POINT {
    int16_t x;
    int16_t y;
};

// hwnd may be null, as in the quit message, which belongs to no window.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// A negative LPARAM converts to DWORD modulo 2^32, so both halves keep their bits. For 0x00030012
// the low word is 0x0012 and the high word 0x0003. The result is unsigned: a signed half needs a
// cast to int16_t.
inline WORD LOWORD(DWORD value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HIWORD(DWORD value) { return static_cast<WORD>(value >> 16); }

// A resource named by number travels in a name pointer, as on the original platform.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
// Test this before reading a name as text: a pointer made by MAKEINTRESOURCE points at no
// characters. Null counts as a number too, 0.
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
// MakeMsg in user.cpp treats the values from WM_MOUSEMOVE to WM_MBUTTONDOWN as one range of mouse
// messages. A new mouse message outside that range would carry the point 0, 0.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_MBUTTONDOWN = 0x0207;

constexpr UINT BM_GETCHECK = 0x0400;
constexpr UINT BM_SETCHECK = 0x0401;
constexpr UINT CB_GETCURSEL = 0x0407;
constexpr UINT CB_INSERTSTRING = 0x040A;
constexpr UINT CB_SETCURSEL = 0x040E;

constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;

constexpr WORD IDOK = 1;
constexpr WORD IDCANCEL = 2;

// Window and class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// Colours
constexpr COLORREF NO_COLOR = 0xFFFFFFFF;
// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. The top byte stays 0, so no result
// can equal NO_COLOR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The cast keeps the low eight bits, so the shifts need no mask and a set top byte does not
// disturb the result.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
