// modOSVersion: which Windows the add-in runs on, reduced to the small code that picks the
// toolbar picture set, and whether Windows XP shows a visual style.
#pragma once

#include <string>

namespace qv {

// The version codes: 0 Windows 95 and every version not named below, 1 Windows 98, 2 NT 3,
// 3 NT 4, 4 Windows 2000 or XP with the classic look, 10 neither the 9x nor the NT family,
// 20 Windows XP with a visual style.
enum OsVersionCode : int {
  OsWin95 = 0,
  OsWin98 = 1,
  OsNT3 = 2,
  OsNT4 = 3,
  OsWin2000 = 4,
  OsOtherPlatform = 10,
  OsXPThemed = 20,
};

int Get_OS_Version();
bool IsThemeDllPresent();
// The active visual style's file name, or "" for the classic look.
std::string GetCurrentThemeName();

// The two flags the connection derives from the code.
inline bool IsNTCode(int code) { return code == OsNT3 || code == OsNT4 || code == OsWin2000 || code == OsOtherPlatform; }
inline bool IsXPThemedCode(int code) { return code == OsXPThemed; }

}  // namespace qv
