// Atoms and system-wide hot keys. A hot key belongs to one window; pressing it posts WM_HOTKEY
// to that window with the registration's id in wParam and the modifiers and key in lParam.
#pragma once

#include "win32/Types.h"

namespace win32 {

// The process's local atom table: the same name (letter case ignored) gives the same atom and
// counts one more reference. "#123" is the integer atom 123, kept in no table. String atoms lie
// in 0xC000..0xFFFF; 0 for an empty name or one longer than 255 characters.
ATOM AddAtom(const char* name);
// Drops one reference; returns 0 when done, the atom itself when it names nothing.
ATOM DeleteAtom(ATOM atom);
ATOM FindAtom(const char* name);

// Registers modifiers (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN, MOD_NOREPEAT) + key for the
// window under id. FALSE with ERROR_HOTKEY_ALREADY_REGISTERED when that combination is registered
// already, by this process or another program; ERROR_INVALID_WINDOW_HANDLE for no window (hot
// keys for a thread's queue rather than a window are not carried); ERROR_INVALID_FLAGS for other
// modifier bits. The same window and id may hold several combinations, as on Windows.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey);
// FALSE with ERROR_HOTKEY_NOT_REGISTERED when the window holds no hot key with that id.
BOOL UnregisterHotKey(HWND hwnd, int id);

// ---- for a driver (qvide, tests) ----

// The person presses modifiers + key: when a window holds that hot key, posts it WM_HOTKEY and
// pumps the messages with the modifier keys held down; returns whether one did.
bool PressHotKey(UINT modifiers, UINT virtualKey);
// Test switch: another program holds this combination, so registering it fails.
void HoldHotKeyByOtherProgram(UINT modifiers, UINT virtualKey);
// Test switch: other programs let go of every combination they held.
void ReleaseOtherProgramsHotKeys();

}  // namespace win32
