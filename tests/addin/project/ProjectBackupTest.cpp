// Project Backup: the archive's name, folder and level from a project's key, the file list, and
// runs that write (or keep) a real archive, read back through libzip.
#include <zip.h>

#include <sys/stat.h>

#include <fstream>
#include <map>

#include "ProjectTest.h"
#include "core/modRegistry.h"
#include "forms/Automation.h"
#include "project/frmProjectBackupSetup.h"
#include "project/modProjectBackup.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ProjectBackup : public ProjectTest {
 protected:
  void Set(std::string_view name, std::string_view value) {
    SetRegistryValue(reg::HKEY_CURRENT_USER, BackupKeyPath("SampleOrders"), name, 1, value);
  }
  // A project set up to back up into `out` under the pattern, everything else off.
  fs::path Configure(const std::string& pattern = "<Name>") {
    fs::path out = dir / "out";
    fs::create_directories(out);
    Set(BackupValue::ShowProgress, "0");
    Set(BackupValue::NamePattern, pattern);
    Set(BackupValue::DayFolder[0], out.string());
    return out;
  }

  struct Stored {
    int method;
    std::string bytes;
  };
  // The archive's entries: name -> compression method and the bytes stored.
  static std::map<std::string, Stored> Contents(const fs::path& archive) {
    std::map<std::string, Stored> contents;
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) return contents;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
      std::string bytes(static_cast<size_t>(st.size), '\0');
      if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
      }
      contents[st.name] = {st.comp_method, std::move(bytes)};
    }
    zip_close(z);
    return contents;
  }
  // The archive's entries: name -> compression method.
  static std::map<std::string, int> Entries(const fs::path& archive) {
    std::map<std::string, int> entries;
    for (const auto& [name, stored] : Contents(archive)) entries[name] = stored.method;
    return entries;
  }
};

TEST_F(ProjectBackup, NamesTheArchiveByDefaultOrByPattern) {
  struct Case {
    const char* defaultName;  // nullptr: value missing
    const char* pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"1", "<Name> <dd-mm-yy>", "SampleOrders.zip"},  // the default name ignores the pattern
      {"0", "<Name> <dd-mm-yy>", "SampleOrders 15-01-04.zip"},
      {"0", "<yyyy>_<Name>", "2004_SampleOrders.zip"},
      {nullptr, "  <Name>", "  SampleOrders.zip"},
      {"0", "<name>", vb::Format(vb::Now(), "name") + ".zip"},  // wrong case: a date picture
      {"0", "a<b<dd>c", "a<b15c.zip"},  // a token holds no "<"
      {"0", "<Name> <dd", "SampleOrders <dd.zip"},  // no ">": kept as written
      {"0", "   ", ""},
      {"0", "0", ""},
      {"0", nullptr, ""},
  };
  for (const Case& c : cases) {
    DeleteRegistryTree(reg::HKEY_CURRENT_USER, BackupKeyPath("SampleOrders"));
    if (c.defaultName) Set(BackupValue::DefaultName, c.defaultName);
    if (c.pattern) Set(BackupValue::NamePattern, c.pattern);
    EXPECT_EQ(GetZipFileName(), c.expected) << (c.pattern ? c.pattern : "(missing)");
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectBackup, LevelsAndFolders) {
  for (auto [position, level] : std::vector<std::pair<int, int>>{{0, 9}, {1, 7}, {2, 5}, {3, 3}, {4, 0}, {-1, 0}, {5, 0}})
    EXPECT_EQ(Get_Zip_Level(position), level) << position;
  EXPECT_EQ(GetZipCompressLevel(), 0);  // missing
  Set(BackupValue::CompressLevel, "1");
  EXPECT_EQ(GetZipCompressLevel(), 7);
  Set(BackupValue::CompressLevel, "x");  // edited by hand: reported, level 0
  EXPECT_EQ(GetZipCompressLevel(), 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 13);
  EXPECT_EQ(reports[0].Source.substr(reports[0].Source.find(".modProjectBackup")), ".modProjectBackup.GetZipCompressLevel");

  // No folder stored: the project's own folder.
  EXPECT_EQ(GetZipLocation(), vb::PathText(dir / "work" / "App") + "/");
  // Weekday folders: the clock stands on a Thursday, whose folder is empty.
  Set(BackupValue::DayFolders, "1");
  Set(BackupValue::DayFolder[0], "/mon");
  Set(BackupValue::DayFolder[3], "0");
  EXPECT_EQ(GetZipLocation(), "");
  Set(BackupValue::DayFolder[3], "/thu");
  EXPECT_EQ(GetZipLocation(), "/thu");
}

TEST_F(ProjectBackup, ListsEachFileOnceSortedWithoutCase) {
  fs::path app = dir / "work" / "App";
  std::ofstream(app / "notes.txt") << "n";
  fs::create_directories(app / "res" / "deep");
  std::ofstream(app / "res" / "deep" / "Icon.ico") << "i";
  // Two files whose names differ only in case are two files.
  std::ofstream(app / "res" / "a.txt") << "a";
  std::ofstream(app / "res" / "A.txt") << "A";
  Set(BackupValue::OtherFiles, "1");
  Set(BackupValue::AllSubfolders, "1");
  auto files = GetZipFiles();
  ASSERT_TRUE(files);
  std::vector<std::string> names;
  for (const std::string& f : *files) names.push_back(fs::relative(vb::HostPath(f), dir / "work").string());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return vb::ICompare(a, b) < 0; }));
  std::sort(names.begin(), names.end());
  // Project files, other files and subfolder files overlap; each appears once. Subfolders are
  // listed for every open project, the group being off.
  EXPECT_EQ(names, (std::vector<std::string>{"App/App.vbp", "App/clsCustomer.cls", "App/colCustomers.cls",
                                             "App/ctlBadge.ctl", "App/frmMain.frm", "App/frmMain.frx",
                                             "App/modMain.bas", "App/notes.txt", "App/res/A.txt", "App/res/a.txt",
                                             "App/res/deep/Icon.ico", "Lib/Lib.vbp", "Lib/clsLogger.cls",
                                             "Lib/modFiles.bas"}));
  EXPECT_TRUE(reports.empty());
}

// Names are taken as found: a "\\" in a file's name is part of the name, not a folder step. Each
// real folder is entered once, so links back to "." end the listing, and their files are once.
TEST_F(ProjectBackup, FilesAreTakenAsFoundAndEachFolderOnce) {
  fs::path out = Configure();
  fs::path app = dir / "work" / "App";
  std::ofstream(app / "back\\slash.txt") << "b";
  fs::create_directories(app / "loop");
  std::ofstream(app / "loop" / "inner.txt") << "i";
  for (const char* link : {"self1", "self2"}) fs::create_directory_symlink(".", app / "loop" / link);
  fs::create_directory_symlink("..", app / "loop" / "up");
  Set(BackupValue::OtherFiles, "1");
  Set(BackupValue::AllSubfolders, "1");
  Set(BackupValue::StorePath, "1");
  DoZip();
  EXPECT_TRUE(reports.empty()) << reports[0].Description;
  auto entries = Entries(out / "SampleOrders.zip");
  std::string prefix = vb::PathText(app).substr(1) + "/";
  EXPECT_EQ(entries.count(prefix + "back_slash.txt"), 1u) << ::testing::PrintToString(entries);
  EXPECT_EQ(entries.count(prefix + "loop/inner.txt"), 1u);
  long inner = 0;
  for (const auto& [name, method] : entries) inner += name.find("inner.txt") != std::string::npos;
  EXPECT_EQ(inner, 1);
}

// A shipped link to a file outside the project (the user's own files) is left out, as a link to
// a folder outside it is, whether subfolders are listed or not; a link to a file inside is kept.
TEST_F(ProjectBackup, FileLinksLeadingOutOfTheProjectAreLeftOut) {
  fs::path out = Configure();
  fs::path app = dir / "work" / "App";
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "outside" / "secret.txt") << "not the project's";
  fs::create_symlink(dir / "outside" / "secret.txt", app / "innocent.txt");
  fs::create_directories(app / "res");
  fs::create_symlink(dir / "outside" / "secret.txt", app / "res" / "deeper.txt");
  std::ofstream(app / "notes.txt") << "n";
  fs::create_symlink("notes.txt", app / "alias.txt");
  Set(BackupValue::OtherFiles, "1");
  Set(BackupValue::StorePath, "1");
  const std::string prefix = vb::PathText(app).substr(1) + "/";
  for (const char* subfolders : {"0", "1"}) {
    SCOPED_TRACE(subfolders);
    Set(BackupValue::AllSubfolders, subfolders);
    DoZip();
    EXPECT_TRUE(reports.empty()) << reports[0].Description;
    auto entries = Entries(out / "SampleOrders.zip");
    EXPECT_EQ(entries.count(prefix + "innocent.txt"), 0u) << ::testing::PrintToString(entries);
    EXPECT_EQ(entries.count(prefix + "res/deeper.txt"), 0u);
    EXPECT_EQ(entries.count(prefix + "alias.txt"), 1u);
  }
}

// A file whose name holds a "\\" never takes the entry of the file its name ends with, nor of the
// file in the folder its name seems to step into; every entry holds its own file's bytes.
TEST_F(ProjectBackup, EveryFileHasAnEntryOfItsOwn) {
  fs::path out = Configure();
  fs::path app = dir / "work" / "App";
  fs::create_directories(app / "a");
  const std::map<std::string, std::string> files{
      {"a\\b.txt", "backslashed"}, {"b.txt", "plain"}, {"a/b.txt", "in a folder"}, {"a_b.txt", "underscored"}};
  for (const auto& [name, bytes] : files) std::ofstream(app / name) << bytes;
  Set(BackupValue::OtherFiles, "1");
  Set(BackupValue::AllSubfolders, "1");
  const std::string prefix = vb::PathText(app).substr(1) + "/";
  for (const char* storePaths : {"0", "1"}) {
    Set(BackupValue::StorePath, storePaths);
    DoZip();
    EXPECT_TRUE(reports.empty()) << reports[0].Description;
    const auto contents = Contents(out / "SampleOrders.zip");
    std::map<std::string, std::string> found;
    for (const auto& [name, stored] : contents)
      if (name.find(".txt") != std::string::npos) found[name] = stored.bytes;
    const std::map<std::string, std::string> expected =
        *storePaths == '0' ? std::map<std::string, std::string>{{"a_b.txt", "backslashed"},
                                                                {"b.txt", "in a folder"},
                                                                {prefix + "a_b.txt", "underscored"},
                                                                {prefix + "b.txt", "plain"}}
                           : std::map<std::string, std::string>{{prefix + "a_b.txt", "backslashed"},
                                                                {prefix + "a/b.txt", "in a folder"},
                                                                {prefix + "a_b (2).txt", "underscored"},
                                                                {prefix + "b.txt", "plain"}};
    EXPECT_EQ(found, expected) << storePaths;
  }
}

TEST_F(ProjectBackup, RemovesSecondSpellingsOfAFileInOnePass) {
  fs::path app = dir / "work" / "App";
  std::string main = vb::PathText(app / "modMain.bas");
  std::string longer = main + ",x";  // once lost to a substring test
  std::ofstream(vb::HostPath(longer)) << "x";
  std::vector<std::string> list{"", main, vb::PathText(app / "." / "modMain.bas"), longer,
                                vb::PathText(app / ".." / "App" / "modMain.bas")};
  auto kept = RemoveDups(list);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (std::vector<std::string>{main, longer}));
}

TEST_F(ProjectBackup, UnconfiguredProjectIsRefusedAndNothingWritten) {
  driver.Button(vb::vbOK);
  DoZip();
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "msgbox [Qorvanette] You need to configure Project Backup for this project! -> OK"}));
  EXPECT_EQ(vb::Forms().Find("frmProgress"), nullptr);
}

// With weekday folders on, a day whose folder is missing, empty or "0" has no location: the run asks
// for one and writes nothing, neither into another day's folder nor the project's own.
TEST_F(ProjectBackup, ADayWithoutAFolderAsksForALocationAndWritesNothing) {
  const fs::path out = Configure();
  Set(BackupValue::DayFolders, "1");
  for (int day = 0; day < 7; ++day) Set(BackupValue::DayFolder[day], out.string());
  for (const char* stored : {"<missing>", "", "0", "  "}) {
    SCOPED_TRACE(stored);
    const std::string today(BackupValue::DayFolder[BackupWeekday() - 1]);
    if (std::string_view(stored) == "<missing>")
      vb::Try([&] { DeleteRegistryValue(reg::HKEY_CURRENT_USER, BackupKeyPath("SampleOrders"), today); });
    else
      Set(today, stored);
    driver.Button(vb::vbOK);
    DoZip();
    EXPECT_EQ(Messages().back(), "msgbox [Qorvanette] You need to set a location for the Zip file! -> OK");
    EXPECT_FALSE(fs::exists(out / "SampleOrders.zip"));
    EXPECT_FALSE(fs::exists(dir / "work" / "App" / "SampleOrders.zip"));
  }
}

TEST_F(ProjectBackup, LevelsStoreOrDeflateAndPathsAreRelative) {
  fs::path out = Configure();
  Set(BackupValue::CompressLevel, "4");
  DoZip();
  auto stored = Entries(out / "SampleOrders.zip");
  ASSERT_EQ(stored.size(), 7u);
  for (const auto& [name, method] : stored) EXPECT_EQ(method, ZIP_CM_STORE) << name;

  Set(BackupValue::CompressLevel, "0");
  Set(BackupValue::StorePath, "1");
  DoZip();
  auto deflated = Entries(out / "SampleOrders.zip");
  ASSERT_EQ(deflated.size(), 7u);
  std::string prefix = vb::PathText(dir / "work" / "App").substr(1) + "/";
  for (const auto& [name, method] : deflated) {
    EXPECT_EQ(method, ZIP_CM_DEFLATE) << name;
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectBackup, FilesOfOneNameKeepEachOtherWithoutPaths) {
  fs::path out = Configure();
  Set(BackupValue::IncludeGroup, "1");
  fs::create_directories(dir / "work" / "Lib" / "old");
  std::ofstream(dir / "work" / "Lib" / "old" / "modFiles.bas") << "old";
  Set(BackupValue::AllSubfolders, "1");
  DoZip();
  auto entries = Entries(out / "SampleOrders.zip");
  EXPECT_EQ(entries.count("modFiles.bas"), 1u);
  EXPECT_EQ(entries.count(vb::PathText(dir / "work" / "Lib" / "old" / "modFiles.bas").substr(1)), 1u);
  EXPECT_EQ(entries.count("Lib.vbp"), 1u);
  EXPECT_EQ(entries.count("Sample.vbg"), 0u);  // the group file is no project file
}

TEST_F(ProjectBackup, AFailedRunKeepsTheEarlierArchive) {
  fs::path out = Configure();
  DoZip();
  const std::string before = vb::ReadFileBytes(out / "SampleOrders.zip");
  ASSERT_FALSE(before.empty());
  std::ofstream(dir / "work" / "App" / "frmMain.frm") << "changed since";

  // The control's libraries missing: the run says so, the last backup stays.
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Qorvanette\\Stand-ins\\Zip Control", "State", 1,
                   "Libraries Missing");
  driver.Button(vb::vbOK);
  DoZip();
  EXPECT_EQ(Messages().back(),
            "msgbox [Qorvanette] You need to register VBZip_Control.ocx and ensure the DLLS Zipdll.dll and Zipit.dll are "
            "present before Project Backup will work! -> OK");
  EXPECT_EQ(vb::ReadFileBytes(out / "SampleOrders.zip"), before);

  // A project file that can't be read fails the write: reported, the last backup stays.
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Qorvanette\\Stand-ins\\Zip Control", "State", 1, "");
  fs::rename(dir / "work" / "App" / "modMain.bas", dir / "modMain.bas");
  DoZip();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 53);
  EXPECT_NE(reports[0].Source.find(".modProjectBackup.DoZip"), std::string::npos);
  EXPECT_EQ(vb::ReadFileBytes(out / "SampleOrders.zip"), before);

  // A read-only archive is left as it is, and that is reported.
  fs::rename(dir / "modMain.bas", dir / "work" / "App" / "modMain.bas");
  vb::SetReadOnly(out / "SampleOrders.zip", true);
  DoZip();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].Number, 75);
  EXPECT_EQ(vb::ReadFileBytes(out / "SampleOrders.zip"), before);
  for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(e.path().extension(), ".zip") << e.path();
}

// A module the IDE could not load is still the project's: the backup takes it from disk, or,
// when it cannot be read, stops naming it and keeps the last archive.
TEST_F(ProjectBackup, AModuleThatDidNotLoadIsBackedUpOrNamed) {
  fs::path out = Configure();
  DoZip();
  const std::string before = vb::ReadFileBytes(out / "SampleOrders.zip");
  ASSERT_EQ(Contents(out / "SampleOrders.zip").count("modMain.bas"), 1u);
  const fs::path module = dir / "work" / "App" / "modMain.bas";
  const std::string text = vb::ReadFileBytes(module);
  auto reopen = [&] {
    vbe.CloseAll();
    vbe.OpenProjectGroup((dir / "work" / "Sample.vbg").string());
    vbe.SetActiveVBProject(vbe.VBProjects().Item("SampleOrders"));
    ASSERT_EQ(vbe.ActiveVBProject()->LoadErrors().size(), 1u);
  };

  // Unreadable (a pipe where the module was): named, and the last archive stays.
  fs::rename(module, dir / "modMain.bas");
  ASSERT_EQ(::mkfifo(module.c_str(), 0644), 0);
  reopen();
  DoZip();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrPathFileAccess);
  EXPECT_NE(reports[0].Description.find(module.string() + " is not a regular file"), std::string::npos)
      << reports[0].Description;
  EXPECT_EQ(vb::ReadFileBytes(out / "SampleOrders.zip"), before);

  // Readable but refused by the IDE (UTF-16 text): backed up as it is on disk.
  fs::remove(module);
  std::string wide = "\xFF\xFE";
  for (char c : text) wide += std::string{c, '\0'};
  std::ofstream(module, std::ios::binary) << wide;
  reopen();
  DoZip();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(Contents(out / "SampleOrders.zip")["modMain.bas"].bytes, wide);
}

TEST_F(ProjectBackup, ProgressRunsToTheEndAndCloses) {
  Configure();
  Set(BackupValue::ShowProgress, "1");
  DoZip();
  EXPECT_EQ(vb::Forms().Find("frmProgress"), nullptr);
  EXPECT_NE(std::find(transcript.begin(), transcript.end(), "show frmProgress"), transcript.end());
  // Progress on and the folder missing: the window never shows.
  transcript.clear();
  Set(BackupValue::DayFolder[0], (dir / "nowhere").string());
  driver.Button(vb::vbOK);
  DoZip();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"msgbox [Qorvanette] Path invalid! -> OK"}));
  EXPECT_EQ(std::find(transcript.begin(), transcript.end(), "show frmProgress"), transcript.end());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectBackup, SetupWindowRulesAndAnUnregisteredControl) {
  auto& w = vb::FormInstance<frmProjectBackupSetup>();
  w.VBInstance = &vbe;
  ASSERT_TRUE(w.LoadSettings());
  // The name box: emptied, OK is off; a name turns it on; the default name empties and locks it.
  w.txtName.Text("x");
  w.txtName.Text(" ");
  EXPECT_FALSE(w.cmdOK.Enabled());
  w.txtName.Text("<Name>");
  EXPECT_TRUE(w.cmdOK.Enabled());
  w.chkDefaultName.Value(vb::vbChecked);
  EXPECT_EQ(w.txtName.Text(), "");
  EXPECT_FALSE(w.txtName.Enabled());
  EXPECT_TRUE(w.cmdOK.Enabled());
  // Weekday folders: only Saturday and Sunday empty saves without a question; turning the box off
  // and on again forgets every folder typed.
  w.chkDifferentLocation.Value(vb::vbChecked);
  for (int day = 0; day < 5; ++day) {
    w.cboDays.ListIndex(day);
    w.txtLocation.Text("/d" + std::to_string(day));
  }
  w.chkDifferentLocation.Value(vb::vbUnchecked);
  w.chkDifferentLocation.Value(vb::vbChecked);
  w.cboDays.ListIndex(0);
  EXPECT_EQ(w.txtLocation.Text(), "");
  for (int day = 0; day < 5; ++day) {
    w.cboDays.ListIndex(day);
    w.txtLocation.Text("/d" + std::to_string(day));
  }
  w.Show();
  vb::automation::Click("frmProjectBackupSetup.cmdOK");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ReadBackupValue("SampleOrders", BackupValue::DayFolder[4]), "/d4");
  EXPECT_EQ(ReadBackupValue("SampleOrders", BackupValue::DayFolder[5]), "");
  EXPECT_EQ(vb::Forms().Find("frmProjectBackupSetup"), nullptr);

  // The control not registered: the window says so and goes; a backup reports it.
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Qorvanette\\Stand-ins\\Zip Control", "State", 1,
                   "Unregistered");
  auto& again = vb::FormInstance<frmProjectBackupSetup>();
  again.VBInstance = &vbe;
  driver.Button(vb::vbOK);
  EXPECT_FALSE(again.LoadSettings());
  EXPECT_EQ(Messages().back(),
            "msgbox [Qorvanette] You need to register VBZip_Control.ocx before Project Backup can be used, see "
            "Qorvane.chm for further details. -> OK");
  EXPECT_EQ(vb::Forms().Find("frmProjectBackupSetup"), nullptr);
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, BackupKeyPath("SampleOrders"));
  Configure();
  DoZip();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 339);
  EXPECT_FALSE(fs::exists(dir / "out" / "SampleOrders.zip"));
}

}  // namespace
}  // namespace qv::test
