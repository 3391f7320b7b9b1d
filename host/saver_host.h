// The program entry, the saver window and its default message handling.
#pragma once
#include "platform/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
bool CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RequestSaverClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int16_t RunConfigureDialog(HINSTANCE instance, bool ownedByActiveWindow);

// Puts every global of the program back as at program start: the renderer
// and the tests call it before each run.
void ResetProgramState();
