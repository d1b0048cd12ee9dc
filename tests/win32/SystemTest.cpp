/*
 * Checks the emulated Win32 calls for OS version, theme, machine names, locale and GUIDs. A test
 * sets a fixture through SetOsVersion or SetMachine, or changes the decimal separator, then reads
 * the effect back through the API-style calls. That state outlives a single call, so scope objects
 * reset the fixtures when a test ends, even if an ASSERT leaves it early.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/text/Text.h"
#include "win32/System.h"

namespace {

using namespace win32;

// Saves the fixture in force when it is constructed, so it has to be declared before the test's
// first SetOsVersion.
struct OsScope {
  OsVersionFixture saved = OsVersion();
  ~OsScope() { SetOsVersion(saved); }
};

// Saves nothing, unlike OsScope: it goes back to an empty fixture, under which the host's own
// names are reported.
struct MachineScope {
  ~MachineScope() { SetMachine({}); }
};

// The theme name as the add-in reads it: a 200-character buffer of blanks, NULs removed, trimmed.
std::string ThemeName() {
  std::string buffer(200, ' ');
  char color[1] = {}, size[1] = {};
  try {
    GetCurrentThemeName(buffer.data(), 200, color, 0, size, 0);
  } catch (const vb::VbError&) {
    // Keeps a failed call apart from a successful one that finds no visual style, which gives an
    // empty string.
    return "(error)";
  }
  std::string out;
  // NULs are skipped rather than ending the copy; one left after the name would stop the trim
  // below from reaching the blanks before it.
  for (char c : buffer)
    if (c) out += c;
  // For an all-blank buffer the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

TEST(OsVersion, GetVersionExAndTheThemeFollowTheFixture) {
  OsScope scope;
  struct Case {
    const char* what;
    DWORD platform, major, minor;
    bool uxtheme;
    const char* theme;
    const char* expectedTheme;
  };
  const Case cases[] = {
      {"Windows XP, classic look", 2, 5, 1, true, "", ""},
      {"Windows XP with a visual style", 2, 5, 1, true, "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles",
       "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles"},
      {"Windows 98", 1, 4, 10, false, "", "(error)"},
      {"Windows 2000", 2, 5, 0, false, "", "(error)"},
  };
  for (const auto& c : cases) {
    OsVersionFixture f;
    f.PlatformId = c.platform;
    f.MajorVersion = c.major;
    f.MinorVersion = c.minor;
    f.ThemeLibraryPresent = c.uxtheme;
    f.ThemeFileName = c.theme;
    SetOsVersion(f);
    OSVERSIONINFO info;
    // The ANSI record's size: five 4-byte fields and 128 characters, 20 + 128 = 148.
    info.dwOSVersionInfoSize = 148;
    std::memset(info.szCSDVersion, ' ', sizeof info.szCSDVersion);
    ASSERT_TRUE(GetVersionEx(&info)) << c.what;
    EXPECT_EQ(info.dwPlatformId, c.platform) << c.what;
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.what;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << c.what;
    HMODULE uxtheme = LoadLibrary("uxtheme.dll");
    EXPECT_EQ(uxtheme != 0, c.uxtheme) << c.what;
    if (uxtheme) {
      EXPECT_TRUE(FreeLibrary(uxtheme));
    }
    EXPECT_EQ(ThemeName(), c.expectedTheme) << c.what;
  }

  // The default: an NT-family XP without a visual style.
  SetOsVersion({});
  OSVERSIONINFO info;
  info.dwOSVersionInfoSize = 148;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_STREQ(info.szCSDVersion, "Service Pack 2");
  EXPECT_EQ(ThemeName(), "");

  // A wrong size, or a failing call, leaves the record as it was.
  OSVERSIONINFO wrong;
  wrong.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionEx(&wrong));
  EXPECT_EQ(wrong.dwPlatformId, 0u);
  OsVersionFixture failing;
  failing.VersionCallFails = true;
  SetOsVersion(failing);
  OSVERSIONINFO untouched;
  untouched.dwOSVersionInfoSize = 148;
  EXPECT_FALSE(GetVersionEx(&untouched));
  EXPECT_EQ(untouched.dwPlatformId, 0u);
  EXPECT_EQ(LoadLibrary("nosuch.dll"), 0);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Machine, NamesFollowTheBufferRules) {
  MachineScope scope;
  MachineFixture m;
  m.UserName = "jsmith";
  m.ComputerName = "BUILDPC";
  SetMachine(m);

  char buffer[255];
  DWORD size = 255;
  ASSERT_TRUE(GetUserName(buffer, &size));
  EXPECT_EQ(size, 7u);  // with the NUL
  EXPECT_EQ(std::string(buffer, size - 1), "jsmith");
  // The size goes in as capacity and comes back as a count: 3 is too small for "jsmith", so the
  // call reports the 7 it needs, NUL included.
  size = 3;
  EXPECT_FALSE(GetUserName(buffer, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 7u);

  size = 23;
  ASSERT_TRUE(GetComputerName(buffer, &size));
  EXPECT_EQ(size, 7u);  // without the NUL
  EXPECT_EQ(std::string(buffer, size), "BUILDPC");
  // On failure the count includes the NUL (7 + 1 = 8), though on success it did not; the error
  // code also differs from GetUserName's.
  size = 4;
  EXPECT_FALSE(GetComputerName(buffer, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 8u);

  // The host's own values when nothing is fixed.
  SetMachine({});
  // Has to be set again, as the refused call left 8 in it.
  size = 23;
  ASSERT_TRUE(GetComputerName(buffer, &size));
  EXPECT_LE(size, 15u);
  EXPECT_EQ(std::string(buffer, size), vb::UCase(std::string(buffer, size)));
}

TEST(Machine, DecimalSeparatorAsTheAddinAsksForIt) {
  char saved = vb::DecimalSeparator();
  vb::SetDecimalSeparator(',');
  LCID lcid = GetUserDefaultLCID();
  // A null buffer of length 0 only asks for the room needed: the separator and its NUL, 2.
  int length = GetLocaleInfo(lcid, LOCALE_SDECIMAL, nullptr, 0);
  ASSERT_EQ(length, 2);
  std::string buffer(static_cast<size_t>(length), '\0');
  EXPECT_EQ(GetLocaleInfo(lcid, LOCALE_SDECIMAL, buffer.data(), length), 2);
  // The explicit length 2 makes the comparison cover the terminating NUL as well.
  EXPECT_EQ(buffer, std::string(",\0", 2));
  char list[4];
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, 4);
  EXPECT_STREQ(list, ";");
  char tiny[1];
  EXPECT_EQ(GetLocaleInfo(lcid, LOCALE_SDECIMAL, tiny, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfo(lcid, 0x9999, nullptr, 0), 0);
  // A locale other than the user's default is refused too.
  EXPECT_EQ(GetLocaleInfo(lcid + 1, LOCALE_SDECIMAL, nullptr, 0), 0);
  vb::SetDecimalSeparator('.');
  char point[2];
  GetLocaleInfo(lcid, LOCALE_SDECIMAL, point, 2);
  EXPECT_STREQ(point, ".");
  vb::SetDecimalSeparator(saved);
}

TEST(Guids, EachCallGivesANewVersionFourGuidUnlessMadeToFail) {
  GUID a, b;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
  // The top four bits of Data3 hold the GUID version.
  EXPECT_EQ(a.Data3 >> 12, 4);
  // The top two bits must be binary 10, the standard variant, so this byte lies between 0x80 and
  // 0xBF.
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
  // The failure is used up by one call, so the second one below succeeds again.
  FailNextCoCreateGuid(1);
  EXPECT_EQ(CoCreateGuid(&a), E_FAIL);
  EXPECT_EQ(CoCreateGuid(&a), S_OK);
}

}  // namespace
