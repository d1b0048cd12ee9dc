/*
 * Answers Windows system calls on a Unix host: version, theme, libraries, user and computer names,
 * locale, GUIDs and ids. Most answers come from the state behind Sys(), which the fixture setters
 * replace whole; an empty user or computer name there falls back to what the host reports. Text
 * goes out through caller-supplied buffers with Windows' size conventions, which differ from call
 * to call. Most failures are a return value plus a last error kept per thread. Success does not
 * clear that error, so it means something only right after a failed call.
 */
#include "win32/System.h"

#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/text/Text.h"

namespace win32 {

namespace {

struct SystemState {
  OsVersionFixture os;
  MachineFixture machine;
  // How many coming CoCreateGuid calls still have to fail; each failure counts it down.
  int failGuids = 0;
  // Handles given out and not yet freed, with the library's base name. Every load gets its own
  // handle, even for a name loaded before, so each needs its own FreeLibrary.
  std::map<HMODULE, std::string> modules;
  HMODULE nextModule = 0x10000000;
};

SystemState& Sys() {
  static SystemState state;
  return state;
}

thread_local DWORD gLastError = 0;

// Libraries every Windows the add-in runs on has.
constexpr const char* kSystemLibraries[] = {"kernel32", "user32", "gdi32", "advapi32", "shell32",
                                            "ole32",    "oleaut32", "comctl32", "shlwapi", "hhctrl.ocx"};

// "C:\WINDOWS\system32\UxTheme.DLL" -> "uxtheme"
std::string LibraryBaseName(const char* fileName) {
  std::string name = fileName ? fileName : "";
  auto slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // Only ".dll" is cut off. "hhctrl.ocx" keeps its extension and is therefore listed with it among
  // the system libraries.
  if (vb::IEndsWith(name, ".dll")) name.resize(name.size() - 4);
  return vb::LCase(name);
}

// An empty fixture value means "not set", so a fixture cannot ask for an empty name.
std::string Copy(const std::string& value, const std::string& fallback) { return value.empty() ? fallback : value; }

// The account of the effective user id comes first; USER is only asked when that account has no
// entry. With neither, the name is empty and GetUserName succeeds with a size of 1.
std::string HostUserName() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

std::string HostComputerName() {
  // One byte more than gethostname may fill stays zero, so a name cut short there is still
  // terminated.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  std::string name(host);
  // Windows computer names are one label of at most 15 characters in capitals:
  // "workstation-number7.lan" becomes "WORKSTATION-NUM".
  name = name.substr(0, name.find('.'));
  if (name.size() > 15) name.resize(15);
  return vb::UCase(name);
}

// All or nothing: capacity counts the terminator, so "abc" needs 4, and with less the buffer is
// left untouched.
bool CopyText(const std::string& text, char* buffer, DWORD capacity) {
  if (!buffer || capacity < text.size() + 1) return false;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace

// ---- version and visual style ----

BOOL GetVersionEx(OSVERSIONINFO* info) {
  // The caller must set dwOSVersionInfoSize before the call, as on Windows; any other size is
  // refused before a field is written.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const auto& os = Sys().os;
  if (os.VersionCallFails) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = os.MajorVersion;
  info->dwMinorVersion = os.MinorVersion;
  info->dwBuildNumber = os.BuildNumber;
  info->dwPlatformId = os.PlatformId;
  // Clearing the field first and copying at most its size less one keeps the text terminated
  // whatever the fixture's length.
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  std::memcpy(info->szCSDVersion, os.CSDVersion.data(), std::min(os.CSDVersion.size(), sizeof info->szCSDVersion - 1));
  return TRUE;
}

HMODULE LoadLibrary(const char* fileName) {
  std::string name = LibraryBaseName(fileName);
  bool present = (name == "uxtheme" && Sys().os.ThemeLibraryPresent) ||
                 std::any_of(std::begin(kSystemLibraries), std::end(kSystemLibraries),
                             [&](const char* lib) { return name == lib; });
  if (!present) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  HMODULE module = Sys().nextModule;
  Sys().nextModule += 0x10000;
  Sys().modules[module] = name;
  return module;
}

BOOL FreeLibrary(HMODULE module) {
  if (!Sys().modules.erase(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HRESULT GetCurrentThemeName(char* themeFileName, int maxNameChars, char* colorName, int maxColorChars,
                            char* sizeName, int maxSizeChars) {
  const auto& os = Sys().os;
  // A missing library raises a VB error, as a VB call into an absent DLL does, instead of
  // returning a code the caller could overlook.
  if (!os.ThemeLibraryPresent) vb::Raise(vb::vbErrFileNotFound, "", "File not found: uxtheme");
  if (os.ThemeFileName.empty()) return E_FAIL;
  // Unlike CopyText this cuts text to fit: "Normal" with max 5 becomes "Norm". A null buffer or a
  // max of 0 skips that part, so callers can ask for just some of the names.
  auto put = [](const std::string& text, char* buffer, int max) {
    if (!buffer || max <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  };
  put(os.ThemeFileName, themeFileName, maxNameChars);
  put(os.ThemeColorName, colorName, maxColorChars);
  put(os.ThemeSizeName, sizeName, maxSizeChars);
  return S_OK;
}

void SetOsVersion(const OsVersionFixture& fixture) { Sys().os = fixture; }
const OsVersionFixture& OsVersion() { return Sys().os; }

// ---- user and computer ----

BOOL GetUserName(char* buffer, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // On input size is the buffer's capacity; afterwards it is the length with the terminator, on
  // success and on a short buffer alike: 5 for "Anna".
  std::string name = Copy(Sys().machine.UserName, HostUserName());
  if (!CopyText(name, buffer, *size)) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

BOOL GetComputerName(char* buffer, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Here the two outcomes count differently: for "PC7" a short buffer reports 4, the room needed,
  // while success reports 3, without the terminator. The error code also differs from
  // GetUserName's.
  std::string name = Copy(Sys().machine.ComputerName, HostComputerName());
  if (!CopyText(name, buffer, *size)) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

void SetMachine(const MachineFixture& fixture) { Sys().machine = fixture; }

// ---- locale ----

LCID GetUserDefaultLCID() { return Sys().machine.Locale; }

int GetLocaleInfo(LCID locale, LCTYPE type, char* data, int cchData) {
  const auto& m = Sys().machine;
  if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != m.Locale) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The separators are the run time's, the one locale every conversion of the add-in reads.
  std::string decimal(1, vb::DecimalSeparator());
  std::string value;
  switch (type) {
    case LOCALE_SDECIMAL:
      value = decimal;
      break;
    case LOCALE_STHOUSAND:
      value = std::string(1, vb::GroupSeparator());
      break;
    case LOCALE_SLIST:
      // Windows lists with "," unless the decimal separator is the comma.
      value = std::string(1, decimal == "," ? ';' : ',');
      break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  int needed = static_cast<int>(value.size()) + 1;
  // A length of 0 asks for the size only: a one-character separator gives 2, and data is not
  // touched.
  if (cchData == 0) return needed;
  // The sign is tested before the cast, which would turn a negative length into a huge capacity.
  if (cchData < 0 || !CopyText(value, data, static_cast<DWORD>(cchData))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return needed;
}

// ---- GUIDs, ids, errors ----

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_FAIL;
  if (Sys().failGuids > 0) {
    --Sys().failGuids;
    return E_FAIL;
  }
  static std::random_device device;
  // Seeded once, on the first call that gets this far; later GUIDs continue the same sequence.
  static std::mt19937_64 engine(((static_cast<std::uint64_t>(device()) << 32) ^ device()) ^
                                static_cast<std::uint64_t>(getpid()));
  std::uint64_t high = engine();
  std::uint64_t low = engine();
  guid->Data1 = static_cast<DWORD>(high >> 32);
  guid->Data2 = static_cast<WORD>(high >> 16);
  // The low 12 bits stay random and the top four become the version: 0xABCD turns into 0x4BCD.
  guid->Data3 = static_cast<WORD>((high & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<BYTE>(low >> (56 - 8 * i));
  // The top two bits become binary 10 and the other six stay random, so 0xFF turns into 0xBF.
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);  // the standard variant
  return S_OK;
}

// Sets the count rather than adding to it, so 0 cancels failures still pending.
void FailNextCoCreateGuid(int calls) { Sys().failGuids = calls; }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

}  // namespace win32
