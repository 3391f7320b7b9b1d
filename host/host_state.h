// What the host keeps for the whole run: the saver window, and
// the state of the rule that closes the saver on user input.
#pragma once
#include "platform/types.h"

extern HWND g_saverWindow;
extern bool g_mouseReferenceSet;
extern POINT g_mouseReference;
extern bool g_closing;  // set by the first close request, never cleared

void ResetHostState();
