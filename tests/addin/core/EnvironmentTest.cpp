// The OS version code and flags, and the environment queries.
#include <stdlib.h>

#include <fstream>

#include "WindowTest.h"
#include "support/WriteLimits.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modOSVersion.h"
#include "core/modRegistry.h"
#include "forms/ImageList.h"
#include "vbrt/Conversions.h"
#include "vbrt/Paths.h"
#include "win32/System.h"

namespace qv::test {
namespace {

TEST(OsVersion, CodesAndFlags) {
  struct Case {
    win32::DWORD platform, major, minor;
    bool themeLibrary;
    std::string theme;
    bool callFails;
    int code;
  };
  // Version 5.1 counts as themed only when the theme library is present and a theme file is named;
  // lacking either, it reads as OsWin2000. Versions that are not singled out, such as 4.90, 5.2
  // and 6.0, come back as OsWin95. A failed call gives OsOtherPlatform, even though the rest of
  // that row describes a themed XP.
  const Case cases[] = {
      {1, 4, 0, false, "", false, OsWin95},
      {1, 4, 10, false, "", false, OsWin98},
      {1, 4, 90, false, "", false, OsWin95},  // Windows Me
      {2, 3, 51, false, "", false, OsNT3},
      {2, 4, 0, false, "", false, OsNT4},
      {2, 5, 0, false, "", false, OsWin2000},
      {2, 5, 1, true, "", false, OsWin2000},  // XP, classic look
      {2, 5, 1, false, "", false, OsWin2000},
      {2, 5, 1, true, "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", false, OsXPThemed},
      {2, 5, 2, true, "x", false, OsWin95},  // Server 2003 and later
      {2, 6, 0, true, "x", false, OsWin95},
      {3, 1, 0, false, "", false, OsOtherPlatform},
      {2, 5, 1, true, "x", true, OsOtherPlatform},  // the call failed
  };
  // The fake version outlives this test, so the old one is put back at the end. The checks in
  // between are EXPECTs, which do not leave the function early and skip that step.
  const win32::OsVersionFixture saved = win32::OsVersion();
  for (const Case& c : cases) {
    win32::OsVersionFixture os;
    os.PlatformId = c.platform;
    os.MajorVersion = c.major;
    os.MinorVersion = c.minor;
    os.ThemeLibraryPresent = c.themeLibrary;
    os.ThemeFileName = c.theme;
    os.VersionCallFails = c.callFails;
    win32::SetOsVersion(os);
    const int code = Get_OS_Version();
    EXPECT_EQ(code, c.code) << c.platform << " " << c.major << "." << c.minor;
    // The two predicates must not both accept a code, or a caller that tests them in turn would
    // depend on the order of its tests.
    EXPECT_FALSE(IsNTCode(code) && IsXPThemedCode(code));
  }
  // An unknown platform, and so a failed version call, is treated as NT. Themed XP is not, so code
  // that means both has to ask both predicates.
  EXPECT_TRUE(IsNTCode(OsOtherPlatform));
  EXPECT_TRUE(IsXPThemedCode(OsXPThemed));
  EXPECT_FALSE(IsNTCode(OsXPThemed));
  win32::SetOsVersion(saved);
}

// Points the places the environment queries read at the test's own folder: drive C, the user's
// ODBC file and the folder of the system ODBC file. The results then depend on what a test writes
// and not on the machine it runs on.
class EnvironmentTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    vb::SetDriveRoot('C', dir_ / "C");
    std::filesystem::create_directories(dir_ / "C" / "Windows");
    saveEnv("ODBCINI");
    saveEnv("ODBCSYSINI");
    // The two variables differ in kind: ODBCINI names a file, ODBCSYSINI a folder in which
    // odbc.ini is looked up. Both old values are saved before either is changed.
    setenv("ODBCINI", (dir_ / "user-odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", dir_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that did not exist before is removed again, since setting it to an empty text
    // would not be the same state.
    for (auto& [name, value] : env_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    win32::SetMachine({});
    WindowTest::TearDown();
  }
  // Binary mode keeps the \r\n and \n line ends as the test spells them. The stream is a
  // temporary, so the file is closed and complete when the statement ends.
  void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  // Copies the text, because the pointer from getenv may not stay valid once setenv runs. An empty
  // optional stands for a variable that was not set.
  void saveEnv(const char* name) {
    const char* v = getenv(name);
    env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

TEST_F(EnvironmentTest, UserAndComputerNames) {
  win32::MachineFixture machine;
  machine.UserName = "jsmith";
  machine.ComputerName = "BUILDBOX";
  win32::SetMachine(machine);
  Options::WriteText(setting::UseConfiguredUserName.Key, "False");
  Options::WriteText(setting::ConfiguredUserName.Key, "John Smith");
  EXPECT_EQ(GetCurrentUser(), "jsmith");
  // The switch is stored as text, and "0" turns it off just as "False" does.
  Options::WriteText(setting::UseConfiguredUserName.Key, "0");
  EXPECT_EQ(GetCurrentUser(), "jsmith");
  Options::WriteText(setting::UseConfiguredUserName.Key, "True");
  EXPECT_EQ(GetCurrentUser(), "John Smith");
  Options::WriteText(setting::ConfiguredUserName.Key, "");
  EXPECT_EQ(GetCurrentUser(), "");  // the login name is not used instead
  EXPECT_EQ(GetComputersName(), "BUILDBOX");
  EXPECT_TRUE(reports.empty());
}

TEST_F(EnvironmentTest, IniValuesComeBackInTheRawBuffer) {
  Write(dir_ / "tool.ini", "[Main]\r\nName=Value\r\nLong=" + std::string(300, 'v') + "\r\n");
  const std::string ini = (dir_ / "tool.ini").string();
  // The result is the whole 255-character buffer: 5 characters of Value, a null, then 249 spaces.
  // A caller has to cut the text at the null itself.
  std::string got = GetIniKeyValue(ini, "Main", "Name", "dflt");
  ASSERT_EQ(got.size(), 255u);
  EXPECT_EQ(got.substr(0, 6), std::string("Value\0", 6));
  EXPECT_EQ(got.substr(6), std::string(249, ' '));
  got = GetIniKeyValue(ini, "Main", "Missing", "dflt");
  EXPECT_EQ(got.substr(0, 5), std::string("dflt\0", 5));
  got = GetIniKeyValue(ini, "Main", "Long", "");
  // The value of 300 characters is cut to 254, which leaves the last place of the buffer for the
  // null.
  EXPECT_EQ(got, std::string(254, 'v') + std::string(1, '\0'));
}

TEST_F(EnvironmentTest, SqlServerDataSourcesFromEveryPlace) {
  // The Windows folder's list, the registry's drivers (machine, then user), unixODBC's files.
  Write(dir_ / "C" / "Windows" / "ODBC.INI",
        "[ODBC 32 bit Data Sources]\r\nSales=SQL Server (32 bit)\r\nLocal=Microsoft Access Driver\r\n"
        "UserOnly=SQL Server (32 bit)\r\nNative=SQL Native Client\r\n");
  const std::string key = "SOFTWARE\\ODBC\\odbc.ini\\ODBC Data Sources";
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, key, "Sales", reg::REG_SZ, "SQL Server");
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, key, "Local", reg::REG_SZ, "Microsoft Access Driver (*.mdb)");
  SetRegistryValue(reg::HKEY_CURRENT_USER, key, "UserOnly", reg::REG_SZ, "SQL Server");
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, key, "Native", reg::REG_SZ, "SQL Native Client");
  // Ваш: a source named in characters the code page (1252) lacks, offered as the UTF-8 it is named in.
  Write(dir_ / "user-odbc.ini", "[ODBC]\nTrace=No\n[Reports]\nDriver=SQL Server\nServer=db\n[Lite]\nDriver=SQLite3\n"
                                "[Ваш]\nDriver=SQL Server\n");
  Write(dir_ / "odbc.ini", "[ODBC Data Sources]\nWarehouse=SQL Server\n[Warehouse]\nDriver = SQL Server\n");

  vb::Form form("frmHost");
  vb::ImageCombo combo(&form, "cboDSN");
  Put_SQL_Server_DSN_Datasources_Into_Combo(combo);
  std::vector<std::string> names;
  for (int i = 1; i <= combo.ComboItems().Count(); ++i) names.push_back(combo.ComboItems().Item(i).Text);
  // Sales and UserOnly are in the Windows folder's list, with SQL Server as their driver in the
  // machine's and the user's registry keys. Local, Native and Lite have other drivers and drop
  // out, and the [ODBC] section, which names no driver, is not offered as a source. Warehouse
  // stands both in the list and as a section of odbc.ini but appears once.
  EXPECT_EQ(names, (std::vector<std::string>{"Sales", "UserOnly", "Reports", "Ваш", "Warehouse"}));
  // The answer is empty both for a source with another driver and for a name that does not exist,
  // so it cannot tell the two apart.
  EXPECT_EQ(Get_DSN_Driver_Type("Native"), "");
  EXPECT_EQ(Get_DSN_Driver_Type("Nowhere"), "");
  EXPECT_TRUE(reports.empty());
}

TEST_F(EnvironmentTest, DecimalSeparatorFilesAndFolders) {
  const char saved = vb::DecimalSeparator();
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(GetDecimalSeparator(), ",");
  vb::SetDecimalSeparator(saved);

  const auto file = dir_ / "locked.frm";
  Write(file, "x");
  vb::SetReadOnly(file, true);
  EXPECT_TRUE(IsFileReadOnly(file.string()));
  vb::SetReadOnly(file, false);
  EXPECT_FALSE(IsFileReadOnly(file.string()));
  // A blank name is answered with false and no report. A missing file, below, also gives false but
  // reports error 53, file not found, so the return value alone does not show that the file
  // exists.
  EXPECT_FALSE(IsFileReadOnly("   "));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(IsFileReadOnly((dir_ / "missing.frm").string()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 53);
  EXPECT_TRUE(reports[0].Source.ends_with(".modGeneral.IsFileReadOnly"));

  EXPECT_TRUE(IsValidPath(dir_.string()));
  // The path has to be a folder: an existing file is refused just like a name that does not exist.
  EXPECT_FALSE(IsValidPath(file.string()));
  EXPECT_FALSE(IsValidPath((dir_ / "nope").string()));
}

TEST_F(EnvironmentTest, RequiredFilesAreMadeWritableOrToldMissing) {
  vb::App().SetPath(dir_.string());
  const auto hhp = dir_ / "Templates" / "CHM.hhp";
  Write(hhp, "[OPTIONS]");
  vb::SetReadOnly(hhp, true);
  // The file exists but is read-only, so the check clears the flag and then succeeds.
  EXPECT_TRUE(CheckRequiredFiles("\\Templates\\CHM.hhp", "CHM.hhp", "AutoDocumentor"));
  EXPECT_FALSE(vb::IsReadOnly(hhp));

  // Two answers are queued for three missing files, because the third one is refused without a
  // message box.
  driver.Button(vb::vbOK).Button(vb::vbOK);
  EXPECT_FALSE(CheckRequiredFiles("\\Templates\\Styles.css", "Styles.css", "AutoDocumentor"));
  EXPECT_FALSE(CheckRequiredFiles("\\Show Form\\frmVBError.frm", "frmVBError.frm", "SHOWERROR"));
  EXPECT_FALSE(CheckRequiredFiles("\\Other.txt", "Other.txt", "Other"));  // no message
  const auto shown = Lines("msgbox");
  ASSERT_EQ(shown.size(), 2u);
  // The log holds a line break as a backslash and an n, hence the doubled backslashes. This text
  // names the Templates folder and its own download, while the one for frmVBError.frm uses a
  // general wording; both end with the folder the file belongs in.
  EXPECT_NE(shown[0].find("The file 'Styles.css' is missing from the Templates folder. This file is required for "
                          "the correct operation of AutoDocumentor.\\n\\nPlease get a copy from "
                          "https://www.example.com/Templates.zip and place it in " +
                          dir_.string() + "\\Templates."),
            std::string::npos)
      << shown[0];
  EXPECT_NE(shown[1].find("The file 'frmVBError.frm' is missing. This file is required.\\n\\nPlease get a copy from "
                          "https://www.example.com/Qorvane.zip and place it in " +
                          dir_.string() + "\\Show Form."),
            std::string::npos)
      << shown[1];
}

// A build made by one user and run by another, or installed read-only: the add-in's folder is
// not the user's own. The tools only read its files, so they are checked as they are, with no flag
// cleared that is not set; one that stays read-only is used as it is, and one that cannot be read
// is named.
TEST_F(EnvironmentTest, RequiredFilesOfAnotherOwnerAreCheckedAsTheyAre) {
  // Only root can switch to another user, so the test is skipped for everyone else.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  namespace fs = std::filesystem;
  vb::App().SetPath(dir_.string());
  const auto hhp = dir_ / "Templates" / "CHM.hhp";
  const auto css = dir_ / "Templates" / "Styles.css";
  const auto hidden = dir_ / "Templates" / "Enums.html";
  Write(hhp, "[OPTIONS]");
  Write(css, "body {}");
  Write(hidden, "<HTML>");
  // Others may enter and list both folders but not write in them, as with an add-in installed by
  // someone else.
  fs::permissions(dir_, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  fs::permissions(dir_ / "Templates", fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  // The three files cover the three cases: this one is open to all and needs no change, the next
  // is read-only for everyone, and the last can be read by its owner alone.
  fs::permissions(hhp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(css, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(hidden, fs::perms::owner_read | fs::perms::owner_write);
  // The group has to change first, because a process that has given up root may no longer change
  // it. The step cannot be taken back, so it is handed to ErrorInChild and not run in the test
  // itself.
  auto asAnotherUser = [] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) vb::Raise(vb::vbErrInternal, {}, "no second user");
  };
  // Turns a refusal into a thrown error, the first one reported, so that ErrorInChild can hand it
  // back; number 0 then means that the check passed. The path is captured by value because the
  // returned function runs after this call has ended.
  auto check = [&](const char* relative) {
    return [&, relative] {
      if (!CheckRequiredFiles(relative, "file", "AutoDocumentor")) throw reports.at(0);
    };
  };
  EXPECT_EQ(qvtest::ErrorInChild(asAnotherUser, check("\\Templates\\CHM.hhp")).Number, 0);
  EXPECT_EQ(qvtest::ErrorInChild(asAnotherUser, check("\\Templates\\Styles.css")).Number, 0);
  // The check passed although the second user could not clear the flag, and the file is still
  // read-only afterwards.
  EXPECT_TRUE(vb::IsReadOnly(css));
  const auto unreadable = qvtest::ErrorInChild(asAnotherUser, check("\\Templates\\Enums.html"));
  EXPECT_EQ(unreadable.Number, vb::vbErrPermissionDenied);
  EXPECT_EQ(unreadable.Description, "Permission denied: " + vb::PathText(hidden));
}

}  // namespace
}  // namespace qv::test
