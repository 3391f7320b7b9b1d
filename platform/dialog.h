// Modal dialogs from templates, and messages to their controls.
#pragma once
#include <cstddef>

#include "platform/types.h"

// One control of a dialog template; position and size in dialog units.
struct DialogControl {
    int16_t id;
    LPCSTR className;  // "static", "button" or "combobox"
    DWORD style;
    int16_t x, y, cx, cy;
    LPCSTR text;  // for an icon control, its resource number as a name: "#100"
};

// A dialog template: found by number (id) or by name, case ignored.
struct DialogTemplate {
    WORD id;      // 0 when the template has a name
    LPCSTR name;  // null when the template has a number
    DWORD style;
    int16_t x, y, cx, cy;
    LPCSTR caption;
    LPCSTR fontName;  // null: the system font
    int16_t fontPointSize;
    const DialogControl* controls;
    size_t controlCount;
};

// Dialog and control styles, as the templates' style words carry them.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

// Notification codes, in the high word of WM_COMMAND's lParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD CBN_SELCHANGE = 1;

constexpr LRESULT CB_ERR = -1;

// The keys a dialog's controls and its dialog manager answer, and the shift
// keys held with them.
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_F4 = 0x73;  // letters and digits are their upper-case characters
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;

// Returns the value given to EndDialog, or -1 when the dialog cannot be shown.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// For a message whose lParam is a text (CB_INSERTSTRING). A pointer does not
// fit the 32-bit lParam, so the text travels as a number that the receiving
// backend turns back into it with TextOfParam while it handles the message.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPCSTR text);
LPCSTR TextOfParam(LPARAM param);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName);
