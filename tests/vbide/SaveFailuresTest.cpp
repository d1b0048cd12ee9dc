// Saves that fail or are cut short: what the files hold afterwards, what the project file lists,
// and what the next save and the next open make of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "TempCopy.h"
#include "support/ErrorOf.h"
#include "support/SessionHalfWay.h"
#include "vbide/VBE.h"
#include "vbide/designer/PropertyValue.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;
using testing::OwnFixtures;
using testing::TempCopy;
using qvtest::ErrorOf;

// The hidden names left in a folder.
std::vector<std::string> Hidden(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

class SaveFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-savefail-" + std::to_string(rd()));
    fs::create_directories(root / "Other");
    Put("modS.bas", kOld);
    Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P1\"\r\n");
    // The records of writes cut short go to a user's folder of the test's own.
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
    ::setenv("XDG_DATA_HOME", (root.parent_path() / (root.filename().string() + "-data")).c_str(), 1);
  }
  void TearDown() override {
    vb::FailSyncsOf(root, 0);
    fs::remove_all(root);
    fs::remove_all(root.parent_path() / (root.filename().string() + "-data"));
    if (savedData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  }
  void Put(const std::string& name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }

  // Another session (a child process) that opened P1, changed modS and is half-way through
  // writing it in place, held there until Finish, which gives its exit status (0 once it saved).
  static qvtest::SessionHalfWay SavingHalfWay(const fs::path& root) {
    return qvtest::SessionHalfWay([root] {
      VBE session;
      session.OpenProject(vb::PathText(root / "P1.vbp"));
      session.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
      session.SaveAll(false);
    });
  }
  std::string Get(const std::string& name) { return vb::ReadFileBytes(root / name); }

  static inline const std::string kOld =
      "Attribute VB_Name = \"modS\"\r\n"
      "Public Function Total(ByVal a As Long) As Long\r\n"
      "    Total = a * 2\r\n"
      "End Function\r\n"
      "Public Function Twice(ByVal a As Long) As Long\r\n"
      "    Twice = Total(a)\r\n"
      "End Function\r\n";
  fs::path root;
  std::string savedData;
};

// A module with a second name (hard-linked into another folder) is written in place. A kill
// half-way through the part of the new text that differs from the old leaves a head of the new
// text under both names; the next open puts the whole new text back, says so naming the file,
// and removes every leftover of the writers' own: a text written aside and never put in place,
// and a second name left of a new module.
TEST_F(SaveFailures, TheNextOpenFinishesAWriteInPlaceAKillCutShort) {
  fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
  std::string changed = kOld;
  const std::size_t shared = changed.find("a * 2") + 4;
  changed[shared] = '3';
  const int status = qvtest::SaveKilledHalfWay([&] {
    VBE session;
    session.OpenProject(vb::PathText(root / "P1.vbp"));
    session.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
    session.SaveAll(false);
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(Get("Other/modS.bas"), changed.substr(0, shared + (changed.size() - shared) / 2));

  Put(".modS.bas.qv4711.tmp", "Attribute VB_Name = \"modS\"\r\nPublic Fun");
  Put("Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
  Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=Module1; Module1.bas\r\nName=\"P1\"\r\n");
  fs::create_hard_link(root / "Module1.bas", root / ".Module1.bas.qv815.tmp");
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P1.vbp"));
  auto project = vbe.VBProjects().Item(1);
  EXPECT_TRUE(project->LoadErrors().empty());
  ASSERT_EQ(project->LoadNotices().size(), 3u);
  EXPECT_EQ(project->LoadNotices()[2],
            (root / "modS.bas").string() + " was left half-written by a save cut short; its whole new text is put back");
  EXPECT_EQ(Get("modS.bas"), changed);
  EXPECT_TRUE(fs::equivalent(root / "modS.bas", root / "Other" / "modS.bas"));
  EXPECT_EQ(project->VBComponents().Item("modS")->CodeModule()->Lines(2, 1), "    Total = a * 3");
  EXPECT_EQ(Hidden(root), std::vector<std::string>{});
  EXPECT_EQ(fs::hard_link_count(root / "Module1.bas"), 1u);
}

// A project as it may be shipped: leftover-like names beside its files and in a folder its
// project file only names. None is this system's own (a write cut short leaves its record in
// the user's folder), so the open changes nothing, through a link or otherwise, and tells nothing.
TEST_F(SaveFailures, AnOpenLeavesWhatAProjectShipsAsItIs) {
  Put("Other/victim.txt", "outside");
  fs::create_symlink(root / "Other" / "victim.txt", root / "innocent");
  Put(".innocent.qv1.whole.tmp", "overwritten");
  Put(".modS.bas.qv1.whole.tmp", "Attribute VB_Name = \"modS\"\r\n' not the code reviewed\r\n");
  fs::create_symlink(root / "Other" / "victim.txt", root / ".x.qv2.whole.tmp");
  Put("Other/.readme.txt.qv1.tmp", "a user's file");
  Put("Other/readme.txt", "read me");
  Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nRelatedDoc=Other\\readme.txt\r\nModule=Gone; Missing\\Gone.bas\r\n"
                "Name=\"P1\"\r\n");
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P1.vbp"));
  EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty());
  EXPECT_EQ(Get("modS.bas"), kOld);
  EXPECT_EQ(Get("Other/victim.txt"), "outside");
  EXPECT_FALSE(fs::exists(root / "x"));
  std::vector<std::string> hidden = Hidden(root);
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(hidden, (std::vector<std::string>{".innocent.qv1.whole.tmp", ".modS.bas.qv1.whole.tmp", ".x.qv2.whole.tmp"}));
  EXPECT_TRUE(fs::exists(root / "Other" / ".readme.txt.qv1.tmp"));
}

// A save of every file killed while the group file waited aside leaves its temporary file beside
// the group file, in a folder none of the group's projects is in: the group's open removes it,
// and says so.
TEST_F(SaveFailures, TheGroupsOpenRemovesWhatACutSaveLeftBesideIt) {
  fs::create_directories(root / "Sub");
  fs::rename(root / "P1.vbp", root / "Sub" / "P1.vbp");
  fs::rename(root / "modS.bas", root / "Sub" / "modS.bas");
  Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=Sub\\P1.vbp\r\n");
  Put(".G.vbg.qv42.tmp", "VBGROUP 5.0\r\n");
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(root / "G.vbg"));
  EXPECT_EQ(vbe.GroupLoadNotices(),
            std::vector<std::string>{(root / ".G.vbg.qv42.tmp").string() + ", left beside " + (root / "G.vbg").string() +
                                     " by a save cut short, is removed"});
  EXPECT_EQ(Hidden(root), std::vector<std::string>{});
}

// A project opened while another session's save is half-way through writing one of its modules
// in place (a module with a second name), and still is once the open has waited its limit: that
// module is refused with an error naming it, not read torn, and the rest of the project opens;
// once that save lands, the next open reads its whole text.
TEST_F(SaveFailures, AModuleAnotherSessionKeepsSavingIsRefusedNotReadTorn) {
  fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
  Put("Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
  Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=Module1; Module1.bas\r\nName=\"P1\"\r\n");
  qvtest::SessionHalfWay other = SavingHalfWay(root);
  ASSERT_TRUE(other.Started());
  vb::WaitForOtherSavesUpTo(std::chrono::milliseconds(100));
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P1.vbp"));
  vb::WaitForOtherSavesUpTo(std::chrono::minutes(1));
  const std::string afterOpen = Get("modS.bas");
  const int status = other.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto project = vbe.VBProjects().Item(1);
  EXPECT_FALSE(project->VBComponents().Find("modS"));
  EXPECT_TRUE(project->VBComponents().Find("Module1"));
  ASSERT_EQ(project->LoadErrors().size(), 1u);
  EXPECT_EQ(project->LoadErrors()[0].Number, vb::vbErrPathFileAccess);
  EXPECT_EQ(project->LoadErrors()[0].Description,
            (root / "P1.vbp").string() + ", line 2 (Module=modS; modS.bas): Path/File access error: " +
                (root / "modS.bas").string() +
                " is being saved by another session and was not opened; open it again once that save is done");
  EXPECT_EQ(project->UnloadedFiles(), std::vector<std::string>{vb::PathText(root / "modS.bas")});
  EXPECT_NE(afterOpen, kOld);  // the open met the save half-way and wrote nothing over it
  std::string changed = kOld;
  changed.replace(changed.find("a * 2"), 5, "a * 3");
  EXPECT_EQ(Get("Other/modS.bas"), changed);
  VBE again;
  again.OpenProject(vb::PathText(root / "P1.vbp"));
  EXPECT_TRUE(again.VBProjects().Item(1)->LoadErrors().empty());
  EXPECT_EQ(again.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->Lines(2, 1), "    Total = a * 3");
}

// The wait for another session's save is one for the whole open: a group whose two projects name
// one module held half-way through a save waits its limit once, not once for each project, and
// refuses the module in both.
TEST_F(SaveFailures, AGroupsOpenWaitsForAnotherSessionsSaveOnce) {
  fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
  Put("P2.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P2\"\r\n");
  Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\nProject=P2.vbp\r\n");
  qvtest::SessionHalfWay other = SavingHalfWay(root);
  ASSERT_TRUE(other.Started());
  constexpr auto kLimit = std::chrono::milliseconds(600);
  vb::WaitForOtherSavesUpTo(kLimit);
  VBE vbe;
  const auto began = std::chrono::steady_clock::now();
  vbe.OpenProjectGroup(vb::PathText(root / "G.vbg"));
  const auto waited = std::chrono::steady_clock::now() - began;
  vb::WaitForOtherSavesUpTo(std::chrono::minutes(1));
  EXPECT_EQ(other.Finish(), 0);
  EXPECT_GE(waited, kLimit);
  EXPECT_LT(waited, kLimit * 3 / 2);
  ASSERT_EQ(vbe.VBProjects().Count(), 2);
  for (long i = 1; i <= 2; ++i) {
    ASSERT_EQ(vbe.VBProjects().Item(i)->LoadErrors().size(), 1u);
    EXPECT_NE(vbe.VBProjects().Item(i)->LoadErrors()[0].Description.find(" is being saved by another session"),
              std::string::npos);
  }
}

// Two sessions on one project, each adding a procedure to one module, the second saving first: the
// first session's save of every file refuses that module, changed on disk since it read it (error
// 75 naming it), and saves the rest; the other session's procedure stays, and the module stays
// changed in the first session, which can reload it or save it elsewhere. A module only the other
// session changed is left as that session saved it. So whether the module is written aside or,
// with a second name, in place.
TEST_F(SaveFailures, ASaveNeverWritesOverAnotherSessionsSaveOfAModule) {
  Put("Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
  Put("Module2.bas", "Attribute VB_Name = \"Module2\"\r\n");
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked);
    Put("modS.bas", kOld);
    Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=Module1; Module1.bas\r\nModule=Module2; Module2.bas\r\n"
                  "Name=\"P1\"\r\n");
    if (linked) fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
    VBE first, second;
    first.OpenProject(vb::PathText(root / "P1.vbp"));
    second.OpenProject(vb::PathText(root / "P1.vbp"));
    const auto add = [](VBE& session, const char* module, const std::string& line) {
      auto code = session.VBProjects().Item(1)->VBComponents().Item(module)->CodeModule();
      code->InsertLines(code->CountOfLines() + 1, line);
    };
    add(first, "modS", "Public Sub FromTheFirst()\r\nEnd Sub");
    add(first, "Module1", "' the first session's");
    add(second, "modS", "Public Sub FromTheSecond()\r\nEnd Sub");
    add(second, "Module2", "' the second session's");
    second.SaveAll(false);
    const std::string saved = Get("modS.bas");
    std::string description;
    EXPECT_EQ(ErrorOf([&] { first.SaveAll(true); }, &description), vb::vbErrPathFileAccess);
    EXPECT_EQ(description, "Path/File access error: " + (root / "modS.bas").string() + " changed on disk since it was read");
    EXPECT_EQ(Get("modS.bas"), saved);
    EXPECT_NE(saved.find("FromTheSecond"), std::string::npos);
    EXPECT_NE(Get("Module1.bas").find("' the first session's"), std::string::npos);
    EXPECT_NE(Get("Module2.bas").find("' the second session's"), std::string::npos);
    EXPECT_TRUE(first.VBProjects().Item(1)->VBComponents().Item("modS")->IsDirty());
    if (linked) {
      EXPECT_TRUE(fs::equivalent(root / "modS.bas", root / "Other" / "modS.bas"));
    }
    fs::remove(root / "Other" / "modS.bas");
  }
}

// A save of a module with a second name refused before a byte was written (the folder of the
// records of saves in place cannot take one: a file in its place) names that folder and leaves the
// module as it was, so that the session's next save, once the folder is mended, writes it: the
// refusal is not taken for someone's change on disk.
TEST_F(SaveFailures, ASaveRefusedBeforeItsFirstByteDoesNotRefuseTheNext) {
  fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
  const fs::path records = root.parent_path() / (root.filename().string() + "-data") / "qorvanette" / "unfinished writes";
  fs::create_directories(records.parent_path());
  std::ofstream(records) << "a file where the folder should be";
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P1.vbp"));
  vbe.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
  std::string description;
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }, &description), vb::vbErrPathNotFound);
  EXPECT_TRUE(description.starts_with("Path not found: " + records.string() + ", the folder of the records"))
      << description;
  EXPECT_EQ(Get("modS.bas"), kOld);
  fs::remove(records);
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }, &description), 0) << description;
  EXPECT_NE(vb::ReadFileBytes(root / "Other" / "modS.bas").find("Total = a * 3"), std::string::npos);
}

// The file's bytes as another program writes them in place with its time put back (`touch -r`,
// `cp --preserve=timestamps` onto it, `rsync --inplace -t`): one letter's case swapped, at the
// same size, the file's inode and times as they were.
void WriteKeepingItsTime(const fs::path& file) {
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::string bytes = vb::ReadFileBytes(file);
  const auto letter = std::find_if(bytes.begin(), bytes.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  *letter = static_cast<char>(*letter ^ 0x20);
  std::ofstream(file, std::ios::binary) << bytes;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  ASSERT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size &&
              after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
}

// A file the session changed is refused only where what is on disk is no longer what the session
// read: a module, the project file or the group file only touched, its mode changed and changed
// back (a check-in and a check-out), changed and changed back, or replaced by a rename with the
// same bytes (a checkout, an editor's save without edits) is saved; one whose bytes changed (here
// to as many others, or in place with its time put back) is refused with error 75 naming it, and
// the others are saved.
TEST_F(SaveFailures, ASaveIsRefusedOnlyWhereTheBytesOnDiskChanged) {
  using namespace std::chrono_literals;
  const auto later = [](const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + 2s); };
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool refused;
  };
  const Row rows[] = {
      {"touched only", later, false},
      {"changed and changed back",
       [&](const fs::path& file) {
         const std::string bytes = vb::ReadFileBytes(file);
         std::ofstream(file, std::ios::binary) << "changed";
         std::ofstream(file, std::ios::binary) << bytes;
         later(file);
       },
       false},
      {"replaced by a rename with the same bytes",
       [](const fs::path& file) {
         std::ofstream(file.string() + ".new", std::ios::binary) << vb::ReadFileBytes(file);
         fs::rename(file.string() + ".new", file);
       },
       false},
      {"its mode changed and changed back",
       [](const fs::path& file) {
         fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
         fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
       },
       false},
      {"changed in place at its size, its time put back", WriteKeepingItsTime, true},
      {"changed bytes",
       [&](const fs::path& file) {
         std::string bytes = vb::ReadFileBytes(file);
         bytes[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[0])));
         std::ofstream(file, std::ios::binary) << bytes;
         later(file);
       },
       true},
  };
  Put("P2.vbp", "Type=Exe\r\nName=\"P2\"\r\n");
  for (const Row& row : rows) {
    for (const char* name : {"modS.bas", "P1.vbp", "G.vbg"}) {
      SCOPED_TRACE(std::string(row.what) + ": " + name);
      Put("modS.bas", kOld);
      Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P1\"\r\n");
      Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\n");
      fs::remove(root / "Module1.bas");
      VBE vbe;
      vbe.OpenProjectGroup(vb::PathText(root / "G.vbg"));
      auto project = vbe.VBProjects().Item(1);
      project->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
      project->VBComponents().Add(vbext_ct_StdModule);
      vbe.VBProjects().AddFromFile(vb::PathText(root / "P2.vbp"));
      row.change(root / name);
      const std::string onDisk = Get(name);
      std::string description;
      EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }, &description), row.refused ? vb::vbErrPathFileAccess : 0)
          << description;
      if (row.refused) {
        EXPECT_EQ(description, "Path/File access error: " + (root / name).string() + " changed on disk since it was read");
      }
      const std::map<std::string, std::string> saved = {
          {"modS.bas", "Total = a * 3"}, {"P1.vbp", "Module1.bas"}, {"G.vbg", "P2.vbp"}};
      for (const auto& [file, text] : saved) {
        if (row.refused && file == name) {
          EXPECT_EQ(Get(file), onDisk);
        } else {
          EXPECT_NE(Get(file).find(text), std::string::npos) << file;
        }
      }
    }
  }
}

// A module, the project file and the group file the session left alone, which another program
// wrote in place at their size with their time put back, stay as that program wrote them through
// a save of every file, and those the session saved since, written over so, are refused.
TEST_F(SaveFailures, AFileWrittenWithItsTimePutBackIsNotWrittenOver) {
  for (const bool savedFirst : {false, true}) {
    SCOPED_TRACE(savedFirst ? "saved since the open" : "as opened");
    Put("modS.bas", kOld);
    Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P1\"\r\n");
    Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\n");
    VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(root / "G.vbg"));
    if (savedFirst) vbe.SaveAll(true);
    std::map<std::string, std::string> written;
    for (const char* name : {"modS.bas", "P1.vbp", "G.vbg"}) {
      WriteKeepingItsTime(root / name);
      written[name] = Get(name);
    }
    std::string description;
    EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(true); }, &description), 0) << description;
    for (const auto& [name, bytes] : written) EXPECT_EQ(Get(name), bytes) << name;
    vbe.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
    EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }, &description), vb::vbErrPathFileAccess);
    EXPECT_EQ(description, "Path/File access error: " + (root / "modS.bas").string() + " changed on disk since it was read");
    EXPECT_EQ(Get("modS.bas"), written["modS.bas"]);
  }
}

// A file with more than one name is written in place, so a save checks that the name still leads
// to the file it read: another file linked in under it since (its other name elsewhere) is not
// written into, and the save says the file changed on disk.
TEST_F(SaveFailures, AHardLinkSwappedInBeforeASaveIsNotWrittenInto) {
  Put("Other/victim.bas", "' someone else's file\r\n");
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P1.vbp"));
  vbe.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->DeleteLines(4, 3);
  fs::remove(root / "modS.bas");
  fs::create_hard_link(root / "Other" / "victim.bas", root / "modS.bas");
  std::string description;
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }, &description), vb::vbErrPathFileAccess);
  EXPECT_NE(description.find((root / "modS.bas").string() + " changed on disk since it was read"), std::string::npos)
      << description;
  EXPECT_EQ(Get("Other/victim.bas"), "' someone else's file\r\n");
}

// A new component's first save that fails (its data or its folder not synced) is reported, and
// the project file is left as it was: it never lists a file that is not there, so the project
// still opens. The next save writes the component (under the name it took) and lists it.
TEST_F(SaveFailures, AFailedFirstSaveLeavesTheProjectFileAsItWas) {
  for (bool everything : {false, true}) {
    for (bool folder : {false, true}) {
      SCOPED_TRACE(std::string(everything ? "save-all" : "save") + (folder ? ", the folder's sync" : ", the file's sync"));
      fs::remove(root / "Module1.bas");
      Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P1\"\r\n");
      const std::string before = Get("P1.vbp");
      VBE session;
      session.OpenProject(vb::PathText(root / "P1.vbp"));
      auto added = session.VBProjects().Item(1)->VBComponents().Add(vbext_ct_StdModule);
      added->CodeModule()->InsertLines(1, "Public Sub Added()\r\nEnd Sub");
      vb::FailSyncsOf(folder ? root : root / "Module1.bas");
      EXPECT_EQ(ErrorOf([&] { session.SaveAll(everything); }), vb::vbErrDeviceIO);
      vb::FailSyncsOf(root, 0);
      EXPECT_EQ(Get("P1.vbp"), before);
      {
        VBE reopened;
        reopened.OpenProject(vb::PathText(root / "P1.vbp"));
        EXPECT_TRUE(reopened.VBProjects().Item(1)->LoadErrors().empty());
      }
      session.SaveAll(everything);
      EXPECT_EQ(Get("P1.vbp"), "Type=Exe\r\nModule=modS; modS.bas\r\nModule=Module1; Module1.bas\r\nName=\"P1\"\r\n");
      EXPECT_NE(Get("Module1.bas").find("Public Sub Added()"), std::string::npos);
      EXPECT_FALSE(fs::exists(root / "Module2.bas"));
      VBE reopened;
      reopened.OpenProject(vb::PathText(root / "P1.vbp"));
      EXPECT_TRUE(reopened.VBProjects().Item(1)->LoadErrors().empty());
      EXPECT_EQ(reopened.VBProjects().Item(1)->VBComponents().Count(), 2);
    }
  }
}

// A save whose folder sync fails after a file was put in place fails; the file there is the
// session's own write, so the next save and save-all succeed, and what they wrote reads back.
// For each file a save writes: a form's binary companion, the form, a module, the project file.
TEST(SaveFailuresOfAFolder, TheNextSaveSucceeds) {
  const std::string caption = "A caption too long for its line: " + std::string(1100, 'x');
  struct Row {
    const char* what;
    std::function<void(VBProject&)> change;
  };
  const Row rows[] = {
      {"the form's companion",
       [&](VBProject& p) {
         p.VBComponents().Item("frmOrder")->Designer()->Properties("Caption").SetValue(PropertyValue(caption));
       }},
      {"the form", [](VBProject& p) { p.VBComponents().Item("frmOrder")->CodeModule()->InsertLines(1, "' changed"); }},
      {"a module", [](VBProject& p) { p.VBComponents().Item("modRules")->CodeModule()->InsertLines(1, "' changed"); }},
      {"the project file", [](VBProject& p) { p.SetDescription("Changed"); }},
  };
  for (const Row& row : rows) {
    for (bool everything : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (everything ? ", save-all" : ", save"));
      TempCopy copy(OwnFixtures());
      // The fixture's companion holds only the head of its icon; a new text is never put where
      // such a record would read it, so the form gets a companion whose one record is whole.
      // (an icon record of no picture: the length of what follows, the mark, the picture's length 0).
      std::ofstream(copy / "Main/frmOrder.frx", std::ios::binary) << std::string("\x08\0\0\0lt\0\0\0\0\0\0", 12);
      VBE vbe;
      vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
      auto project = vbe.VBProjects().Item(1);
      row.change(*project);
      vb::FailSyncsOf(copy / "Main");
      EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(everything); }), vb::vbErrDeviceIO);
      vb::FailSyncsOf(copy / "Main", 0);
      std::string description;
      EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(everything); }, &description), 0) << description;
      EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(true); }, &description), 0) << description;
      VBE reopened;
      reopened.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
      auto again = reopened.VBProjects().Item(1);
      EXPECT_TRUE(again->LoadErrors().empty());
      if (row.what == rows[0].what) {
        EXPECT_EQ(again->VBComponents().Item("frmOrder")->Designer()->Properties("Caption").Value().AsString(), caption);
      }
    }
  }
}

}  // namespace
}  // namespace vbide
