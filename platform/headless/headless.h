// The headless backend: a virtual screen in memory, a virtual clock and
// scripted input. The unit tests and the renderer run the saver on it.
#pragma once
#include "platform/dialog.h"
#include "platform/surface.h"
#include "platform/types.h"

// Installs the headless backend with a black screen of this size, the clock
// at 0, the cursor at (0, 0) and a fresh platform state. False when the
// screen's memory cannot be had.
bool StartHeadless(int32_t width, int32_t height);
PixelSurface* HeadlessScreen();

void SetHeadlessClock(DWORD milliseconds);
void AdvanceHeadlessClock(DWORD milliseconds);

// The user's hand on the mouse: moves the cursor without any message.
void SetHeadlessCursor(int x, int y);
bool HeadlessCursorVisible();

// Called when GetMessage would wait; it may post input and returns true when
// it did. Without a hook, or when it returns false, the virtual clock jumps
// to the next timer; with no timer GetMessage fails.
void SetHeadlessIdleHook(bool (*hook)());

// Frees the screen (the renderer and the tests call it when done).
void StopHeadless();

// Dialogs: a model of their controls, driven by a test in the place of the
// user. The user routine is called once for each dialog shown, after
// WM_INITDIALOG, and acts on it with the calls below; a nested dialog (one
// opened by a click) calls it again for the inner dialog before the click
// returns. A dialog still open when the routine returns was never ended by
// anyone: DialogBox gives -1, as for a dialog that cannot be shown.
void SetHeadlessDialogUser(void (*user)(HWND dialog, void* context), void* context);

const DialogTemplate* HeadlessDialogTemplate(HWND dialog);
HWND HeadlessDialogOwner(HWND dialog);
// The id of the control that has the focus; -1 when none has.
int HeadlessFocus(HWND dialog);
int HeadlessListCount(HWND dialog, int id);
LPCSTR HeadlessListItem(HWND dialog, int id, int index);

// The push button that has the default look, the one Enter presses: the
// focused push button, else the default push button; -1 when none.
int HeadlessDefaultButton(HWND dialog);
bool HeadlessListDropped(HWND dialog, int id);

// The user's actions, each producing the messages the platform's dialog
// manager sends for it. Input reaches only the innermost open dialog, before
// it is ended; the calls return false when the action could not be made.
// Choosing a list entry focuses the list, selects the entry and sends
// WM_COMMAND with the list's id.
bool HeadlessChooseListItem(HWND dialog, int id, int index);
// A click on a list's box focuses the list and drops it down, or closes it
// when it is down.
bool HeadlessClickList(HWND dialog, int id);
// A click focuses the button; a check box toggles; WM_COMMAND with its id.
// While a list is dropped down, a click elsewhere only closes it.
bool HeadlessClickButton(HWND dialog, int id);
// A key, with MOD_ALT, MOD_SHIFT or MOD_CONTROL held. VK_RETURN: WM_COMMAND
// for the default button. VK_ESCAPE: WM_COMMAND IDCANCEL. VK_TAB: the focus
// to the next tab stop (with MOD_SHIFT the one before). VK_SPACE clicks the
// focused button. The arrows move the focus within its group, or on a
// focused list change its selection (WM_COMMAND with CBN_SELCHANGE), as Home,
// End and the first letter of an entry do; F4 or Alt with Up or Down drop it
// down. While a list is down it takes every key: the arrows mark an entry,
// Enter, F4 or Alt with Up or Down pick it, Escape leaves the selection.
// False for a key the dialog does not use.
bool HeadlessPressKey(HWND dialog, WPARAM key, UINT modifiers = 0);

// The backend's dialog entries (platform/headless/headless_dialogs.cpp).
int HeadlessRunDialog(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc);
BOOL HeadlessEndDialog(HWND dialog, int result);
LRESULT HeadlessSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
