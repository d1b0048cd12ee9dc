/*
 * Reduces the Windows version to one small code by platform first, then major and minor number.
 * Only version 5.1 goes further: it asks for the theme library and, when that loads, for the theme
 * name, and both must be there for the themed code. Each function sets its fallback result before
 * vb::Try, so an error caught there leaves that result standing.
 */
#include "core/modOSVersion.h"

#include <algorithm>
#include <cstring>

#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "win32/System.h"

namespace qv {

int Get_OS_Version() {
  // Stands for unmatched versions too: NT 6.1 fits no branch below and stays 0, for which IsNTCode
  // is false.
  int code = OsWin95;
  vb::Try([&] {
    win32::OSVERSIONINFO info;
    // Windows requires the size before the call, which otherwise fails.
    info.dwOSVersionInfoSize = sizeof(win32::OSVERSIONINFO);
    std::memset(info.szCSDVersion, ' ', sizeof info.szCSDVersion);
    // A failing call leaves the platform 0, which is neither family: code 10.
    win32::GetVersionEx(&info);
    switch (info.dwPlatformId) {
      case win32::VER_PLATFORM_WIN32_WINDOWS:
        if (info.dwMinorVersion == 10) code = OsWin98;
        break;
      case win32::VER_PLATFORM_WIN32_NT:
        if (info.dwMajorVersion == 3) code = OsNT3;
        else if (info.dwMajorVersion == 4) code = OsNT4;
        else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) code = OsWin2000;
        else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
          code = IsThemeDllPresent() && !GetCurrentThemeName().empty() ? OsXPThemed : OsWin2000;
        break;
      default:
        code = OsOtherPlatform;
    }
  });
  return code;
}

bool IsThemeDllPresent() {
  bool present = false;
  vb::Try([&] {
    if (const win32::HMODULE module = win32::LoadLibrary("uxtheme.dll"); module != 0) {
      win32::FreeLibrary(module);
      present = true;
    }
  });
  return present;
}

std::string GetCurrentThemeName() {
  std::string name;
  vb::Try([&] {
    char buffer[200];
    std::memset(buffer, ' ', sizeof buffer);
    win32::GetCurrentThemeName(buffer, sizeof buffer, nullptr, 0, nullptr, 0);
    std::string text(buffer, sizeof buffer);
    // The NULs go before the trim, which strips only blanks: a leftover NUL would make an empty
    // name count as a theme.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    name = vb::Trim(text);
  });
  return name;
}

}  // namespace qv
