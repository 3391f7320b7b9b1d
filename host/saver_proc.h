// The saver window's procedure: start the run, tick the effect, never erase.
#pragma once
#include "platform/types.h"

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SaverTick(HWND window);
void ResetSaverProc();

constexpr UINT kSaverTimerId = 1;
constexpr UINT kSaverTimerPeriod = 100;
