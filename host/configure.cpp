// Configuration mode: the dialog runs modally; its own result is not used.
#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/dialogs.h"

int16_t RunConfigureDialog(HINSTANCE instance, bool ownedByActiveWindow) {
    DLGPROC proc = MakeProcInstance(SCREENSAVERCONFIGUREDIALOG, instance);
    if (!proc) return 0;
    HWND owner = ownedByActiveWindow ? GetActiveWindow() : nullptr;
    if (PrepareDialogClasses(instance)) {
        g_saverWindow = nullptr;
        DialogBox(instance, MAKEINTRESOURCE(IDD_CONFIGURE), owner, proc);
    }
    FreeProcInstance(proc);
    return 1;
}
