// The dialogs, run by the platform's own dialog manager from templates built
// in memory: Tab, the arrow keys, Enter, Escape, the default button and the
// drop-down list behave as in every other dialog of the system. The dialog
// procedure here hands WM_INITDIALOG and WM_COMMAND to the backend.
#include "platform/win32/native_internal.h"

#include <commctrl.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return Win32DialogInit(reinterpret_cast<void*>(lParam), reinterpret_cast<uintptr_t>(dialog)) ? TRUE : FALSE;
    }
    auto* context = reinterpret_cast<void*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!context || message != WM_COMMAND) return FALSE;
    return Win32DialogCommand(context, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
}

std::wstring Wide(const char* text) {
    if (!text || !*text) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
    return wide;
}

}  // namespace

// Loaded here, for a dialog, rather than at every start of the saver; the
// manifest picks their version.
void NativeUseCommonControls() {
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    // Through the one function pointer type that casts to any other without a warning.
    auto init = reinterpret_cast<Init>(
        reinterpret_cast<void (*)()>(controls ? GetProcAddress(controls, "InitCommonControlsEx") : nullptr));
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    if (init) init(&classes);
}

int NativeRunDialog(const std::vector<uint16_t>& dialogTemplate, uintptr_t owner, void* context) {
    auto* t = reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data());
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t, reinterpret_cast<HWND>(owner), DialogProc,
                                             reinterpret_cast<LPARAM>(context));
    return static_cast<int>(result);
}

bool NativeEndDialog(uintptr_t dialog, int result) { return EndDialog(reinterpret_cast<HWND>(dialog), result); }

uintptr_t NativeOwnerWindow(uintptr_t named) {
    if (named && IsWindow(reinterpret_cast<HWND>(named))) return named;
    return reinterpret_cast<uintptr_t>(GetForegroundWindow());
}

long NativeControl(uintptr_t dialog, int id, NativeControlRequest request, int value, const char* text) {
    HWND d = reinterpret_cast<HWND>(dialog);
    auto index = static_cast<WPARAM>(static_cast<INT_PTR>(value));  // -1 stays -1
    switch (request) {
    case LIST_INSERT: {
        std::wstring wide = Wide(text);
        return static_cast<long>(
            SendDlgItemMessageW(d, id, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(wide.c_str())));
    }
    case LIST_SELECT: return static_cast<long>(SendDlgItemMessageW(d, id, CB_SETCURSEL, index, 0));
    case LIST_SELECTION: return static_cast<long>(SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0));
    case CHECK_SET:
        return static_cast<long>(SendDlgItemMessageW(d, id, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0));
    case CHECK_GET: return SendDlgItemMessageW(d, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    }
    return 0;
}
