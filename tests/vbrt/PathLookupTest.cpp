// How a name of a project is found on disk where spellings meet: two folders that differ in case,
// names in UTF-8, in decomposed form or in the code page, and how a message shows a name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "vbrt/edge/Environment.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/CodePage.h"

namespace {

using namespace vb;

// Text reaches the disk only through HostPath: the file calls refuse it where they take a path, so
// that code-page bytes are never taken for the disk's name by the path's own conversion.
template <typename Name>
concept Reads = requires(const Name& name) { vb::ReadFileBytes(name); };
template <typename Name>
concept Writes = requires(const Name& name) { vb::WriteFileAtomic(name, "text"); };
template <typename Name>
concept Shows = requires(const Name& name) { vb::ShownPath(name); };
template <typename Name>
concept Stamps = requires(const Name& name) { vb::StampOf(name); };
static_assert(Reads<fs::path> && Writes<fs::path> && Shows<fs::path> && Stamps<fs::path>);
static_assert(!Reads<std::string> && !Reads<std::string_view> && !Reads<const char*> && !Reads<char[9]>);
static_assert(!Writes<std::string> && !Shows<std::string> && !Stamps<std::string_view>);

class PathLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vb::TempFolder() / ("qv-lookup-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void Put(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "x";
  }

  fs::path root;
};

// A checkout of a Windows repository can hold "Modules" and "modules": each folder that spells the
// name is tried until the file is found; a file to be made goes where the path got furthest.
TEST_F(PathLookupTest, EachFolderThatSpellsTheNameIsTried) {
  Put(root / "Modules" / "Module1.bas");
  Put(root / "modules" / "Module2.bas");
  Put(root / "modules" / "Forms" / "frmA.frm");
  const struct {
    const char* written;
    fs::path found;
  } cases[] = {
      {"Modules\\Module1.bas", root / "Modules" / "Module1.bas"},
      {"Modules\\Module2.bas", root / "modules" / "Module2.bas"},
      {"MODULES\\MODULE2.BAS", root / "modules" / "Module2.bas"},
      {"modules\\module1.bas", root / "Modules" / "Module1.bas"},
      {"Modules\\forms\\frmA.frm", root / "modules" / "Forms" / "frmA.frm"},
      {"Modules\\Forms\\frmNew.frm", root / "modules" / "Forms" / "frmNew.frm"},
      {"Modules\\New.bas", root / "Modules" / "New.bas"},
      {"Missing\\..\\modules\\Module2.bas", root / "Missing" / ".." / "modules" / "Module2.bas"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.written, root), c.found) << c.written;
}

// An entry that leads nowhere (a link whose target is gone, left by another program) is no
// spelling of a name: the file that is there is found, in whatever order their bytes come.
TEST_F(PathLookupTest, ALinkThatLeadsNowhereHidesNoFile) {
  Put(root / "form1.frm");
  fs::create_symlink(root / "gone", root / "FORM1.FRM");
  EXPECT_EQ(HostPath("Form1.frm", root), root / "form1.frm");
}

// A FIFO or a folder that another program left under a name in another case is no spelling of
// the module: the regular file is found, whichever comes first in the folder's order.
TEST_F(PathLookupTest, AFifoOrFolderInAnotherCaseHidesNoFile) {
  Put(root / "y.bas");
  ASSERT_EQ(::mkfifo((root / "Y.Bas").c_str(), 0600), 0);
  fs::create_directories(root / "Y.BAs");
  EXPECT_EQ(HostPath("Y.BAS", root), root / "y.bas");
  EXPECT_EQ(HostPath("Y.Bas", root), root / "Y.Bas");  // written exactly: that is the one meant
}

// A host path is spelled as the host spells its folders: a folder it names exactly is the one
// meant, never another beside it that differs in case (a second checkout), so a file missing there
// is made there, not found in the other. A folder it does not name exactly is still looked for.
TEST_F(PathLookupTest, AHostPathKeepsToTheFoldersItNames) {
  Put(root / "Shop" / "Shop_Tasks.csv");
  fs::create_directories(root / "shop");
  EXPECT_EQ(HostPath((root / "shop" / "Shop_Tasks.csv").string()), root / "shop" / "Shop_Tasks.csv");
  EXPECT_EQ(HostPath(root.string() + "/shop\\Shop_Tasks.csv"), root / "shop" / "Shop_Tasks.csv");
  EXPECT_EQ(HostPath((root / "SHOP" / "shop_tasks.csv").string()), root / "Shop" / "Shop_Tasks.csv");
}

// A name is compared as Windows compares it, whatever bytes spell it on disk or in the project:
// the code page or UTF-8, composed or decomposed, in any case; in any locale.
TEST_F(PathLookupTest, ANameIsFoundInAnyCaseFormAndEncoding) {
  const struct {
    const char* onDisk;
    const char* written;
  } cases[] = {
      {"M\xC3\xB3" "dulo1.bas", "M\xD3" "DULO1.BAS"},        // UTF-8 on disk, the code page in capitals
      {"M\xC3\xB3" "dulo2.bas", "m\xF3" "dulo2.bas"},        // UTF-8 on disk, the code page
      {"Mo\xCC\x81" "dulo3.bas", "M\xF3" "dulo3.bas"},       // decomposed on disk
      {"M\xF3" "dulo4.bas", "M\xC3\x93" "DULO4.BAS"},        // the code page on disk, UTF-8 capitals
      {"M\xC3\xB3" "dulo5.bas", "MO\xCC\x81" "DULO5.BAS"},   // composed on disk, decomposed written
      {"\xC5\xA0" "ablona.bas", "\x9A" "ABLONA.BAS"},        // a letter of the code page's own block
  };
  for (const auto& c : cases) {
    Put(root / c.onDisk);
    EXPECT_EQ(HostPath(c.written, root), root / c.onDisk) << c.written;
  }
  EXPECT_FALSE(SameNameFolded("M\xF3" "dulo.bas", "Modulo.bas")) << "an accent is not dropped";
}

// Windows drops the dots and blanks that end a path's last name: a project that writes them names
// the file without them, in any case; a file whose name on disk has them is still the one written.
TEST_F(PathLookupTest, DotsAndBlanksEndingTheLastNameAreDroppedAsWindowsDropsThem) {
  const struct {
    const char* onDisk;
    const char* written;
  } cases[] = {
      {"modDot.bas", "modDot.bas."},
      {"modBlank.bas", "MODBLANK.BAS. ."},
      {"sub/modIn.bas", "sub\\modIn.bas.."},
      {"keep.bas.", "keep.bas."},
  };
  fs::create_directories(root / "sub");
  Put(root / "keep.bas");
  for (const auto& c : cases) {
    Put(root / c.onDisk);
    EXPECT_EQ(HostPath(c.written, root), root / c.onDisk) << c.written;
  }
}

// A name of the code page can read as UTF-8 too: ﾃｽﾄ表 (C3 BD C4 95 5C in 932) as "ýĕ\", ﾃ表 (C3 95
// 5C) as "Õ\"; its "\" is the second byte of 表, no folder step, whether the disk spells the name in
// UTF-8 or as the code page's bytes. A host name that VB text keeps as UTF-8 (テ, E3 83 86) before a
// "\" that does separate is still followed, though the code page would read 86 5C as a character.
TEST_F(PathLookupTest, ACodePageNameWhoseBytesReadAsUtf8IsOneName) {
  SetCodePage(932);
  const struct {
    const char* onDisk;
    const char* written;
  } cases[] = {
      {"\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84\xE8\xA1\xA8.bas", "\xC3\xBD\xC4\x95\x5C.bas"},
      {"\xC3\xBD\xC4\x95\x5C.bas", "\xC3\xBD\xC4\x95\x5C.bas"},
      {"\xEF\xBE\x83\xE8\xA1\xA8/x.bas", "\xC3\x95\x5C\\x.bas"},
      {"\xE3\x83\x86/y.bas", "\xE3\x83\x86\\y.bas"},
      // Both in one path: each part is cut as the disk finds it, not the whole path one way.
      {"\xE3\x83\x86/\xEF\xBE\x83\xE8\xA1\xA8.bas", "\xE3\x83\x86\\\xC3\x95\x5C.bas"},
  };
  for (const auto& c : cases) {
    const fs::path folder = root / std::to_string(&c - cases);
    Put(folder / c.onDisk);
    EXPECT_EQ(HostPath(c.written, folder), folder / c.onDisk) << c.onDisk;
    EXPECT_EQ(HostPath((folder.string() + "/") + c.written), folder / c.onDisk) << c.onDisk;
  }
  // Twenty such pairs deep, each part cut two ways: found, without trying every way to cut them.
  std::string onDisk, written;
  for (int i = 0; i < 20; ++i) {
    onDisk += "\xE3\x83\x86/\xEF\xBE\x83\xE8\xA1\xA8/";
    written += "\xE3\x83\x86\\\xC3\x95\x5C\\";
  }
  Put(root / "deep" / (onDisk + "z.bas"));
  EXPECT_EQ(HostPath(written + "z.bas", root / "deep"), root / "deep" / (onDisk + "z.bas"));
  SetCodePage(0);
}

// A name no file has yet, made from text that is not UTF-8 (統計.txt in 932, 93 9D 8C 76): the disk
// gets its UTF-8 spelling, as every other program names its files, in every locale.
TEST_F(PathLookupTest, ANewNameOfTheCodePageIsMadeInItsUtf8Spelling) {
  SetCodePage(932);
  EXPECT_EQ(HostPath("\x93\x9D\x8C\x76.txt", root), root / "\xE7\xB5\xB1\xE8\xA8\x88.txt");
  SetCodePage(0);
}

// Two names meet only through their own readings: a UTF-8 name as UTF-8, any other as the code
// page. Read as the code page, the bytes inside a UTF-8 character would fold (0x8A/0x9A, 0x8C/0x9C,
// 0x8E/0x9E are Š/š, Œ/œ, Ž/ž there) and make two different letters one: each pair that must
// differ is two files on disk, and each name finds its own, or none.
TEST_F(PathLookupTest, DifferentNamesNeverMeetThroughTheBytesOfACharacter) {
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.bas", "\xE3\x83\x9E\xE3\x83\xBC\xE3\x83\x88.bas", false},  // ノート / マート
      {"\xC4\x9Eur.bas", "\xC4\x8Eur.bas", false},                    // Ğur / Ďur
      {"\xD0\x9C\xD0\xBE\xD0\xB4.bas", "\xD0\x8C\xD0\xBE\xD0\xB4.bas", false},  // Мод / Ќод
      {"\xCE\x9A.bas", "\xCE\x8A.bas", false},                        // Κ / Ί
      {"\xE8\xAA\x9E.bas", "\xE8\xAA\x8E.bas", false},              // 語 / 誎
      {"\xC4\x9Eur.bas", "\xE4\x9Eur.bas", false},                    // Ğur / the code page's "äžur"
      {"Caf\xE9.bas", "CAF\xC3\x89.BAS", true},                        // the code page / UTF-8 capitals
      {"\x9A" "ablona.bas", "\xC5\xA0" "ABLONA.BAS", true},                  // š of the code page / Š in UTF-8
      {"\xC5\xA1" "ablona.bas", "\xC5\xA0" "ABLONA.BAS", true},             // š / Š, both UTF-8
      {"\xC4\x9Eur.bas", "\xC4\x9EUR.BAS", true},                     // the letters around it fold
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameNameFolded(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameNameFolded(c.b, c.a), c.same) << c.b << " / " << c.a;
    if (c.same) continue;
    const fs::path folder = root / std::to_string(&c - cases);
    Put(folder / c.b);
    EXPECT_EQ(HostPath(c.a, folder), folder / c.a) << c.a << " is not " << c.b;
    Put(folder / c.a);
    EXPECT_EQ(HostPath(c.b, folder), folder / c.b);
    EXPECT_FALSE(SameFileName((folder / c.a).string(), (folder / c.b).string())) << c.a;
  }
}

// A folder is listed once to find names in another spelling, however often the session writes
// into it afterwards (each save writes a temporary file and renames it) and however many names it
// then looks for there: what changes the folder is taken into the listing as it is reported.
// Another program's new entry in another case is found all the same.
TEST_F(PathLookupTest, AFolderIsListedOnceWhileTheSessionWritesInIt) {
  for (int i = 0; i < 200; ++i) Put(root / ("Module" + std::to_string(i) + ".bas"));
  const std::size_t before = FolderListings();
  for (int i = 0; i < 100; ++i) {
    const std::string form = "Form" + std::to_string(i);
    EXPECT_EQ(HostPath(form + ".frx", root), root / (form + ".frx"));        // a form without one
    EXPECT_EQ(HostPath("MODULE" + std::to_string(i) + ".BAS", root), root / ("Module" + std::to_string(i) + ".bas"));
    std::ofstream(root / ("." + form + ".tmp"), std::ios::binary) << "VERSION 5.00";
    fs::rename(root / ("." + form + ".tmp"), root / (form + ".frm"));
  }
  EXPECT_LE(FolderListings() - before, 2u);
  std::ofstream(root / "NEW.FRX", std::ios::binary) << "x";
  EXPECT_EQ(HostPath("New.frx", root), root / "NEW.FRX");
  fs::rename(root / "NEW.FRX", root / "Newer.FRX");
  EXPECT_EQ(HostPath("New.frx", root), root / "New.frx");
  EXPECT_EQ(HostPath("NEWER.frx", root), root / "Newer.FRX");
}

// Projects at different depths of a tree reach one folder of references by different runs of
// steps up (..\..\Lib, ..\..\..\Lib): the folder is listed once, not once for each run.
TEST_F(PathLookupTest, AFolderReachedByAnotherRunOfStepsUpIsListedOnce) {
  Put(root / "Lib" / "Types.tlb");
  fs::create_directories(root / "a" / "b" / "c");
  EXPECT_EQ(HostPath("..\\LIB\\TYPES.TLB", root / "a").lexically_normal(), root / "Lib" / "Types.tlb");
  const std::size_t listed = FolderListings();
  EXPECT_EQ(HostPath("..\\..\\LIB\\TYPES.TLB", root / "a" / "b").lexically_normal(), root / "Lib" / "Types.tlb");
  EXPECT_EQ(HostPath("..\\..\\..\\lib\\types.TLB", root / "a" / "b" / "c").lexically_normal(),
            root / "Lib" / "Types.tlb");
  EXPECT_EQ(FolderListings(), listed);
}

// What another program does to a folder the session keeps a listing of is seen at the next
// lookup, never a stale answer: a name made there (written, hard-linked, moved in from another
// folder) is found in another case at once, a name gone is not, and a folder renamed away,
// replaced, or deleted and made again is listed afresh.
TEST_F(PathLookupTest, AKeptListingFollowsWhatAnotherProgramDoesToTheFolder) {
  const fs::path folder = root / "Work", elsewhere = root / "Elsewhere";
  Put(folder / "Seen.bas");
  Put(elsewhere / "MOVED.BAS");
  auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
  const std::string in = "'" + folder.string() + "'", out = "'" + elsewhere.string() + "'";
  EXPECT_EQ(HostPath("SEEN.BAS", folder), folder / "Seen.bas");  // listed, and kept from here on
  const struct {
    std::string command, lookup;
    fs::path expected;
  } steps[] = {
      {"echo x > " + in + "/WRITTEN.BAS", "written.bas", folder / "WRITTEN.BAS"},
      {"ln " + in + "/WRITTEN.BAS " + in + "/LINKED.BAS", "linked.bas", folder / "LINKED.BAS"},
      {"mv " + out + "/MOVED.BAS " + in + "/", "moved.bas", folder / "MOVED.BAS"},
      {"rm " + in + "/WRITTEN.BAS", "written.bas", folder / "written.bas"},
      {"mv " + in + "/MOVED.BAS " + out + "/", "moved.bas", folder / "moved.bas"},
      {"mv " + in + " " + in + ".old && mkdir " + in + " && echo x > " + in + "/OTHER.BAS", "seen.bas",
       folder / "seen.bas"},
      {"true", "other.bas", folder / "OTHER.BAS"},
      {"rm -r " + in + " && mkdir " + in + " && echo x > " + in + "/AGAIN.BAS", "other.bas", folder / "other.bas"},
      {"true", "again.bas", folder / "AGAIN.BAS"},
      {"mv " + in + " " + in + ".gone && mv " + in + ".old " + in, "seen.bas", folder / "Seen.bas"},
      {"true", "linked.bas", folder / "LINKED.BAS"},
  };
  for (const auto& step : steps) {
    run(step.command);
    EXPECT_EQ(HostPath(step.lookup, folder), step.expected) << step.command;
  }
}

// Where the system reports no changes (no watch left), a listing is kept only while the folder's
// change time says its entries are the same: another program's entry made the moment after the
// listing, or any time later, is found; one removed is not.
TEST_F(PathLookupTest, WithoutReportsAListingIsKeptOnlyWhileTheFolderIsUnchanged) {
  WatchListedFolders(false);
  Put(root / "Seen.bas");
  EXPECT_EQ(HostPath("SEEN.BAS", root), root / "Seen.bas");
  ASSERT_EQ(std::system(("echo x > '" + (root / "NEW.BAS").string() + "'").c_str()), 0);
  EXPECT_EQ(HostPath("new.bas", root), root / "NEW.BAS");
  ::usleep(300000);  // settled: the listing is kept from here on
  EXPECT_EQ(HostPath("SEEN.BAS", root), root / "Seen.bas");
  const std::size_t kept = FolderListings();
  EXPECT_EQ(HostPath("seen.BAS", root), root / "Seen.bas");
  EXPECT_EQ(FolderListings(), kept);
  ASSERT_EQ(std::system(("mv '" + (root / "NEW.BAS").string() + "' '" + (root / "LATER.BAS").string() + "'").c_str()), 0);
  EXPECT_EQ(HostPath("new.bas", root), root / "new.bas");
  EXPECT_EQ(HostPath("later.bas", root), root / "LATER.BAS");
  WatchListedFolders(true);
}

// Two links to one folder in every level of a tree would double a walk at each level: a folder
// that led nowhere is not walked from again, so a long missing path is answered at once.
TEST_F(PathLookupTest, LinksToOneFolderDoNotMultiplyTheWalk) {
  fs::create_directory_symlink(".", root / "m");
  fs::create_directory_symlink(".", root / "M");
  std::string written;
  for (int i = 0; i < 40; ++i) written += "m\\";
  EXPECT_EQ(HostPath(written + "missing.bas", root).filename(), "missing.bas");
}

// Steps up below a drive's root go by the path's text, however many a hostile project line
// holds: the lookup answers, rather than running out of stack.
TEST_F(PathLookupTest, StepsUpAtADriveAreTakenByTheText) {
  Put(root / "f");
  SetDriveRoot('Q', root);
  std::string written = "Q:\\";
  for (int i = 0; i < 200000; ++i) written += "f\\..\\";
  EXPECT_EQ(HostPath(written + "..\\F\\..\\x.bas"), root / "x.bas");
  SetDriveRoot('Q', {});
}

// When the system lost reports (more changes than its queue holds), nothing kept is trusted: a
// name another program made after the reports overflowed is found at the next lookup.
TEST_F(PathLookupTest, ALookupAfterLostReportsListsTheFolderAfresh) {
  Put(root / "Seen.bas");
  EXPECT_EQ(HostPath("SEEN.BAS", root), root / "Seen.bas");  // listed and watched
  long queued = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  // Each rename is reported twice (moved from, moved to); none is taken until the next lookup.
  for (long i = 0; i <= queued / 2 + 8; ++i)
    fs::rename(root / (i % 2 ? "b.tmp" : "Seen.bas"), root / (i % 2 ? "Seen.bas" : "b.tmp"));
  if (fs::exists(root / "b.tmp")) fs::rename(root / "b.tmp", root / "Seen.bas");
  Put(root / "LATE.BAS");
  EXPECT_EQ(HostPath("late.bas", root), root / "LATE.BAS");
  EXPECT_EQ(HostPath("seen.BAS", root), root / "Seen.bas");
}

// Two paths not on disk, nor their folders, fold a step at a time: a folder named in UTF-8 with a
// file named in the code page is the folder named in the code page with the file in UTF-8, while
// two different names never meet.
TEST_F(PathLookupTest, PathsNotYetOnDiskFoldAStepAtATime) {
  SetCodePage(932);
  const fs::path missing = root / "Missing";
  const std::string noUtf8 = "\xE3\x83\x8E", maUtf8 = "\xE3\x83\x9E", no932 = "\x83\x6D", ma932 = "\x83\x7D";
  const struct {
    fs::path a, b;
    bool same;
  } cases[] = {
      {missing / noUtf8 / (ma932 + ".bas"), missing / no932 / (maUtf8 + ".BAS"), true},
      {missing / no932 / (ma932 + ".bas"), missing / noUtf8 / (maUtf8 + ".bas"), true},
      {missing / noUtf8 / (maUtf8 + ".bas"), missing / noUtf8 / (noUtf8 + ".bas"), false},
      {missing / no932 / (ma932 + ".bas"), missing / no932 / (no932 + ".bas"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFileName(c.a.string(), c.b.string()), c.same) << c.a << " / " << c.b;
  SetCodePage(0);
}

TEST_F(PathLookupTest, SameFileNameComparesWhatTheNamesLeadTo) {
  Put(root / "App" / "FORM1.FRM");
  Put(root / "App" / "Other.frm");
  fs::create_hard_link(root / "App" / "Other.frm", root / "App" / "Second.frm");
  fs::create_directories(root / "Shop");
  fs::create_directories(root / "shop");
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {(root / "App" / "Form1.frm").string(), (root / "App" / "FORM1.FRM").string(), true},
      {(root / "APP" / "form1.frm").string(), (root / "App/./FORM1.FRM").string(), true},
      {(root / "App" / "Second.frm").string(), (root / "App" / "other.FRM").string(), true},
      {(root / "App" / "Form1.frm").string(), (root / "App" / "Other.frm").string(), false},
      {(root / "App" / "New.bas").string(), (root / "app" / "NEW.BAS").string(), true},
      {(root / "App" / "New.bas").string(), (root / "App" / "Form1.frm").string(), false},
      {(root / "Shop" / "New.bas").string(), (root / "shop" / "NEW.BAS").string(), false},
      {(root / "Shop" / "New.bas").string(), (root / "Shop/./NEW.BAS").string(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// Many names asked which one is a given file answer as SameFileName asked of each in turn does,
// also after a file was written anew under its name (a new inode) since the names were read.
TEST_F(PathLookupTest, AnIndexOfNamesFindsTheFirstThatIsTheFile) {
  Put(root / "App" / "FORM1.FRM");
  Put(root / "App" / "Other.frm");
  fs::create_hard_link(root / "App" / "Other.frm", root / "App" / "Second.frm");
  fs::create_symlink("FORM1.FRM", root / "App" / "Shortcut.frm");
  Put(root / "Lib" / "Module1.bas");
  Put(root / "Src" / "Module1.bas");
  fs::create_directories(root / "Shop");
  fs::create_directories(root / "shop");
  const std::string at = root.string();
  const std::vector<std::string> names{
      at + "/App/Form1.frm", at + "/App/Second.frm", at + "/App/New.bas",  at + "/Lib/Module1.bas",
      at + "/Src/Module1.bas", at + "/APP/form1.frm", at + "/Shop/New.bas", at + "/Gone/Sub/x.bas",
  };
  const FileNameIndex index(names);
  const struct {
    std::string name;
    std::optional<std::size_t> found;
  } cases[] = {
      {at + "/App/FORM1.FRM", 0},             // another case
      {at + "/App/Shortcut.frm", 0},          // a link to it
      {at + "/App/other.FRM", 1},             // a hard link
      {at + "/App/./Second.frm", 1},          // another spelling
      {at + "/app/NEW.BAS", 2},               // a file to be made, in its folder
      {at + "/Src/MODULE1.BAS", 4},           // one name in two folders
      {at + "/Lib/module1.bas", 3},
      {at + "/shop/NEW.BAS", std::nullopt},   // the folder beside it in another case
      {at + "/Gone/SUB/X.BAS", 7},            // a folder that is not there
      {at + "/App/Missing.frm", std::nullopt},
  };
  auto eachInTurn = [&](const std::string& name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameFileName(names[i], name)) return i;
    return std::nullopt;
  };
  auto expectAll = [&](const char* when) {
    for (const auto& c : cases) {
      ASSERT_EQ(eachInTurn(c.name), c.found) << c.name << " " << when;
      EXPECT_EQ(index.Find(c.name), c.found) << c.name << " " << when;
    }
  };
  expectAll("as read");
  // Written anew, as a Get or a save writes a file: the names now lead to a new inode.
  for (const char* file : {"FORM1.FRM", "Other.frm"}) {
    std::ofstream(root / "App" / "new.tmp", std::ios::binary) << "y";
    fs::rename(root / "App" / "new.tmp", root / "App" / file);
  }
  EXPECT_EQ(index.Find(at + "/App/form1.frm"), 0u);
  EXPECT_EQ(index.Find(at + "/App/Shortcut.frm"), 0u);
  EXPECT_EQ(index.Find(at + "/App/Other.frm"), eachInTurn(at + "/App/Other.frm"));  // no longer Second.frm
  EXPECT_EQ(index.Find(at + "/App/Second.frm"), 1u);
}

// Control characters in a name are shown, never sent to the terminal: a name could otherwise clear
// the screen, retitle the window or set the clipboard.
TEST(ShownText, ControlCharactersAreShownAsLsShowsThem) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"a\x1B[2J\x1B]0;PWNED\x07" "b.bas", "a\\033[2J\\033]0;PWNED\\ab.bas"},
      {"..\\Forms\\frm\tMain\r\n.frm", "..\\Forms\\frm\\tMain\\r\\n.frm"},
      {std::string("x\0y\x7F", 4), "x\\000y\\177"},
      // A byte the code page has no character for: a C1 control once the console prints it as
      // UTF-8, and one of the 8-bit character sets where the bytes go as they are.
      {"Caf\xE9 \x9D" "b", "Caf\xE9 \\235b"},
  };
  for (const auto& c : cases)
    for (const Terminal terminal : {Terminal::CodePageAsUtf8, Terminal::Utf8, Terminal::EightBit})
      if (c.text.find('\xE9') == std::string::npos || terminal != Terminal::Utf8) {
        EXPECT_EQ(ShownText(c.text, terminal), c.shown);
      }
  // High bytes as each terminal takes them: the code page printed as UTF-8 (its two characters
  // for a UTF-8 one), the bytes to a UTF-8 terminal (where a byte that is no UTF-8, or a C1
  // control spelled in UTF-8, is shown as bytes), and to an 8-bit one (where a UTF-8 character
  // holding a C1 byte is shown as its bytes).
  const struct {
    std::string text;
    Terminal terminal;
    std::string shown;
  } high[] = {
      {"M\xC3\xB3" "dulo \xC3\x93", Terminal::CodePageAsUtf8, "M\xC3\xB3" "dulo \xC3\x93"},
      {"M\xC3\xB3" "dulo \xC3\x93", Terminal::Utf8, "M\xC3\xB3" "dulo \xC3\x93"},
      {"M\xC3\xB3" "dulo \xC3\x93", Terminal::EightBit, "M\xC3\xB3" "dulo \\303\\223"},
      {"Caf\xE9 \xC2\x9B" "b", Terminal::Utf8, "Caf\\351 \\302\\233b"},
      {"Caf\xE9 \xC2\x9B" "b", Terminal::CodePageAsUtf8, "Caf\xE9 \xC2\x9B" "b"},
  };
  for (const auto& c : high) EXPECT_EQ(ShownText(c.text, c.terminal), c.shown) << c.text;
  EXPECT_EQ(ShownPath(fs::path("/tmp/a\x1B" "b")), "/tmp/a\\033b");
}

// Text printed at a terminal (a message box's lines, a module's) keeps its line ends: a line feed,
// and the carriage return of a CR LF, reach the terminal as they are; any other carriage return
// (alone, or one of two before the line feed) is shown, as every control is.
TEST(ShownText, AtATerminalACrLfEndsTheLineAndAnyOtherCrIsShown) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Line 1\r\nLine 2\r\n", "Line 1\r\nLine 2\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"Line 1\nLine 2", "Line 1\nLine 2"},
      {"a\rb\r", "a\\rb\\r"},
      {"a\r\r\nb", "a\\r\r\nb"},
      {"a\n\rb", "a\n\\rb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownAtTerminal(c.text).bytes, c.shown) << ShownText(c.text);
    EXPECT_EQ(Utf8ShownAtTerminal(c.text).bytes, c.shown) << ShownText(c.text);
  }
}

}  // namespace

// A save names each file it writes by its whole name: the name from the root in the library's normal
// form, worked out by hand where the name reaches its file through "..", "." or doubled separators.
TEST(WholeName, IsTheAbsoluteNameInItsNormalForm) {
  for (const char* name : {"/a/b/c.bas", "/a/./b/c.bas", "/a/../b/c.bas", "/a//b/c.bas", "/../a.bas", "/a/b/../../c.bas",
                           "/a/b/../../../c.bas", "//a/b.bas", "/a/b/.", "/a/b/..", "/a/b/", "rel/x.bas", "../x.bas",
                           "/a/.hidden/..x/c.bas", "/a/.../c.bas", "/a/b/c", "/", "/.", "/..", "/a/./../b/./c.frx",
                           "/a/b/c/../../../../../d/e.bas", "/a b/../a b/ c. /x. .y"}) {
    std::error_code ec;
    EXPECT_EQ(vb::WholeName(name, ec), std::filesystem::absolute(name).lexically_normal().native()) << name;
    EXPECT_FALSE(ec) << name;
  }
}
