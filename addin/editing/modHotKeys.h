// modHotKeys: the hot keys' registration records and the window procedure that turns a pressed
// hot key back into its tool's command. The host hooks the hidden frmHotKey window at connection
// and unhooks it at disconnection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Types.h"

namespace qv {

// The atom of each registered value (its hot key's id, sign-extended) and the tool key it stands
// for, index for index.
extern std::vector<std::int16_t> gintHotKeyAtoms;
extern std::vector<std::string> gstrHotKeyNames;
// The window procedure in place before the hook; 0 while no window is hooked.
extern long glngHotKeyOldProc;

bool Hook_HotKey_Window(long& hWnd);
// Puts the kept procedure back, only into the window that was hooked.
bool Unhook_HotKey_Window(long& hWnd);
// The window hooked now, or 0.
long HookedHotKeyWindow();
win32::LRESULT HotKey_WindowProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam);

// Runs the command of a tool key as the tool's menu item does; a key no table holds runs nothing.
void RunHotKeyCommand(std::string_view toolKey);

// Fills the host's hot-key entries (load, hook, unhook, activate, and the setup window). Runs
// when the library loads.
void InstallHotKeyServices();

}  // namespace qv
