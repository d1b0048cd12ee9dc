#include <gtest/gtest.h>
#include <grp.h>
#include <sys/xattr.h>

#include <climits>
#include <fstream>
#include <functional>
#include <optional>

#include "vbrt/edge/Environment.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Files.h"
#include "vbrt/files/Ini.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "support/CodePageInForce.h"
#include "support/ErrorOf.h"
#include "support/ScopedEnv.h"
#include "support/WriteLimits.h"
#include "support/Writable.h"
#include "vbrt/files/TempFolder.h"

namespace {

using namespace vb;

using qvtest::ErrorOf;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vb::TempFolder() / ("qv-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Projects" / "App");
    SetDriveRoot('Q', root);
  }
  void TearDown() override {
    qvtest::MakeWritable(root);
    fs::remove_all(root);
  }
  void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::string Get(const fs::path& p) { return ReadFileBytes(p); }
  bool HasXattrs() {
    Put(root / "probe", "");
    bool ok = ::setxattr((root / "probe").c_str(), "user.qvprobe", "1", 1, 0) == 0;
    fs::remove(root / "probe");
    return ok;
  }

  fs::path root;
  FileSystemObject fso;
};

TEST_F(FilesTest, MixedCaseReferencesResolve) {
  Put(root / "Projects" / "App" / "frmMain.frm", "x");
  EXPECT_EQ(HostPath("Q:\\PROJECTS\\app\\FRMMAIN.FRM"), root / "Projects" / "App" / "frmMain.frm");
  EXPECT_EQ(HostPath("q:/projects/App/frmmain.frm"), root / "Projects" / "App" / "frmMain.frm");
  EXPECT_TRUE(fso.FileExists("Q:\\projects\\APP\\frmMain.FRM"));
  EXPECT_TRUE(fso.FolderExists("Q:\\PROJECTS"));
  // A name that doesn't exist keeps its spelling, so new files are created as named.
  EXPECT_EQ(HostPath("Q:\\projects\\New.bas"), root / "Projects" / "New.bas");
}

// Windows takes ".." by the path's text and stops it at the drive's root, so a drive path never
// leaves the drive's folder; a relative path still climbs from its base.
TEST_F(FilesTest, DotDotStopsAtTheDrivesRoot) {
  Put(root / "Projects" / "App" / "frmMain.frm", "x");
  const struct {
    const char* path;
    fs::path host;
  } cases[] = {
      {"Q:\\..\\..\\modX.bas", root / "modX.bas"},
      {"Q:..\\modX.bas", root / "modX.bas"},
      {"Q:\\Projects\\..\\..\\..\\App\\x.bas", root / "App" / "x.bas"},
      {"q:/projects/app/../../PROJECTS/APP/FRMMAIN.FRM", root / "Projects" / "App" / "frmMain.frm"},
      {"Q:\\Missing\\..\\Projects\\app\\frmmain.frm", root / "Projects" / "App" / "frmMain.frm"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.path), c.host) << c.path;
  EXPECT_EQ(HostPath("..\\..\\modX.bas", root / "Projects" / "App"), root / "Projects" / "App" / ".." / ".." / "modX.bas");
}

// A drive that nothing names stands for a folder of the user's own, never the file system's root:
// drive_c (made when first used) ... in the user's data folder; QORVANETTE_DRIVE_X still wins.
TEST_F(FilesTest, AnUnnamedDriveIsAFolderOfTheUsersOwn) {
  const qvtest::ScopedEnv dataHome("XDG_DATA_HOME", root.string());
  unsetenv("QORVANETTE_DRIVE_C");
  unsetenv("QORVANETTE_DRIVE_D");
  const fs::path data = root / "qorvanette";
  EXPECT_EQ(HostPath("C:\\Strings.txt"), data / "drive_c" / "Strings.txt");
  EXPECT_TRUE(fs::is_directory(data / "drive_c"));
  EXPECT_EQ(HostPath("d:\\Work\\App.vbp"), data / "drive_d" / "Work" / "App.vbp");
  setenv("QORVANETTE_DRIVE_D", (root / "Projects").c_str(), 1);
  EXPECT_EQ(HostPath("D:\\App\\x.bas"), root / "Projects" / "App" / "x.bas");
  unsetenv("QORVANETTE_DRIVE_D");
}

TEST_F(FilesTest, ReadOnlyRefusesWritesEvenAsRoot) {
  fs::path f = root / "Projects" / "App" / "Module1.bas";
  Put(f, "original");
  SetAttributes(f, vbReadOnly);
  EXPECT_TRUE(IsReadOnly(f));
  EXPECT_EQ(GetAttributes(f) & vbReadOnly, vbReadOnly);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(f, "changed"); }), 75);
  EXPECT_EQ(ErrorOf([&] { fso.OpenTextFile("Q:\\Projects\\App\\Module1.bas", ForWriting); }), 70);
  EXPECT_EQ(ErrorOf([&] { fso.CreateTextFile("Q:\\Projects\\App\\Module1.bas"); }), 70);
  EXPECT_EQ(ErrorOf([&] { fso.DeleteFile("Q:\\Projects\\App\\Module1.bas"); }), 70);
  EXPECT_EQ(Get(f), "original");
  fso.DeleteFile("Q:\\Projects\\App\\Module1.bas", true);
  EXPECT_FALSE(fs::exists(f));
}

// A write that fails says why, as the system told it, and names the file asked for, never the
// temporary file written beside it; the file stays as it was and nothing is left beside it.
TEST_F(FilesTest, AFailedWriteNamesItsFileAndItsCause) {
  const fs::path folder = root / "Projects" / "App";
  const fs::path target = folder / "modMain.bas";
  const std::string big(64 * 1024, 'x');
  auto check = [&](const char* cause, long number, const std::string& description, long expected,
                   const std::string& text, const std::string& more = {}) {
    SCOPED_TRACE(cause);
    EXPECT_EQ(number, expected);
    EXPECT_EQ(description, text + ": " + target.string() + more);
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  };
  Put(target, "old");
  // The file-size limit fails a write as a full disk does.
  auto limited = qvtest::ErrorUnderFileSizeLimit(4096, [&] { WriteFileAtomic(target, big); });
  check("file-size limit", limited.Number, limited.Description, vbErrDiskFull, "Disk full");
  {
    qvtest::UnwritableFolder locked(folder);
    ASSERT_TRUE(locked.Holds());
    std::string description;
    const long number = ErrorOf([&] { WriteFileAtomic(target, "new"); }, &description);
    // The folder is what refused, and is named, with why and whose it is.
    const std::string why = ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
    const std::string whose = vb::AccountName(::geteuid());
    const struct group* group = ::getgrgid(::getegid());
    check("unwritable folder", number, description, vbErrPermissionDenied, "Permission denied",
          " can't be written: its folder takes no new file beside it, which a save writes first (" + folder.string() +
              ": " + why + " (it belongs to " + whose + ", group " + (group ? group->gr_name : std::to_string(::getegid())) +
              ", mode " + (::geteuid() == 0 ? "0755" : "0555") + "))");
  }
  {
    // A name near the longest path the system takes: the one written beside it is longer still.
    fs::path deep = root;
    while (deep.native().size() + 201 < PATH_MAX - 16) deep /= std::string(200, 'd');
    deep /= std::string(PATH_MAX - 16 - deep.native().size() - 1, 'e');
    const fs::path longest = deep / "modMain.bas";
    fs::create_directories(deep);
    Put(longest, "old");
    std::string description;
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(longest, "new"); }, &description), vbErrPathFileAccess);
    EXPECT_TRUE(description.starts_with("Path/File access error: " + longest.string() + " can't be written: its full name "
                                        "leaves no room for the longer name of the file a save writes beside it first ("))
        << description;
    EXPECT_EQ(Get(longest), "old");
  }
  // A full disk itself, where a small one can be mounted.
  const fs::path disk = root / "Disk";
  qvtest::SmallDisk small(disk, "64k");
  if (!small.Mounted()) return;
  Put(disk / "modMain.bas", "old");
  small.Fill();
  std::string description;
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(disk / "modMain.bas", big); }, &description), vbErrDiskFull);
  EXPECT_EQ(description, "Disk full: " + (disk / "modMain.bas").string());
  EXPECT_EQ(Get(disk / "modMain.bas"), "old");
}

// A text file replaced through CreateTextFile keeps its old text until the new one is whole:
// a write that fails leaves it as it was, not empty.
TEST_F(FilesTest, ARecreatedTextFileKeepsItsOldTextWhenTheWriteFails) {
  const fs::path target = root / "Projects" / "App" / "Strings.txt";
  Put(target, "old");
  const auto failed = qvtest::ErrorUnderFileSizeLimit(4096, [&] {
    TextStream out = fso.CreateTextFile("Q:\\Projects\\App\\Strings.txt", true);
    out.Write(std::string(64 * 1024, 'x'));
    out.Close();
  });
  EXPECT_EQ(failed.Number, vbErrDiskFull);
  EXPECT_EQ(Get(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

// A file with a second name (a module hard-linked into another project's folder) is written in
// place, so both names still show one file; one that can't take the whole new text keeps the
// old under both names. The stamp a write gives is the file's as it then stands on disk.
TEST_F(FilesTest, AFileWithTwoNamesStaysOneFile) {
  const fs::path folder = root / "Projects" / "App";
  const fs::path first = folder / "modS.bas", second = root / "Projects" / "modS.bas";
  Put(first, "old");
  fs::create_hard_link(first, second);
  const FileStamp stamp = WriteFileAtomic(first, "new text");
  EXPECT_EQ(Get(second), "new text");
  EXPECT_TRUE(fs::equivalent(first, second));
  EXPECT_EQ(StampOf(first), stamp);
  {
    WriteBatch batch;
    WriteFileAtomic(second, "batched");
    batch.Commit();
  }
  EXPECT_EQ(Get(first), "batched");
  EXPECT_TRUE(fs::equivalent(first, second));
  const auto failed = qvtest::ErrorUnderFileSizeLimit(4096, [&] { WriteFileAtomic(first, std::string(64 * 1024, 'x')); });
  EXPECT_EQ(failed.Number, vbErrDiskFull);
  EXPECT_EQ(failed.Description, "Disk full: " + first.string());
  EXPECT_EQ(Get(second), "batched");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // A plain file is replaced, and its stamp is the new file's.
  const FileStamp replaced = WriteFileAtomic(folder / "modT.bas", "t");
  EXPECT_EQ(StampOf(folder / "modT.bas"), replaced);
}

// A device that fails half-way through the write in place of a file with two names: the write
// fails with the error it met. The old text goes back in place (both names keep it, still one
// file, nothing left beside it); should the device fail that too, the error names the file, left
// damaged under its two names, and the record where its whole new text waits, which the next
// open of the file puts back under both names.
TEST_F(FilesTest, AWriteInPlaceThatFailsHalfWayLeavesWholeTexts) {
  const fs::path folder = root / "Projects" / "App";
  const fs::path first = folder / "modS.bas", second = root / "Projects" / "modS.bas";
  const fs::path records = root / "data" / "qorvanette" / "unfinished writes";
  // The records waiting, in whichever of the records' folders (not one whose file is put right,
  // kept for copies of the torn file alone).
  const auto recorded = [&] {
    std::vector<fs::path> found;
    for (auto e = fs::recursive_directory_iterator(records); e != fs::recursive_directory_iterator(); ++e)
      if (e->is_directory() && (e->path().filename() == "names" || e->path().filename() == "links" ||
                                e->path().filename() == "called"))
        e.disable_recursion_pending();  // the names records know their files by, their last parts, the files' own names
      else if (!e->is_directory() && !e->path().filename().string().ends_with("-done"))
        found.push_back(e->path());
    return found;
  };
  const qvtest::ScopedEnv dataHome("XDG_DATA_HOME", (root / "data").string());
  const std::string old = "Attribute VB_Name = \"modS\"\r\n' the old text, long enough to be torn\r\n";
  const std::string text = "Attribute VB_Name = \"modS\"\r\n' the new text, which the device tears\r\n";
  for (int failures : {1, 2}) {
    SCOPED_TRACE(failures);
    fs::remove(second);
    Put(first, old);
    fs::create_hard_link(first, second);
    FailWritesInto(first, 20, failures);
    std::string description;
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(first, text); }, &description), vbErrDeviceIO);
    FailWritesInto(first, 0, 0);
    EXPECT_TRUE(fs::equivalent(first, second));
    // A save left damaged keeps its mark beside the file, for any other user's open, while its
    // record waits.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), failures == 1 ? 1 : 2);
    if (failures == 1) {
      EXPECT_EQ(description, "Device I/O error: " + first.string());
      EXPECT_EQ(Get(second), old);
      EXPECT_TRUE(recorded().empty());
      continue;
    }
    ASSERT_EQ(recorded().size(), 1u);
    const fs::path record = recorded()[0];
    EXPECT_EQ(description, "Device I/O error: " + first.string() +
                               " is left damaged, under each of its 2 names (hard links): the device failed again as "
                               "its old text was written back. Its whole new text is kept in " +
                               record.string() + ", which the next open of its project puts back");
    const LeftWrites left = FinishWritesLeftFor({second});
    EXPECT_EQ(left.told.size(), 1u);
    EXPECT_TRUE(left.failed.empty());
    EXPECT_EQ(Get(first), text);
    EXPECT_EQ(Get(second), text);
    EXPECT_TRUE(fs::equivalent(first, second));
    EXPECT_TRUE(recorded().empty());
  }
  // A later write that lands drops the text left waiting, which would be older than it.
  FailWritesInto(first, 20, 2);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(first, old); }), vbErrDeviceIO);
  FailWritesInto(first, 0, 0);
  WriteFileAtomic(first, "later");
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(Get(second), "later");
  // A text no longer than the bytes the device takes goes through.
  fs::remove(second);
  fs::create_hard_link(first, second);
  FailWritesInto(first, 64);
  WriteFileAtomic(first, "short");
  EXPECT_EQ(Get(second), "short");
  FailWritesInto(first, 0, 0);
}

// A write goes through a link only where the file was read through it and the link still leads
// there. A link planted where a tool writes (to a file elsewhere, or to nothing) is replaced
// itself, whichever writer it meets, and what it points at stays as it was.
TEST_F(FilesTest, WritesFollowOnlyTheLinksTheFileWasReadThrough) {
  const fs::path folder = root / "Projects" / "App", outside = root / "Outside";
  fs::create_directories(outside);
  Put(outside / "decoy.txt", "decoy");
  Put(outside / "shared.bas", "old");
  for (const char* name : {"Export_Stats.txt", "Stream.txt", "Copy.txt"})
    fs::create_symlink(outside / "decoy.txt", folder / name);
  fs::create_symlink(outside / "created.log", folder / "Error.log");
  fs::create_symlink(outside / "shared.bas", folder / "shared.bas");
  Put(root / "source.txt", "copied");

  WriteFileAtomic(folder / "Export_Stats.txt", "export");
  WriteFileAtomic(folder / "Error.log", "log");
  TextStream stream = fso.CreateTextFile(PathText(folder / "Stream.txt"));
  stream.Write("stream");
  stream.Close();
  fso.CopyFile(PathText(root / "source.txt"), PathText(folder / "Copy.txt"));
  const std::pair<const char*, const char*> written[] = {
      {"Export_Stats.txt", "export"}, {"Error.log", "log"}, {"Stream.txt", "stream"}, {"Copy.txt", "copied"}};
  for (const auto& [name, text] : written) {
    EXPECT_FALSE(fs::is_symlink(folder / name)) << name;
    EXPECT_EQ(Get(folder / name), text) << name;
  }
  EXPECT_EQ(Get(outside / "decoy.txt"), "decoy");
  EXPECT_FALSE(fs::exists(outside / "created.log"));

  // Read through the link: written where it leads, the link kept.
  EXPECT_EQ(Get(folder / "shared.bas"), "old");
  WriteFileAtomic(folder / "shared.bas", "new");
  EXPECT_TRUE(fs::is_symlink(folder / "shared.bas"));
  EXPECT_EQ(Get(outside / "shared.bas"), "new");
  WriteFileAtomic(folder / "shared.bas", "newer");
  EXPECT_EQ(Get(outside / "shared.bas"), "newer");
  // Pointed elsewhere since it was read: the link itself is replaced.
  fs::remove(folder / "shared.bas");
  fs::create_symlink(outside / "decoy.txt", folder / "shared.bas");
  WriteFileAtomic(folder / "shared.bas", "changed");
  EXPECT_FALSE(fs::is_symlink(folder / "shared.bas"));
  EXPECT_EQ(Get(folder / "shared.bas"), "changed");
  EXPECT_EQ(Get(outside / "decoy.txt"), "decoy");
  EXPECT_EQ(Get(outside / "shared.bas"), "newer");
}

// Every sync a write waits for, failed in turn: the data of a file written alone, in a batch and
// in place (a file with two names), and the folder's names after a file alone or a batch was put
// in place. Each fails the write with error 57 naming the file, or, written in place, the folder
// of the records whose record did not land, the file and that nothing was written; a file whose
// data did not land keeps its old text, and nothing is left beside it.
TEST_F(FilesTest, EverySyncAWriteWaitsForCanFailIt) {
  const fs::path folder = root / "Projects" / "App";
  const fs::path file = folder / "modS.bas", other = root / "Projects" / "modS.bas";
  const fs::path records = root / "data" / "qorvanette" / "unfinished writes";
  const qvtest::ScopedEnv dataHome("XDG_DATA_HOME", (root / "data").string());
  struct Row {
    const char* what;
    bool batch, linked, folderSync;
  };
  for (const Row& row : {Row{"a file's data", false, false, false}, Row{"a file's data in a batch", true, false, false},
                         Row{"a file's data written in place", false, true, false},
                         Row{"the folder after a file", false, false, true},
                         Row{"the folder after a batch", true, false, true}}) {
    SCOPED_TRACE(row.what);
    fs::remove(other);
    Put(file, "old");
    if (row.linked) fs::create_hard_link(file, other);
    const auto stamp = StampOf(file);
    FailSyncsOf(row.folderSync ? folder : file);
    VbError caught(0);
    try {
      std::optional<WriteBatch> batch;
      if (row.batch) batch.emplace();
      WriteFileAtomic(file, "new");
      if (batch) batch->Commit();
    } catch (const VbError& e) {
      caught = e;
    }
    EXPECT_EQ(caught.Number, vbErrDeviceIO);
    const std::string description = caught.Description;
    FailSyncsOf(folder, 0);
    // Written in place, the data that did not land is the record's: its folder is named.
    EXPECT_EQ(description, row.linked ? "Device I/O error: " + records.string() +
                                            ", the folder of the records of saves in place, could not take the record "
                                            "of this save of " + file.string() +
                                            " (a file with more than one name, hard links, written in place). Nothing "
                                            "was written"
                                      : "Device I/O error: " + file.string());
    // Told by the error, not by how its text ends: a hint added to the text changes nothing, and
    // a text that merely ends so is no refusal.
    EXPECT_EQ(WroteNothing(caught), row.linked);
    caught.Description += "; see the log";
    EXPECT_EQ(WroteNothing(caught), row.linked);
    EXPECT_FALSE(WroteNothing(VbError{vbErrDeviceIO, {}, description}));
    EXPECT_EQ(Get(file), row.folderSync ? "new" : "old");
    // A file written in place is not touched before its new text waits in its record, synced
    // (the room reserved for it changes only its ctime).
    if (row.linked) {
      ASSERT_TRUE(StampOf(file) && stamp);
      EXPECT_EQ(StampOf(file)->Modified, stamp->Modified);
      EXPECT_EQ(StampOf(file)->Size, stamp->Size);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

// A new file takes only a name nothing has: one there already (a file, or a link to nothing)
// is left as it is with error 58, and so is one made between the write and a batch's commit.
TEST_F(FilesTest, ANewFileNeverReplacesAnother) {
  const fs::path folder = root / "Projects" / "App";
  Put(folder / "Module1.bas", "another project's");
  fs::create_symlink("nowhere.bas", folder / "Module2.bas");
  for (const char* name : {"Module1.bas", "Module2.bas"}) {
    std::string description;
    EXPECT_EQ(ErrorOf([&] { WriteNewFile(folder / name, "new"); }, &description), vbErrFileAlreadyExists) << name;
    EXPECT_EQ(description, "File already exists: " + (folder / name).string());
  }
  EXPECT_EQ(Get(folder / "Module1.bas"), "another project's");
  EXPECT_FALSE(fs::exists(folder / "nowhere.bas"));
  const FileStamp stamp = WriteNewFile(folder / "Module3.bas", "new");
  EXPECT_EQ(StampOf(folder / "Module3.bas"), stamp);
  {
    WriteBatch batch;
    WriteNewFile(folder / "Module4.bas", "ours");
    WriteFileAtomic(folder / "Module3.bas", "changed");
    Put(folder / "Module4.bas", "made meanwhile");
    EXPECT_EQ(ErrorOf([&] { batch.Commit(); }), vbErrFileAlreadyExists);
    EXPECT_TRUE(batch.Failed(folder / "Module4.bas"));
  }
  EXPECT_EQ(Get(folder / "Module4.bas"), "made meanwhile");
  EXPECT_EQ(Get(folder / "Module3.bas"), "changed");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
  fs::remove(folder / "Module2.bas");
}

TEST_F(FilesTest, AttributesKeepDosBits) {
  if (!HasXattrs()) GTEST_SKIP() << "no user extended attributes here";
  fs::path f = root / "Prj.vbw";
  Put(f, "layout");
  EXPECT_EQ(GetAttributes(f), vbNormal);
  SetAttributes(f, vbArchive);
  EXPECT_EQ(GetAttributes(f), vbArchive);
  // An atomic rewrite keeps them.
  WriteFileAtomic(f, "");
  SetAttributes(f, vbReadOnly | vbArchive | vbHidden);
  EXPECT_EQ(fso.GetFile("Q:\\prj.VBW").Attributes(), 35);
  SetAttributes(f, vbNormal);
  EXPECT_EQ(GetAttributes(f), vbNormal);
  EXPECT_EQ(GetAttributes(root) & vbDirectory, vbDirectory);
}

TEST_F(FilesTest, TextStreams) {
  auto w = fso.CreateTextFile("Q:\\Projects\\out.txt");
  w.WriteLine("one");
  w.Write("two");
  w.Close();
  EXPECT_EQ(Get(root / "Projects" / "out.txt"), "one\r\ntwo");
  auto a = fso.OpenTextFile("Q:\\Projects\\OUT.txt", ForAppending);
  a.Write("\nthree\rfour");
  a.Close();
  auto r = fso.OpenTextFile("Q:\\Projects\\out.txt");
  EXPECT_EQ(r.ReadLine(), "one");
  EXPECT_EQ(r.ReadLine(), "two");
  EXPECT_EQ(r.ReadLine(), "three");
  EXPECT_EQ(r.ReadAll(), "four");
  EXPECT_TRUE(r.AtEndOfStream());
  EXPECT_EQ(ErrorOf([&] { r.ReadLine(); }), 62);
  EXPECT_EQ(ErrorOf([&] { r.Write("x"); }), 54);
  Put(root / "empty.txt", "");
  EXPECT_EQ(ErrorOf([&] { fso.OpenTextFile("Q:\\empty.txt").ReadAll(); }), 62);  // as the runtime does
  EXPECT_EQ(ErrorOf([&] { fso.OpenTextFile("Q:\\missing.txt"); }), 53);
  EXPECT_EQ(ErrorOf([&] { fso.OpenTextFile("Q:\\missing.txt", ForWriting); }), 53);
  EXPECT_EQ(ErrorOf([&] { fso.OpenTextFile("Q:\\NoFolder\\x.txt", ForWriting, true); }), 76);
  EXPECT_EQ(ErrorOf([&] { fso.CreateTextFile("Q:\\empty.txt", false); }), 58);
  {
    auto s = fso.OpenTextFile("Q:\\made.txt", ForWriting, true);
    s.Write("kept");
  }  // released without Close: written all the same
  EXPECT_EQ(Get(root / "made.txt"), "kept");
}

TEST_F(FilesTest, CopyMoveDeleteWithWildcards) {
  Put(root / "Projects" / "a.frm", "A");
  Put(root / "Projects" / "b.FRM", "B");
  Put(root / "Projects" / "c.bas", "C");
  fso.CreateFolder("Q:\\Backup");
  EXPECT_EQ(ErrorOf([&] { fso.CreateFolder("Q:\\backup"); }), 58);
  EXPECT_EQ(ErrorOf([&] { fso.CreateFolder("Q:\\No\\Such"); }), 76);
  fso.CopyFile("Q:\\Projects\\*.frm", "Q:\\Backup\\");
  auto names = fso.GetFolder("Q:\\BACKUP").Files();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].Name(), "a.frm");
  EXPECT_EQ(names[1].Name(), "b.FRM");
  EXPECT_EQ(ErrorOf([&] { fso.CopyFile("Q:\\Projects\\a.frm", "Q:\\Backup\\a.frm", false); }), 58);
  fso.CopyFile("Q:\\Projects\\c.bas", "Q:\\Backup\\renamed.bas");
  EXPECT_EQ(Get(root / "Backup" / "renamed.bas"), "C");
  EXPECT_EQ(ErrorOf([&] { fso.CopyFile("Q:\\Projects\\*.zip", "Q:\\Backup\\"); }), 53);
  fso.MoveFile("Q:\\Backup\\renamed.bas", "Q:\\Projects\\moved.bas");
  EXPECT_EQ(ErrorOf([&] { fso.MoveFile("Q:\\Projects\\moved.bas", "Q:\\Projects\\c.bas"); }), 58);
  fso.DeleteFile("Q:\\Backup\\*.*");
  EXPECT_TRUE(fso.GetFolder("Q:\\Backup").Files().empty());
  EXPECT_EQ(ErrorOf([&] { fso.DeleteFile("Q:\\Backup\\*.frm"); }), 53);
  EXPECT_EQ(fso.GetFolder("Q:\\").SubFolders().size(), 2u);
  EXPECT_EQ(ErrorOf([&] { fso.GetFile("Q:\\nothing"); }), 53);
  EXPECT_EQ(ErrorOf([&] { fso.GetFolder("Q:\\nothing"); }), 76);
}

// A copy, a move or a new text file that must not replace a file takes its name only while
// nothing has it, checked as it takes it: a link to nothing, which a look before the write finds
// no file at, holds the name as a file does (58), and nothing is written through it.
TEST_F(FilesTest, ALinkToNothingKeepsItsNameFromCopyMoveAndNewTextFiles) {
  Put(root / "Projects" / "c.bas", "C");
  const fs::path link = root / "Projects" / "App" / "taken.bas";
  fs::create_symlink("nowhere.bas", link);
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"CopyFile", [&] { fso.CopyFile("Q:\\Projects\\c.bas", "Q:\\Projects\\App\\taken.bas", false); }},
      {"MoveFile", [&] { fso.MoveFile("Q:\\Projects\\c.bas", "Q:\\Projects\\App\\taken.bas"); }},
      {"CreateTextFile", [&] { fso.CreateTextFile("Q:\\Projects\\App\\taken.bas", false).Close(); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(c.call), vbErrFileAlreadyExists) << c.what;
    EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    EXPECT_EQ(fs::read_symlink(link), "nowhere.bas") << c.what;
    EXPECT_FALSE(fs::exists(root / "Projects" / "App" / "nowhere.bas")) << c.what;
    EXPECT_EQ(Get(root / "Projects" / "c.bas"), "C") << c.what;
  }
  fs::remove(link);
}

TEST_F(FilesTest, VbStatements) {
  Put(root / "Projects" / "Form1.frm", "12345");
  Put(root / "Projects" / "Module1.bas", "");
  EXPECT_EQ(Dir("Q:\\Projects\\*.FRM"), "Form1.frm");
  EXPECT_EQ(Dir(), "");
  EXPECT_EQ(Dir("Q:\\Projects\\"), "Form1.frm");
  EXPECT_EQ(Dir(), "Module1.bas");
  EXPECT_EQ(Dir("Q:\\Projects\\", vbDirectory), "App");
  EXPECT_EQ(Dir("Q:\\Projects\\none.*"), "");
}

TEST(Wildcards, WindowsRules) {
  EXPECT_TRUE(WildcardMatch("Form1.FRM", "*.frm"));
  EXPECT_TRUE(WildcardMatch("README", "*.*"));
  EXPECT_TRUE(WildcardMatch("ab.c", "a?.c"));
  EXPECT_FALSE(WildcardMatch("abc.c", "a?.c"));
  EXPECT_TRUE(WildcardMatch("[x].txt", "[x].txt"));  // brackets are plain characters here
}

class IniTest : public FilesTest {};

TEST_F(IniTest, BufferBehaviour) {
  Put(root / "odbc.ini",
      "; comment\r\n[ODBC 32 bit Data Sources]\r\nSales = SQL Server\r\nLocal=\"Access\"\r\n"
      "[Other]\nkey=" + std::string(300, 'v') + "\n");
  SetDriveRoot('C', root);  // a bare name is looked for in C:\Windows
  struct Restore {
    ~Restore() { SetDriveRoot('C', {}); }
  } restore;
  fs::create_directories(root / "Windows");
  fs::copy_file(root / "odbc.ini", root / "Windows" / "ODBC.INI");
  std::string buf(255, ' ');
  long n = GetPrivateProfileString("odbc 32 BIT data sources", "SALES", "", buf, 255, "ODBC.INI");
  EXPECT_EQ(n, 10);
  EXPECT_EQ(buf.substr(0, 11), std::string("SQL Server") + '\0');
  EXPECT_EQ(buf.size(), 255u);
  EXPECT_EQ(buf[11], ' ');  // the rest of the buffer as it was
  GetPrivateProfileString("ODBC 32 bit Data Sources", "Local", "", buf, 255, "Q:\\odbc.ini");
  EXPECT_EQ(buf.substr(0, 7), std::string("Access") + '\0');  // quotes dropped

  std::string missing(255, ' ');
  EXPECT_EQ(GetPrivateProfileString("Other", "nokey", "Def  ", missing, 255, "Q:\\odbc.ini"), 3);
  EXPECT_EQ(missing.substr(0, 5), std::string("Def") + '\0' + ' ');

  std::string longValue(255, ' ');
  EXPECT_EQ(GetPrivateProfileString("Other", "key", "", longValue, 255, "Q:\\odbc.ini"), 254);
  EXPECT_EQ(longValue, std::string(254, 'v') + '\0');

  std::string keys(3000, ' ');
  EXPECT_EQ(GetPrivateProfileString("ODBC 32 bit Data Sources", nullptr, "", keys, 3000, "Q:\\odbc.ini"), 12);
  EXPECT_EQ(keys.substr(0, 13), std::string("Sales\0Local\0\0", 13));
  std::string small(8, ' ');
  EXPECT_EQ(GetPrivateProfileString("ODBC 32 bit Data Sources", nullptr, "", small, 8, "Q:\\odbc.ini"), 6);
  EXPECT_EQ(small, std::string("Sales\0L\0\0", 8).substr(0, 6) + std::string(2, '\0'));
  // A size larger than the buffer is held to the buffer.
  std::string tiny(4, ' ');
  EXPECT_EQ(GetPrivateProfileString("Other", "key", "", tiny, 255, "Q:\\odbc.ini"), 3);
  EXPECT_EQ(tiny, std::string("vvv\0", 4));
  std::string none(10, ' ');
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", none, 10, "Q:\\absent.ini"), 1);
}

// A section named in a double-byte page is read by character: the "]" second byte of ゾ (83 5D in
// 932) closes no section name.
TEST_F(IniTest, ASectionNameIsReadByCharacter) {
  const qvtest::CodePageInForce shiftJis(932);
  Put(root / "jp.ini", "[\x83\x5D\x8C\x9F]\r\nkey=v\r\n");
  std::string buf(20, ' ');
  EXPECT_EQ(GetPrivateProfileString("\x83\x5D\x8C\x9F", "key", "", buf, 20, "Q:\\jp.ini"), 1);
  EXPECT_EQ(buf.substr(0, 2), std::string("v") + '\0');
}

}  // namespace
