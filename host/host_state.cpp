/*
 * Defines the host's run-wide state and sets it back for a new run.
 */
#include "host/host_state.h"

HWND g_saverWindow = nullptr;
bool g_mouseReferenceSet = false;
POINT g_mouseReference{0, 0};
bool g_closing = false;

void ResetHostState() {
    g_saverWindow = nullptr;
    g_mouseReferenceSet = false;
    g_mouseReference = {0, 0};
    g_closing = false;
}
