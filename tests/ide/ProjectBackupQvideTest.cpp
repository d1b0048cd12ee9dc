// Project Backup as a user reaches it: set up through its window from the Add-Ins menu, then a
// backup from the menu, read back with unzip.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::ReadAll;
using qvide::testing::QvideSettings;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kKey = "Project Backup Setup\\SampleOrders";

// What a shell command printed.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A copy of the sample with both Project Backup commands on the Add-Ins menu.
void Prepare(QvideRun& run) {
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
  QvideSettings settings(run);
  settings.Set("Options", "sardfijgnbs451sidjfgn" "nM164", "True");
  settings.Set("Options", "selkrjgnsdkjfgn452sekiruhg" "nM164", "True");
}

TEST(QvideProjectBackup, SetUpThenBackUpIntoADatedArchive) {
  QvideRun run(kSample);
  Prepare(run);
  QvideSettings settings(run);
  const fs::path out = run.Work("backups");
  fs::create_directories(out);

  // Not configured: told so, nothing written. The window opens with nothing set.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup\"\n"
                    "menu 1 Add-Ins \"Project Backup Setup\"\n"
                    "read frmProjectBackupSetup.chkDoGroup.Value\n"
                    "read frmProjectBackupSetup.chkShowProgress.Value\n"
                    "read frmProjectBackupSetup.cboCompressLevel.Text\n"
                    "read frmProjectBackupSetup.txtName.Text\n"
                    "read frmProjectBackupSetup.txtName.Enabled\n"
                    "read frmProjectBackupSetup.cmdOK.Enabled\n"
                    "read frmProjectBackupSetup.cboDays.Text\n"
                    "read frmProjectBackupSetup.cboDays.Enabled\n"
                    "set frmProjectBackupSetup.txtName \"<Name> <dd-mm-yy>\"\n"
                    "pick frmProjectBackupSetup.tabSetup Location\n"
                    "set frmProjectBackupSetup.txtLocation \"" + out.string() + "\"\n"
                    "pick frmProjectBackupSetup.cboCompressLevel Normal\n"
                    "click frmProjectBackupSetup.cmdOK\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You need to configure Project Backup for this project! -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "0\n0\nMax\n\nTrue\nTrue\nMonday\nFalse\n");
  EXPECT_EQ(settings.Export(kKey),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Project Backup Setup\\SampleOrders]\r\n"
            "\"sghrsbhtey367sergesrgc\"=\"0\"\r\n"
            "\"dsfsdafasdf379sdafsdfsdfasdf\"=\"0\"\r\n"
            "\"rtghgfhb376refferferf\"=\"0\"\r\n"
            "\"segesfdgrgerg368sdfhjeq\"=\"0\"\r\n"
            "\"adsfasdf382efsdf\"=\"2\"\r\n"
            "\"sdfvffdvfvfv375olseg\"=\"0\"\r\n"
            "\"dsfsdfasdf383aewfsdfd\"=\"0\"\r\n"
            "\"rfdfdsfasf387asdfsdaf\"=\"<Name> <dd-mm-yy>\"\r\n"
            "\"adgjdtrgyd372dafgsdg\"=\"0\"\r\n"
            "\"asdfasdfasdf388aefsedfdsf\"=\"" + out.string() + "\"\r\n"
            "\"adsfasdfsdaf389awefdsfsdaf\"=\"\"\r\n"
            "\"sfgbdght373aewgfsedc\"=\"\"\r\n"
            "\"sdasdasad390asdfsdfsd\"=\"\"\r\n"
            "\"Project backup friday\"=\"\"\r\n"
            "\"asdfsfsd380asfsdf\"=\"\"\r\n"
            "\"dsfdsffdsfd377adsfdfdsdfdsfsdf\"=\"\"\r\n\r\n");
  EXPECT_TRUE(fs::is_empty(out));

  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup\"\n", "Sample.vbg", "--now 2004-01-15T10:00:00"), 0) << run.Err;
  const fs::path archive = out / "SampleOrders 15-01-04.zip";
  ASSERT_TRUE(fs::exists(archive)) << run.Err;
  std::string listing = Shell("unzip -Z1 '" + archive.string() + "'");
  EXPECT_EQ(listing, "App.vbp\nclsCustomer.cls\ncolCustomers.cls\nctlBadge.ctl\nfrmMain.frm\nfrmMain.frx\nmodMain.bas\n");
  EXPECT_NE(Shell("unzip -t '" + archive.string() + "'").find("No errors detected"), std::string::npos);

  // The default name: the project's.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup Setup\"\n"
                    "click frmProjectBackupSetup.chkDefaultName\n"
                    "click frmProjectBackupSetup.cmdOK\n"
                    "menu 1 Add-Ins \"Project Backup\"\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(fs::exists(out / "SampleOrders.zip")) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

TEST(QvideProjectBackup, AnArchiveInTheProjectFolderIsNotBackedUpAgain) {
  QvideRun run(kSample);
  Prepare(run);
  // Other files on, the archive beside the project under its name; backed up twice.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup Setup\"\n"
                    "click frmProjectBackupSetup.chkIncludeOtherFiles\n"
                    "click frmProjectBackupSetup.chkDefaultName\n"
                    "click frmProjectBackupSetup.cmdOK\n"
                    "menu 1 Add-Ins \"Project Backup\"\n"
                    "menu 1 Add-Ins \"Project Backup\"\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  const fs::path archive = run.Work("App/SampleOrders.zip");
  EXPECT_EQ(Shell("unzip -Z1 '" + archive.string() + "'"),
            "App.vbp\nclsCustomer.cls\ncolCustomers.cls\nctlBadge.ctl\nfrmMain.frm\nfrmMain.frx\nmodMain.bas\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

TEST(QvideProjectBackup, WeekdayFoldersAskAboutAMissingDay) {
  QvideRun run(kSample);
  Prepare(run);
  QvideSettings settings(run);
  settings.Set(kKey, "by hand", "kept?");
  const std::string before = settings.Export(kKey);
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup Setup\"\n"
                    "pick frmProjectBackupSetup.tabSetup Location\n"
                    "click frmProjectBackupSetup.chkDifferentLocation\n"
                    "pick frmProjectBackupSetup.cboDays Monday\n"
                    "set frmProjectBackupSetup.txtLocation /mon\n"
                    "pick frmProjectBackupSetup.cboDays Tuesday\n"
                    "set frmProjectBackupSetup.txtLocation /tue\n"
                    "pick frmProjectBackupSetup.tabSetup Name\n"
                    "click frmProjectBackupSetup.cmdOK\n"
                    "answer No\n"
                    "read frmProjectBackupSetup.tabSetup.Tab\n"
                    "read frmProjectBackupSetup.cboDays.Text\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] No location for Wednesday, continue? -> No"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "1\nWednesday\n");
  EXPECT_EQ(settings.Export(kKey), before);

  // OK rewrites the key whole: the value added by hand is gone.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup Setup\"\n"
                    "click frmProjectBackupSetup.cmdOK\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  std::string after = settings.Export(kKey);
  EXPECT_EQ(after.find("by hand"), std::string::npos) << after;
  EXPECT_NE(after.find("\"Project backup friday\"=\"\""), std::string::npos) << after;
}

// The project's backup settings as its window would store them: every file of the folder and of
// its subfolders, with or without their paths, into <project>.zip in the given folder.
void BackUpEverything(QvideRun& run, const fs::path& folder, bool storePaths) {
  QvideSettings settings(run);
  for (const char* flag : {"dsfsdafasdf379sdafsdfsdfasdf", "rtghgfhb376refferferf", "dsfsdfasdf383aewfsdfd"})
    settings.Set(kKey, flag, "1");
  settings.Set(kKey, "segesfdgrgerg368sdfhjeq", "0");
  settings.Set(kKey, "sdfvffdvfvfv375olseg", storePaths ? "1" : "0");
  settings.Set(kKey, "asdfasdfasdf388aefsedfdsf", folder.string());
}

// Include Other Files and Include All Subfolders take the project's folder: a link in it to a
// folder outside (here a sibling; one to "/" would walk the disk) is not followed, one to a folder
// inside it is, once.
TEST(QvideProjectBackup, FolderLinksOutOfTheProjectAreNotFollowed) {
  QvideRun run(kSample);
  Prepare(run);
  fs::create_directories(run.Work("outside"));
  std::ofstream(run.Work("outside/secret.txt")) << "not the project's";
  fs::create_directory_symlink(run.Work("outside"), run.Work("App/linked"));
  fs::create_directories(run.Work("App/res"));
  std::ofstream(run.Work("App/res/icon.txt")) << "the project's";
  fs::create_directory_symlink("res", run.Work("App/res2"));
  fs::create_directories(run.Work("backups"));
  BackUpEverything(run, run.Work("backups"), false);
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup\"\n", "App/App.vbp"), 0) << run.Err;
  EXPECT_EQ(Shell("unzip -Z1 '" + run.Work("backups/SampleOrders.zip").string() + "'"),
            "App.vbp\nclsCustomer.cls\ncolCustomers.cls\nctlBadge.ctl\nfrmMain.frm\nfrmMain.frx\nmodMain.bas\nicon.txt\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A project file reached through ".." is stored under the path it names, so that a restore puts
// it back where it was: never under the project's folder, nor in the entry of the project's own
// file of that name, which keeps its own.
TEST(QvideProjectBackup, EntriesAreNamedByThePathsTheirFilesHave) {
  QvideRun run(kSample);
  Prepare(run);
  const std::string module = qvide::testing::ReadAll(run.Work("App/modMain.bas"));
  fs::create_directories(run.Work("Shared"));
  fs::create_directories(run.Work("App/Shared"));
  std::string shared = module;
  shared.replace(shared.find("\"modMain\""), 9, "\"modShared\"");
  std::ofstream(run.Work("Shared/modShared.bas"), std::ios::binary) << shared;
  std::ofstream(run.Work("App/Shared/modShared.bas"), std::ios::binary) << "the project's own";
  std::string vbp = qvide::testing::ReadAll(run.Work("App/App.vbp"));
  vbp.insert(vbp.find("Class=clsCustomer"), "Module=modShared; ..\\Shared\\modShared.bas\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
  fs::create_directories(run.Work("backups"));
  BackUpEverything(run, run.Work("backups"), true);
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Project Backup\"\n", "App/App.vbp"), 0) << run.Err;
  const std::string archive = run.Work("backups/SampleOrders.zip").string();
  const std::string work = run.Work().string().substr(1);
  const std::string listing = Shell("unzip -Z1 '" + archive + "'");
  EXPECT_NE(listing.find(work + "/Shared/modShared.bas\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(work + "/App/Shared/modShared.bas\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("(2)"), std::string::npos) << listing;
  EXPECT_EQ(Shell("unzip -p '" + archive + "' '" + work + "/Shared/modShared.bas'"), shared);
  EXPECT_EQ(Shell("unzip -p '" + archive + "' '" + work + "/App/Shared/modShared.bas'"), "the project's own");
}

// The names an archive's directory stores, each with whether the format's flag says it is UTF-8.
// The lines that name the backup and its folder in the setup window, then back the project up.
std::string BackupLines(const std::string& name, const fs::path& out) {
  return "menu 1 Add-Ins \"Project Backup Setup\"\n"
         "set frmProjectBackupSetup.txtName \"" + name + "\"\n"
         "pick frmProjectBackupSetup.tabSetup Location\n"
         "set frmProjectBackupSetup.txtLocation \"" + out.string() + "\"\n"
         "click frmProjectBackupSetup.cmdOK\n"
         "menu 1 Add-Ins \"Project Backup\"\n";
}

// A copy of the sample under a UTF-8 locale, its backups going to a folder of its own.
fs::path BackupFolder(QvideRun& run) {
  Prepare(run);
  const fs::path out = run.Work("backups");
  fs::create_directories(out);
  run.Locale = "C.UTF-8";
  return out;
}

std::map<std::string, bool> StoredNames(const std::string& zip) {
  std::map<std::string, bool> names;
  const std::string record("PK\x01\x02");
  for (size_t at = zip.find(record); at != std::string::npos && at + 46 <= zip.size(); at = zip.find(record, at + 46)) {
    auto word = [&](size_t offset) {
      return static_cast<unsigned>(static_cast<unsigned char>(zip[at + offset])) |
             static_cast<unsigned>(static_cast<unsigned char>(zip[at + offset + 1])) << 8;
    };
    names[zip.substr(at + 46, word(28))] = (word(8) & 0x800) != 0;
  }
  return names;
}

// Under a UTF-8 locale a new file takes the UTF-8 spelling of its name, as every other program
// there names it, while the project lists it in the code page as VB writes it: the project opens
// again, and its backup (named with accents too) stores the name as UTF-8 with the format's flag
// for it, so that the archive restores a project that opens.
TEST(QvideProjectBackup, AnAccentedNameIsWrittenReopenedAndZippedAsTheHostSpellsIt) {
  QvideRun run(kSample);
  const fs::path out = BackupFolder(run);
  ASSERT_EQ(run.Run("add-component class SampleOrders\n"
                    "rename Class1 cls\xC3\x89tat\n"
                    "save\n" + BackupLines("Sauvegarde \xC3\xA9t\xC3\xA9", out),
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::exists(run.Work("App/cls\xC3\x89tat.cls")));
  EXPECT_FALSE(fs::exists(run.Work("App/cls\xC9tat.cls")));
  const std::string project = ReadAll(run.Work("App/App.vbp"));
  EXPECT_NE(project.find("\r\nClass=cls\xC9tat; cls\xC9tat.cls\r\n"), std::string::npos) << project;

  ASSERT_EQ(run.Run("code cls\xC3\x89tat\n", "Sample.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;

  const fs::path archive = out / "Sauvegarde \xC3\xA9t\xC3\xA9.zip";
  ASSERT_TRUE(fs::exists(archive)) << run.Err;
  const std::map<std::string, bool> names = StoredNames(ReadAll(archive));
  ASSERT_EQ(names.count("cls\xC3\x89tat.cls"), 1u);
  EXPECT_TRUE(names.at("cls\xC3\x89tat.cls"));
  EXPECT_EQ(names.size(), 8u);
  const fs::path restored = run.Work("restored");
  fs::create_directories(restored);
  Shell("cd '" + restored.string() + "' && unzip -q '" + archive.string() + "'");
  EXPECT_EQ(ReadAll(restored / "App.vbp"), project);
  EXPECT_TRUE(fs::exists(restored / "cls\xC3\x89tat.cls"));
  ASSERT_EQ(run.Run("code cls\xC3\x89tat\n", "restored/App.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A project written in code page 932 holding ノ and マ, which differ in a byte a Windows-1252 reading
// of their UTF-8 names folds as a letter's case: each is stored under its own name, neither under
// the machine's path for want of a name.
TEST(QvideProjectBackup, NamesOfADoubleByteCodePageAreStoredEachUnderItsOwnName) {
  QvideRun run(kSample);
  const fs::path out = BackupFolder(run);
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("add-component class SampleOrders\n"
                    "rename Class1 \xE3\x83\x8E\n"
                    "add-component class SampleOrders\n"
                    "rename Class1 \xE3\x83\x9E\n"
                    "save\n" + BackupLines("Kana", out),
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string project = ReadAll(run.Work("App/App.vbp"));
  EXPECT_NE(project.find("\r\nClass=\x83\x6D; \x83\x6D.cls\r\n"), std::string::npos) << project;
  const std::map<std::string, bool> names = StoredNames(ReadAll(out / "Kana.zip"));
  EXPECT_EQ(names.count("\xE3\x83\x8E.cls"), 1u);
  EXPECT_EQ(names.count("\xE3\x83\x9E.cls"), 1u);
  for (const auto& [name, utf8] : names) EXPECT_EQ(name.find('/'), std::string::npos) << name;
}

// Names whose second byte is "\\" (ソ, 表 in code page 932), kept on disk as their code-page bytes
// (saved under LC_ALL=C): each entry stores the whole name, in UTF-8, and the archive restores a
// project that opens.
TEST(QvideProjectBackup, NamesWithABackslashAsASecondByteAreStoredWholeAndRestore) {
  QvideRun run(kSample);
  Prepare(run);
  const fs::path out = run.Work("backups");
  fs::create_directories(out);
  const std::string sort = "\x83\x5c\x81\x5b\x83\x67", shown = "\x95\x5c\x8e\xa6";  // ソート, 表示
  fs::create_directories(run.Work("J"));
  std::ofstream(run.Work("J/" + shown + ".vbp"), std::ios::binary)
      << "Type=Exe\r\nModule=modSort; " + sort + ".bas\r\nName=\"Hyouji\"\r\n";
  std::ofstream(run.Work("J/" + sort + ".bas"), std::ios::binary) << "Attribute VB_Name = \"modSort\"\r\nOption Explicit\r\n";
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run(BackupLines("Kana", out), "J/" + shown + ".vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::map<std::string, bool> names = StoredNames(ReadAll(out / "Kana.zip"));
  EXPECT_EQ(names, (std::map<std::string, bool>{{"表示.vbp", true}, {"ソート.bas", true}}));
  const fs::path restored = run.Work("restored");
  fs::create_directories(restored);
  Shell("cd '" + restored.string() + "' && unzip -q '" + (out / "Kana.zip").string() + "'");
  ASSERT_TRUE(fs::exists(restored / "表示.vbp"));
  ASSERT_EQ(run.Run("code modSort\n", "restored/表示.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A name of code page 932 whose bytes read as UTF-8 too: ﾃｽﾄ表 (C3 BD C4 95 5C) reads as "ýĕ\", its
// second byte of 表 a "\". Listed by the project in the code page, the module opens, is stored whole
// under its own name in UTF-8, and the archive restores a project that opens, whichever way the disk
// spells it: in UTF-8, as a UTF-8 locale makes it, or as its code-page bytes (saved under LC_ALL=C),
// bytes that read as UTF-8 too but hold a "\" that no Windows name holds.
TEST(QvideProjectBackup, ACodePageNameWhoseBytesReadAsUtf8IsStoredAsItself) {
  const std::string test = "\xC3\xBD\xC4\x95\x5C";  // ﾃｽﾄ表 in 932
  for (const std::string& onDisk : {std::string("ﾃｽﾄ表"), test}) {
    SCOPED_TRACE(onDisk == test ? "kept as its code-page bytes" : "spelled in UTF-8");
    QvideRun run(kSample);
    const fs::path out = BackupFolder(run);
    fs::create_directories(run.Work("J"));
    const std::string project = "Type=Exe\r\nModule=modTest; " + test + ".bas\r\nName=\"Hyouji\"\r\n";
    std::ofstream(run.Work("J/Hyouji.vbp"), std::ios::binary) << project;
    std::ofstream(run.Work("J/" + onDisk + ".bas"), std::ios::binary) << "Attribute VB_Name = \"modTest\"\r\nOption Explicit\r\n";
    run.Limits = "QORVANETTE_CODEPAGE=932 ";
    ASSERT_EQ(run.Run(BackupLines("Kana", out), "J/Hyouji.vbp"), 0) << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    const std::map<std::string, bool> names = StoredNames(ReadAll(out / "Kana.zip"));
    EXPECT_EQ(names, (std::map<std::string, bool>{{"Hyouji.vbp", false}, {"ﾃｽﾄ表.bas", true}}));
    const fs::path restored = run.Work("restored");
    fs::create_directories(restored);
    Shell("cd '" + restored.string() + "' && LC_ALL=C.UTF-8 unzip -q '" + (out / "Kana.zip").string() + "'");
    EXPECT_EQ(ReadAll(restored / "Hyouji.vbp"), project);
    ASSERT_TRUE(fs::exists(restored / "ﾃｽﾄ表.bas"));
    ASSERT_EQ(run.Run("code modTest\n", "restored/Hyouji.vbp", "--no-addin"), 0) << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  }
}

}  // namespace
