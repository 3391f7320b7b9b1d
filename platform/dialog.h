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
    LPCSTR text;  // for an icon control, the icon's resource number as text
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

// Returns the value given to EndDialog, or -1 when the dialog cannot be shown.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName);
