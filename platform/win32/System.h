// What the add-in asks Windows about the machine: the OS version and visual style, the user and
// computer names, the locale's separators, new GUIDs, process and thread ids.
// The version comes from a fixture (by default Windows XP, 5.1 build 2600, with the visual-style
// library present but the classic look on, so no theme name); tests choose others. The names
// come from the host unless a test fixes them; the separators are the run time's.
#pragma once

#include <string>

#include "win32/Types.h"

namespace win32 {

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = 0;
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};

// Fills the record when its size field is sizeof(OSVERSIONINFO) (148); FALSE otherwise
// (ERROR_INSUFFICIENT_BUFFER) or when the fixture makes the call fail, leaving the record as it was.
BOOL GetVersionEx(OSVERSIONINFO* info);

// "uxtheme.dll" loads when the fixture has the visual-style library; the system's own libraries
// always load; anything else gives 0 (ERROR_MOD_NOT_FOUND).
HMODULE LoadLibrary(const char* fileName);
BOOL FreeLibrary(HMODULE module);
// The active visual style's file name, the colour and size names with it; E_FAIL with the
// buffers untouched when the classic look is on. Without the visual-style library the call cannot
// be reached at all: error 53 (File not found: uxtheme), as VB raises for a Declare into a
// missing library.
HRESULT GetCurrentThemeName(char* themeFileName, int maxNameChars, char* colorName, int maxColorChars,
                            char* sizeName, int maxSizeChars);

// *size: in, the buffer's size; out, the characters written with the terminating NUL. FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *size when the buffer is too small.
BOOL GetUserName(char* buffer, DWORD* size);
// The NetBIOS name: upper case, at most 15 characters. *size: in, the buffer's size; out, the
// characters written without the NUL. FALSE with ERROR_BUFFER_OVERFLOW and the size needed.
BOOL GetComputerName(char* buffer, DWORD* size);

LCID GetUserDefaultLCID();
// LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SLIST of the user's (or system's) locale, which is
// the run time's (vb::DecimalSeparator, vb::GroupSeparator; tests fix it there). With
// cchData 0 returns the size needed (with the NUL); otherwise the characters written with the
// NUL, or 0 (ERROR_INSUFFICIENT_BUFFER) when they don't fit. Other kinds of data or locales: 0.
int GetLocaleInfo(LCID locale, LCTYPE type, char* data, int cchData);

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
};
// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- fixtures for tests ----

struct OsVersionFixture {
  DWORD MajorVersion = 5;
  DWORD MinorVersion = 1;
  DWORD BuildNumber = 2600;
  DWORD PlatformId = VER_PLATFORM_WIN32_NT;
  std::string CSDVersion = "Service Pack 2";
  bool ThemeLibraryPresent = true;
  // Empty: the classic look. E.g. "C:\WINDOWS\Resources\Themes\Luna\Luna.msstyles" for a style.
  std::string ThemeFileName;
  std::string ThemeColorName = "NormalColor";
  std::string ThemeSizeName = "NormalSize";
  bool VersionCallFails = false;
};
void SetOsVersion(const OsVersionFixture& fixture);
const OsVersionFixture& OsVersion();

// Empty fields take the host's values.
struct MachineFixture {
  std::string UserName;
  std::string ComputerName;
  LCID Locale = 0x0409;
};
void SetMachine(const MachineFixture& fixture);

// Test switch: the next `calls` CoCreateGuid calls fail with E_FAIL.
void FailNextCoCreateGuid(int calls);

}  // namespace win32
