// A module with two names (hard links) whose save a kill cut short, as its folders and names
// change before the next open: that open puts its text back or tells it, whichever project is
// opened first, and a put-back that fails keeps the module from being opened, edited or saved
// torn until it is put right.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "support/SessionHalfWay.h"
#include "support/WriteLimits.h"
#include "vbide/VBE.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/TempFolder.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;

// A folder on another file system than `near`'s, where a move copies the files anew: shared memory,
// or the build tree when the test's own folder is in shared memory (TMPDIR on tmpfs).
fs::path AnotherFileSystemThan(const fs::path& near) {
  struct stat here {};
  if (::stat(near.c_str(), &here) != 0) return {};
  for (const fs::path& away : {fs::path("/dev/shm"), fs::current_path(), fs::path("/var/tmp"), fs::path("/tmp")}) {
    struct stat st {};
    if (::stat(away.c_str(), &st) == 0 && st.st_dev != here.st_dev && ::access(away.c_str(), W_OK) == 0) return away;
  }
  return {};
}

const std::string kOld =
    "Attribute VB_Name = \"modS\"\r\n"
    "Public Function Total(ByVal a As Long) As Long\r\n"
    "    Total = a * 2\r\n"
    "End Function\r\n"
    "Public Function Twice(ByVal a As Long) As Long\r\n"
    "    Twice = Total(a)\r\n"
    "End Function\r\n";
// kOld as the cut save was writing it.
const std::string kChanged = [] {
  std::string text = kOld;
  text.replace(text.find("a * 2"), 5, "a * 3");
  return text;
}();

class TornModules : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    base = vb::TempFolder() / ("qv-torn-" + std::to_string(rd()));
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
  }
  void TearDown() override {
    vb::FailWritesInto(base, 0, 0);
    if (savedData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    fs::remove_all(base);
  }
  static void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const fs::path& path) { return vb::ReadFileBytes(path); }
  static std::string Vbp(const std::string& name, const std::string& module) {
    return "Type=Exe\r\nModule=" + module + "; " + module + ".bas\r\nName=\"" + name + "\"\r\n";
  }
  static fs::path Records() { return fs::path(std::getenv("XDG_DATA_HOME")) / "qorvanette" / "unfinished writes"; }

  // A fresh case: P/P1.vbp with modS.bas, whose second name is P/Lib/modS.bas (project P0), and
  // an unrelated project Q/Q.vbp. `symlinked`: P's modS.bas is a symbolic link to Lib's, whose
  // second name Hidden/modS.bas no session opens.
  void Make(const std::string& name, bool symlinked = false) {
    root = base / name;
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    Put(root / "P" / "Lib" / "modS.bas", kOld);
    if (symlinked) {
      Put(root / "Hidden" / "P1.vbp", Vbp("P1", "modS"));
      fs::create_hard_link(root / "P" / "Lib" / "modS.bas", root / "Hidden" / "modS.bas");
      fs::create_symlink(root / "P" / "Lib" / "modS.bas", root / "P" / "modS.bas");
    } else {
      fs::create_hard_link(root / "P" / "Lib" / "modS.bas", root / "P" / "modS.bas");
    }
    Put(root / "P" / "P1.vbp", Vbp("P1", "modS"));
    Put(root / "P" / "Lib" / "P0.vbp", Vbp("P0", "modS"));
    Put(root / "Q" / "Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
    Put(root / "Q" / "Q.vbp", Vbp("Q", "Module1"));
  }
  // A session that opened P0 and P1 (so knowing both names of modS) killed half-way through its
  // save of modS from P1.
  void CutASaveShort() const {
    bool armed = false;  // the kill waits for the second session's save
    const int status = qvtest::SaveKilledHalfWay(
        [&] {
          {
            VBE first;
            first.OpenProject(vb::PathText(root / "P" / "Lib" / "P0.vbp"));
          }
          armed = true;
          VBE session;
          session.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
          session.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
          session.SaveAll(false);
        },
        [&](const fs::path&) { return armed; });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_NE(Get(root / "P" / "Lib" / "modS.bas"), kOld);
    ASSERT_NE(Get(root / "P" / "Lib" / "modS.bas"), kChanged);
  }
  // Opens the project `vbp`, whose modS.bas the open puts back and says so, then holds it whole.
  static void OpenAndSeeItPutBack(const fs::path& vbp) {
    const fs::path module = vbp.parent_path() / "modS.bas";
    VBE vbe;
    vbe.OpenProject(vb::PathText(vbp));
    auto project = vbe.VBProjects().Item(1);
    EXPECT_TRUE(project->LoadErrors().empty());
    EXPECT_EQ(project->LoadNotices(),
              std::vector<std::string>{module.string() +
                                       " was left half-written by a save cut short; its whole new text is put back"});
    EXPECT_EQ(Get(module), kChanged);
    ASSERT_TRUE(project->VBComponents().Find("modS"));
    EXPECT_EQ(project->VBComponents().Item("modS")->CodeModule()->Lines(2, 1), "    Total = a * 3");
  }
  // What an open says of a file holding what the cut save left, at a name its record never knew.
  static std::string CopyTold(const fs::path& module) {
    return module.string() +
           " holds what a save cut short left of a file of its name, and is kept as it is; the whole text that save "
           "was writing is in " +
           TheRecord().string();
  }
  // The entries of the records' folders and of the indexes beside them.
  static std::size_t RecordsKept() {
    std::size_t n = 0;
    for (const char* folder : {"files", "names", "links", "called"}) {
      std::error_code ec;
      for (auto e = fs::recursive_directory_iterator(Records() / folder, ec); !ec && e != fs::recursive_directory_iterator();
           e.increment(ec))
        ++n;
    }
    return n;
  }
  // The record of the cut save, in its file's folder.
  static fs::path TheRecord() {
    for (const auto& folder : fs::directory_iterator(Records() / "files"))
      for (const auto& record : fs::directory_iterator(folder)) return record.path();
    return {};
  }

  fs::path base, root;
  std::string savedData;
};

// One table over what may become of a torn module's names and folders before its project is
// opened again, opened first or after another project: the open puts the whole text back and says
// so, never opens it torn without a word. The records lie on the module's disk, or on another
// (where no name of the file itself can stand beside them, and the names it was known by decide).
TEST_F(TornModules, ATornModuleIsPutBackWhereverItsNamesWentWhicheverProjectOpensFirst) {
  struct Row {
    const char* name;
    bool symlinked;
    std::function<void(const fs::path& root)> change, undo;  // undo: before the module's own open
    const char* own;                                         // its project afterwards
  };
  const Row rows[] = {
      {"its project's folder moved", false, [](const fs::path& r) { fs::rename(r / "P", r / "P2"); }, nullptr,
       "P2/P1.vbp"},
      {"a new name linked, the old ones removed", false,
       [](const fs::path& r) {
         fs::create_directories(r / "New");
         fs::create_hard_link(r / "P" / "modS.bas", r / "New" / "modS.bas");
         fs::copy_file(r / "P" / "P1.vbp", r / "New" / "P1.vbp");
         fs::remove_all(r / "P");
       },
       nullptr, "New/P1.vbp"},
      {"a name that is a symbolic link, the file's other name never opened", true,
       [](const fs::path& r) { fs::remove(r / "P" / "Lib" / "modS.bas"); }, nullptr, "Hidden/P1.vbp"},
      {"a tar round trip", false,
       [](const fs::path& r) {
         const std::string tar = "tar -C '" + r.string() + "' -cf '" + (r / "p.tar").string() + "' P && rm -rf '" +
                                 (r / "P").string() + "' && tar -C '" + r.string() + "' -xf '" + (r / "p.tar").string() + "'";
         ASSERT_EQ(std::system(tar.c_str()), 0);
       },
       nullptr, "P/P1.vbp"},
      {"its folder away (a removable disk) meanwhile", false,
       [](const fs::path& r) { fs::rename(r / "P", r / "away"); }, [](const fs::path& r) { fs::rename(r / "away", r / "P"); },
       "P/P1.vbp"},
  };
  int n = 0;
  for (const bool otherFirst : {false, true})
    for (const bool anotherDisk : {false, true})
      for (const Row& row : rows) {
        // Only the file's own name beside its records tells where a name no session knew went.
        if (anotherDisk && otherFirst && std::string(row.name).starts_with("a new name")) continue;
        SCOPED_TRACE(std::string(row.name) + (otherFirst ? ", another project opened first" : "") +
                     (anotherDisk ? ", the records on another disk" : ""));
        Make("case" + std::to_string(n++), row.symlinked);
        CutASaveShort();
        if (anotherDisk) fs::remove_all(Records() / "links");
        row.change(root);
        if (otherFirst) {
          VBE other;
          other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
          EXPECT_TRUE(other.VBProjects().Item(1)->LoadNotices().empty());
        }
        if (row.undo) row.undo(root);
        OpenAndSeeItPutBack(root / row.own);
      }
}

// A torn module whose text can't be put back (the disk full, the records' folder not writable) is
// refused, with the reason, at every open until it is put right: never opened torn, so no edit
// reaches it and no save, of the project or of all, writes over it or drops its record. Once the
// put-back can go through, the next open puts it back and says so.
TEST_F(TornModules, ATornModuleWhosePutBackFailsIsHeldUntilItIsPutRight) {
  struct Fault {
    const char* name;
    std::function<void(const fs::path& module, const fs::path& record)> arm, disarm;
    const char* why;
  };
  const Fault faults[] = {
      {"the disk full",
       [](const fs::path& module, const fs::path&) { vb::FailWritesInto(module, 0, 1000, ENOSPC); },
       [](const fs::path& module, const fs::path&) { vb::FailWritesInto(module, 0, 0); }, "Disk full"},
      // A folder in the record's place once it is marked: the records' folder takes no new name.
      {"the records' folder not writable",
       [](const fs::path&, const fs::path& record) { Put(record.string() + "-put/x", "x"); },
       [](const fs::path&, const fs::path& record) { fs::remove_all(record.string() + "-put"); }, ""},
  };
  int n = 0;
  for (const Fault& fault : faults)
    for (const bool edit : {false, true}) {
      SCOPED_TRACE(std::string(fault.name) + (edit ? ", an edit and a save" : ", save-all"));
      Make("case" + std::to_string(n++));
      Put(root / "P" / "Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
      Put(root / "P" / "P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=Module1; Module1.bas\r\nName=\"P1\"\r\n");
      CutASaveShort();
      const fs::path module = root / "P" / "modS.bas", record = TheRecord();
      const std::string torn = Get(module), vbp = Get(root / "P" / "P1.vbp");
      fault.arm(module, record);
      for (int open = 0; open < 2; ++open) {
        VBE vbe;
        vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
        auto project = vbe.VBProjects().Item(1);
        EXPECT_FALSE(project->VBComponents().Find("modS"));
        ASSERT_EQ(project->LoadErrors().size(), 1u) << project->LoadErrors().back().Description;
        const std::string& said = project->LoadErrors()[0].Description;
        EXPECT_NE(said.find(module.string() + " was left half-written by a save cut short and could not be put back"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(fault.why), std::string::npos) << said;
        if (edit) project->VBComponents().Item("Module1")->CodeModule()->InsertLines(2, "' changed");
        vbe.SaveAll(!edit);
        EXPECT_EQ(Get(root / "P" / "P1.vbp"), vbp);
        EXPECT_TRUE(fs::exists(record) || fs::exists(record.string() + "-put"));
      }
      EXPECT_EQ(Get(module), torn);
      fault.disarm(module, record);
      OpenAndSeeItPutBack(root / "P" / "P1.vbp");
      // What stays is kept for copies of the torn module alone, never judged against it again.
      for (const auto& folder : fs::directory_iterator(Records() / "files"))
        for (const auto& kept : fs::directory_iterator(folder))
          EXPECT_TRUE(kept.path().native().ends_with("-done")) << kept.path();
    }
}

// What leads an open to a record by name is a key of the name (a hash): a file at a name the
// record never knew, whose key is the same (a collision, a stray entry), is the user's and never
// written, though it holds a head of the text the cut save was writing (a module without its last
// function, say): it is only told of, as a copy would be. The torn module itself is still put back
// at its own open.
TEST_F(TornModules, AFileAtANameItsRecordNeverKnewIsNeverWrittenOver) {
  Make("collision");
  CutASaveShort();
  const std::string mine = kChanged.substr(0, kChanged.find("Public Function Twice"));
  Put(root / "R" / "modS.bas", mine);
  Put(root / "R" / "R.vbp", Vbp("R", "modS"));
  // The names' key: FNV-1a of the whole name, in hexadecimal.
  const std::string name = (root / "R" / "modS.bas").native();
  unsigned long long hash = 1469598103934665603ULL;
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", hash);
  fs::create_symlink(TheRecord().parent_path(), Records() / "names" / key);
  {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "R" / "R.vbp"));
    EXPECT_EQ(vbe.VBProjects().Item(1)->LoadNotices(), std::vector<std::string>{CopyTold(root / "R" / "modS.bas")});
  }
  EXPECT_EQ(Get(root / "R" / "modS.bas"), mine);
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
}

// The file's own name beside its records never outlives them: where a look for files gone was cut
// short between removing a gone file's folder of records and that name, the file's blocks are
// freed by a later open, of any project, and not kept for ever.
TEST_F(TornModules, AGoneFilesOwnNameLeftByACutLookIsRemovedLater) {
  Make("orphan");
  CutASaveShort();
  const fs::path folder = TheRecord().parent_path(), own = Records() / "links" / folder.filename();
  ASSERT_TRUE(fs::exists(own));
  fs::remove_all(root / "P");
  fs::remove_all(folder);
  ASSERT_EQ(fs::hard_link_count(own), 1u);
  for (int open = 0; open < 2; ++open) {
    VBE other;
    other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(own)));
}

// Where the look for files gone keeps its place stands a named pipe (or a device): an open reads
// and writes past it, never waiting there for a reader that does not come.
TEST_F(TornModules, AnOpenNeverWaitsOnAPipeWhereTheLookKeepsItsPlace) {
  Make("pipe");
  CutASaveShort();
  const fs::path place = Records().parent_path() / "unfinished writes swept";
  fs::remove(place);
  ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    VBE other;
    other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
    ::_exit(other.VBProjects().Count() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Once a copy at the torn module's names holds the whole text (a tar round trip, put back by its
// open) and the module itself is gone, nothing is left to put right: a later open drops the
// record and the module's own name beside it, which would otherwise keep the deleted module on the
// disk for as long as the copy is not saved again.
TEST_F(TornModules, ARecordGoesOnceACopyAtItsNamesIsPutRightAndItsFileIsGone) {
  Make("tar");
  CutASaveShort();
  const std::string tar = "tar -C '" + root.string() + "' -cf '" + (root / "p.tar").string() + "' P && rm -rf '" +
                          (root / "P").string() + "' && tar -C '" + root.string() + "' -xf '" + (root / "p.tar").string() + "'";
  ASSERT_EQ(std::system(tar.c_str()), 0);
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
  for (int open = 0; open < 2; ++open) {
    VBE other;
    other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
  }
  EXPECT_TRUE(fs::is_empty(Records() / "files"));
  EXPECT_TRUE(fs::is_empty(Records() / "links"));
  EXPECT_EQ(Get(root / "P" / "modS.bas"), kChanged);
}

// A torn module put back at its name in a project unpacked or checked out again (another file
// there, the module itself still under another name) settles that name: what the user puts there
// since, a module whose last function was removed in another editor included, or the whole text
// kept, stays at every later open, never put back again nor told.
TEST_F(TornModules, APutBackAtItsNameSettlesThatName) {
  // Each name of P replaced by a new file holding what it held (a tar round trip), or the
  // committed text and then what it held again (git stash and pop).
  const auto tar = [](const fs::path& r) {
    const std::string run = "tar -C '" + r.string() + "' -cf '" + (r / "p.tar").string() + "' P && rm -rf '" +
                            (r / "P").string() + "' && tar -C '" + r.string() + "' -xf '" + (r / "p.tar").string() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0);
  };
  const auto stashAndPop = [](const fs::path& r) {
    for (const fs::path& name : {r / "P" / "modS.bas", r / "P" / "Lib" / "modS.bas"}) {
      const std::string torn = Get(name);
      for (const std::string& text : {kOld, torn}) {
        fs::remove(name);
        Put(name, text);
      }
    }
  };
  const std::string withoutTwice = kChanged.substr(0, kChanged.find("Public Function Twice"));
  int n = 0;
  for (const auto& [how, change] : {std::pair<const char*, std::function<void(const fs::path&)>>{"a tar round trip", tar},
                                    {"git stash and pop", stashAndPop}})
    for (const bool edited : {true, false}) {
      SCOPED_TRACE(std::string(how) + (edited ? ", then its last function removed" : ", the whole text kept"));
      Make("settled" + std::to_string(n++));
      CutASaveShort();
      // The module's file lives on under a name no project opens.
      fs::create_directories(root / "Keep");
      fs::create_hard_link(root / "P" / "Lib" / "modS.bas", root / "Keep" / "modS.bas");
      change(root);
      OpenAndSeeItPutBack(root / "P" / "P1.vbp");
      if (edited) Put(root / "P" / "modS.bas", withoutTwice);
      for (int open = 0; open < 2; ++open) {
        VBE vbe;
        vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
        EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty());
        EXPECT_EQ(Get(root / "P" / "modS.bas"), edited ? withoutTwice : kChanged);
      }
    }
}

// A name the record knows where the open finds another file that holds no cut of the save (the
// committed text checked out again after the crash) settles that name just as a put-back does:
// what the user writes there since stays at every later open, a text that looks like a cut of
// that save (a module whose last function was removed) included, never put back over nor told.
TEST_F(TornModules, ANameFoundWithoutTheCutIsSettled) {
  Make("checked out");
  CutASaveShort();
  fs::remove(root / "P" / "modS.bas");
  Put(root / "P" / "modS.bas", kOld);
  {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
    EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty());
    EXPECT_EQ(Get(root / "P" / "modS.bas"), kOld);
  }
  const std::string withoutTwice = kChanged.substr(0, kChanged.find("Public Function Twice"));
  Put(root / "P" / "modS.bas", withoutTwice);
  for (int open = 0; open < 2; ++open) {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
    EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty());
    EXPECT_EQ(Get(root / "P" / "modS.bas"), withoutTwice);
  }
  // The module's own file, still torn under its other name, is put back at its own open.
  OpenAndSeeItPutBack(root / "P" / "Lib" / "P0.vbp");
}

// A tar round trip keeps the module's two names one file (a hard link in the archive): a put-back
// through either name settles both, so a change the user makes there since stays whichever
// project opens it next.
TEST_F(TornModules, APutBackSettlesEveryNameOfTheFileItWrote) {
  Make("links");
  CutASaveShort();
  fs::create_directories(root / "Keep");
  fs::create_hard_link(root / "P" / "Lib" / "modS.bas", root / "Keep" / "modS.bas");
  const std::string run = "tar -C '" + root.string() + "' -cf '" + (root / "p.tar").string() + "' P && rm -rf '" +
                          (root / "P").string() + "' && tar -C '" + root.string() + "' -xf '" +
                          (root / "p.tar").string() + "'";
  ASSERT_EQ(std::system(run.c_str()), 0);
  ASSERT_TRUE(fs::equivalent(root / "P" / "modS.bas", root / "P" / "Lib" / "modS.bas"));
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
  const std::string withoutTwice = kChanged.substr(0, kChanged.find("Public Function Twice"));
  Put(root / "P" / "modS.bas", withoutTwice);
  for (const fs::path& vbp : {root / "P" / "Lib" / "P0.vbp", root / "P" / "P1.vbp"}) {
    VBE vbe;
    vbe.OpenProject(vb::PathText(vbp));
    EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty()) << vbp;
    EXPECT_EQ(Get(root / "P" / "Lib" / "modS.bas"), withoutTwice) << vbp;
  }
}

// A torn project copied, or moved to another disk, opens with its torn module told of, with where
// its whole text waits; that module is never written (its name is none the record knew). The
// record stays while the copy holds what the cut left, whatever other opens look for records of
// files gone and though its own module is put right, and goes once the copy is put right and the
// original is gone.
TEST_F(TornModules, ATornCopyIsToldAndKeepsItsRecordWhileItHoldsTheCut) {
  struct Row {
    const char* name;
    bool originalStays;
    fs::path (*copy)(const fs::path& root);  // gives the copy's folder
  };
  const Row rows[] = {
      {"copied", true,
       [](const fs::path& r) {
         EXPECT_EQ(std::system(("cp -a '" + (r / "P").string() + "' '" + (r / "Copy").string() + "'").c_str()), 0);
         return r / "Copy";
       }},
      {"copied, the original removed", false,
       [](const fs::path& r) {
         EXPECT_EQ(std::system(("cp -r '" + (r / "P").string() + "' '" + (r / "Copy").string() + "'").c_str()), 0);
         fs::remove_all(r / "P");
         return r / "Copy";
       }},
      {"moved to another file system", false,
       [](const fs::path& r) {
         const fs::path other = AnotherFileSystemThan(r);
         EXPECT_FALSE(other.empty()) << "no file system but " << r << "'s to move it to";
         const fs::path away = other / ("qv-moved-" + r.parent_path().filename().string());
         EXPECT_EQ(std::system(("mv '" + (r / "P").string() + "' '" + away.string() + "'").c_str()), 0);
         return away;
       }},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Make("copy" + std::to_string(n++));
    CutASaveShort();
    const std::string torn = Get(root / "P" / "modS.bas");
    const fs::path copy = row.copy(root), module = copy / "modS.bas";
    const auto openCopy = [&] {
      VBE vbe;
      vbe.OpenProject(vb::PathText(copy / "P1.vbp"));
      EXPECT_EQ(vbe.VBProjects().Item(1)->LoadNotices(), std::vector<std::string>{CopyTold(module)});
      EXPECT_EQ(Get(module), torn);
    };
    openCopy();
    for (int open = 0; open < 2; ++open) {
      VBE other;
      other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
    }
    if (row.originalStays) OpenAndSeeItPutBack(root / "P" / "P1.vbp");
    openCopy();
    Put(module, kChanged);
    // Put right, the original keeps the record only while it is there (for copies not opened yet).
    if (row.originalStays) fs::remove_all(root / "P");
    for (int open = 0; open < 2; ++open) {
      VBE vbe;
      vbe.OpenProject(vb::PathText(copy / "P1.vbp"));
      EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadNotices().empty());
    }
    EXPECT_EQ(RecordsKept(), 0u);
    if (copy.parent_path() != root) fs::remove_all(copy);
  }
}

// A torn project copied whose original is opened (and put right) first: the copy, opened after
// other opens looked for records of files gone, is still told of with where its whole text waits,
// and never written. The record goes once the copy is put right and the original is gone.
TEST_F(TornModules, ATornCopyOpenedAfterItsOriginalIsPutRightIsStillTold) {
  Make("original first");
  CutASaveShort();
  const std::string torn = Get(root / "P" / "modS.bas");
  ASSERT_EQ(std::system(("cp -a '" + (root / "P").string() + "' '" + (root / "Copy").string() + "'").c_str()), 0);
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
  const auto openQ = [&] {
    for (int open = 0; open < 2; ++open) {
      VBE other;
      other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
    }
  };
  openQ();
  for (int open = 0; open < 2; ++open) {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "Copy" / "P1.vbp"));
    EXPECT_EQ(vbe.VBProjects().Item(1)->LoadNotices(), std::vector<std::string>{CopyTold(root / "Copy" / "modS.bas")});
    EXPECT_EQ(Get(root / "Copy" / "modS.bas"), torn);
  }
  Put(root / "Copy" / "modS.bas", kChanged);
  fs::remove_all(root / "P");
  openQ();
  EXPECT_EQ(RecordsKept(), 0u);
}

// A copy of a torn project opened while another session is putting the original back: the copy's
// open waits for that and tells the copy, never opens it torn without a word.
TEST_F(TornModules, ATornCopyOpenedWhileAnotherSessionPutsTheOriginalBackIsTold) {
  Make("at once");
  CutASaveShort();
  const std::string torn = Get(root / "P" / "modS.bas");
  ASSERT_EQ(std::system(("cp -a '" + (root / "P").string() + "' '" + (root / "Copy").string() + "'").c_str()), 0);
  int found[2], goOn[2];
  ASSERT_EQ(::pipe(found), 0);
  ASSERT_EQ(::pipe(goOn), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Stopped holding the record, as its text is about to be put back.
    vb::OnRecordFound([&](const fs::path&) {
      char c = 1;
      if (::write(found[1], &c, 1) != 1 || ::read(goOn[0], &c, 1) != 1) ::_exit(4);
    });
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
    ::_exit(vbe.VBProjects().Item(1)->LoadNotices().size() == 1 ? 0 : 5);
  }
  char c = 0;
  ASSERT_EQ(::read(found[0], &c, 1), 1);
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char go = 1;
    EXPECT_EQ(::write(goOn[1], &go, 1), 1);
  });
  std::vector<std::string> told;
  {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "Copy" / "P1.vbp"));
    letGo.join();
    told = vbe.VBProjects().Item(1)->LoadNotices();
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(told, std::vector<std::string>{CopyTold(root / "Copy" / "modS.bas")});
  EXPECT_EQ(Get(root / "P" / "modS.bas"), kChanged);
  EXPECT_EQ(Get(root / "Copy" / "modS.bas"), torn);
  for (int fd : {found[0], found[1], goOn[0], goOn[1]}) ::close(fd);
}

// Crash after crash, each torn project moved away, opened and then deleted, leaves no more in the
// records' folders than the opens since can look through.
TEST_F(TornModules, ManyCrashesAndMovesLeaveTheRecordsFoldersBounded) {
  for (int cycle = 0; cycle < 12; ++cycle) {
    Make("cycle" + std::to_string(cycle));
    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    CutASaveShort();
    const std::string move = "cp -a '" + (root / "P").string() + "' '" + (root / "Moved").string() + "' && rm -rf '" +
                             (root / "P").string() + "'";
    ASSERT_EQ(std::system(move.c_str()), 0);
    {
      VBE vbe;
      vbe.OpenProject(vb::PathText(root / "Moved" / "P1.vbp"));
      EXPECT_EQ(vbe.VBProjects().Item(1)->LoadNotices().size(), 1u);
    }
    fs::remove_all(root / "Moved");
    VBE other;
    other.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
  }
  EXPECT_EQ(RecordsKept(), 0u);
}

// A module with a second name in another project's folder, whose save a kill cut short in a
// session that opened only the first project: an open through the other name, by a user or home
// that holds no record of the save, finds the mark on the file itself and refuses it, never
// opening it torn; the saver's next open puts it back and every name reads it whole.
TEST_F(TornModules, ATornModuleIsRefusedThroughANameItsSaverNeverOpened) {
  Make("unseen");
  const fs::path lib = root / "P" / "Lib" / "modS.bas";
  const int status = qvtest::SaveKilledHalfWay([&] {
    VBE session;
    session.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
    session.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->ReplaceLine(2, "    Total = a * 3");
    session.SaveAll(false);
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::string torn = Get(lib);
  ASSERT_NE(torn, kOld);
  ASSERT_FALSE(fs::exists(root / "P" / "Lib" / ".modS.bas.qvcut"));
  const auto refused = [&](const vb::VbError& e) {
    return e.Description.find("Path/File access error: " + lib.string() + " was left half-written by a save of " +
                              vb::AccountName(::geteuid()) + "'s cut short (begun ") != std::string::npos;
  };
  ::setenv("XDG_DATA_HOME", (root / "elsewhere").c_str(), 1);
  {
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "P" / "Lib" / "P0.vbp"));
    auto project = vbe.VBProjects().Item(1);
    EXPECT_FALSE(project->VBComponents().Find("modS"));
    ASSERT_EQ(project->LoadErrors().size(), 1u);
    EXPECT_TRUE(refused(project->LoadErrors()[0])) << project->LoadErrors()[0].Description;
  }
  if (::geteuid() == 0) {
    const auto seen = qvtest::ErrorInChild(
        [&] {
          ::setenv("XDG_DATA_HOME", (root / "nobody").c_str(), 1);
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) vb::Raise(vb::vbErrInternal, {}, "no second user");
        },
        [&] {
          VBE vbe;
          vbe.OpenProject(vb::PathText(root / "P" / "Lib" / "P0.vbp"));
          if (!vbe.VBProjects().Item(1)->LoadErrors().empty()) throw vbe.VBProjects().Item(1)->LoadErrors()[0];
        });
    EXPECT_TRUE(refused(vb::VbError(seen.Number, {}, seen.Description))) << seen.Description;
  }
  EXPECT_EQ(Get(lib), torn);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
  ::setenv("XDG_DATA_HOME", (root / "elsewhere").c_str(), 1);
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P" / "Lib" / "P0.vbp"));
  EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadErrors().empty());
  EXPECT_EQ(vbe.VBProjects().Item(1)->VBComponents().Item("modS")->CodeModule()->Lines(2, 1), "    Total = a * 3");
}

// A save cut short under a umask that keeps new files to their owner (077) leaves a mark every user
// who may read the module can read, and another user's open refuses the module; a mark that user
// can't read (one an earlier build left so) is taken for a mark too, never for none.
TEST_F(TornModules, AnotherUserRefusesAModuleCutShortUnderAPrivateUmask) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to open the module as another user";
  Make("private umask");
  const mode_t was = ::umask(077);
  CutASaveShort();
  ::umask(was);
  const fs::path module = root / "P" / "modS.bas", mark = root / "P" / ".modS.bas.qvcut";
  const std::string torn = Get(module);
  struct stat st {};
  ASSERT_EQ(::stat(mark.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  const auto openAsAnother = [&] {
    return qvtest::ErrorInChild(
        [&] {
          ::setenv("XDG_DATA_HOME", (root / "nobody").c_str(), 1);
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) vb::Raise(vb::vbErrInternal, {}, "no second user");
        },
        [&] {
          VBE vbe;
          vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
          if (!vbe.VBProjects().Item(1)->LoadErrors().empty()) throw vbe.VBProjects().Item(1)->LoadErrors()[0];
        });
  };
  const auto seen = openAsAnother();
  EXPECT_EQ(seen.Number, vb::vbErrPathFileAccess);
  EXPECT_NE(seen.Description.find(module.string() + " was left half-written by a save of "), std::string::npos)
      << seen.Description;
  // Only the mark beside the module, readable by its owner alone.
  ASSERT_EQ(::removexattr(module.c_str(), vb::detail::kMarkAttribute), 0);
  ASSERT_EQ(::chmod(mark.c_str(), 0600), 0);
  const auto unread = openAsAnother();
  EXPECT_EQ(unread.Number, vb::vbErrPathFileAccess);
  EXPECT_EQ(unread.Description, (root / "P" / "P1.vbp").string() + ", line 2 (Module=modS; modS.bas): Path/File access error: " + module.string() + " was not opened: " + mark.string() +
                                    " beside it marks a save of it by " + vb::AccountName(0) +
                                    " cut short, and can't be read (Permission denied), so whether the file is whole "
                                    "can't be told. " + vb::AccountName(0) +
                                    "'s next open of its project puts it right and removes the mark; remove it to open "
                                    "the file as it is");
  EXPECT_EQ(Get(module), torn);
}

}  // namespace
}  // namespace vbide

namespace vbide {
namespace {

// A save cut short under one home (XDG_DATA_HOME), which holds its record, is told to an open that
// finds no record of it: the same user's under another home, or another user's. The module is
// refused by name (who saved it, when, where its whole text waits), in every project that names it
// where the saving session knew it, and never saved torn; once the saver's own open puts it back,
// the mark beside it goes and every open reads the module whole.
TEST_F(TornModules, ATornModuleOpenedWithoutItsRecordIsRefusedByWhoeverOpensIt) {
  Make("another home");
  CutASaveShort();
  const fs::path module = root / "P" / "modS.bas", record = TheRecord();
  const std::string torn = Get(module), saver = vb::AccountName(::geteuid());
  const auto refusal = [&](const fs::path& vbp) {
    const fs::path named = vbp.parent_path() / "modS.bas";
    return std::pair<std::string, std::string>{
        "Path/File access error: " + named.string() + " was left half-written by a save of " + saver + "'s cut short (begun ",
        ") and was not opened: its whole new text waits in " + record.string() + ", which " + saver +
            "'s next open of its project puts back. " + (vbp.parent_path() / ".modS.bas.qvcut").string() +
            " tells this and goes then; remove it to open the file as it is"};
  };
  ::setenv("XDG_DATA_HOME", (root / "elsewhere").c_str(), 1);
  for (const fs::path& vbp : {root / "P" / "P1.vbp", root / "P" / "Lib" / "P0.vbp"}) {
    SCOPED_TRACE(vbp.string());
    VBE vbe;
    vbe.OpenProject(vb::PathText(vbp));
    auto project = vbe.VBProjects().Item(1);
    EXPECT_FALSE(project->VBComponents().Find("modS"));
    ASSERT_EQ(project->LoadErrors().size(), 1u);
    const std::string& said = project->LoadErrors()[0].Description;
    const auto [head, tail] = refusal(vbp);
    EXPECT_TRUE(said.find(head) != std::string::npos && said.ends_with(tail)) << said;
    vbe.SaveAll(false);
  }
  EXPECT_EQ(Get(module), torn);
  if (::geteuid() == 0) {
    const auto seen = qvtest::ErrorInChild(
        [] {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) vb::Raise(vb::vbErrInternal, {}, "no second user");
        },
        [&] {
          VBE vbe;
          vbe.OpenProject(vb::PathText(root / "P" / "P1.vbp"));
          if (!vbe.VBProjects().Item(1)->LoadErrors().empty()) throw vbe.VBProjects().Item(1)->LoadErrors()[0];
        });
    EXPECT_NE(seen.Description.find(refusal(root / "P" / "P1.vbp").first), std::string::npos) << seen.Description;
  }
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  OpenAndSeeItPutBack(root / "P" / "P1.vbp");
  EXPECT_FALSE(fs::exists(root / "P" / ".modS.bas.qvcut"));
  ::setenv("XDG_DATA_HOME", (root / "elsewhere").c_str(), 1);
  VBE vbe;
  vbe.OpenProject(vb::PathText(root / "P" / "Lib" / "P0.vbp"));
  EXPECT_TRUE(vbe.VBProjects().Item(1)->LoadErrors().empty());
  EXPECT_TRUE(vbe.VBProjects().Item(1)->VBComponents().Find("modS"));
}

// A mark is taken only from a user who may have written the file (its owner, root, one its mode
// lets write it): one planted by another user in a folder open to all, naming themselves or
// someone else, is passed over, and the module opens.
TEST_F(TornModules, AMarkOfAUserWhoCouldNotHaveWrittenTheFileIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the mark another owner";
  Make("planted");
  const fs::path module = root / "Q" / "Module1.bas", mark = root / "Q" / ".Module1.bas.qvcut";
  const std::string text = Get(module);
  // A mark of a save over `text` + "A" of `text` + "BB", cut at their shared part: `text` itself.
  const auto hash = [](const std::string& bytes) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())));
    return std::string(hex);
  };
  const auto plant = [&](unsigned owner, unsigned says) {
    std::ofstream(mark, std::ios::binary | std::ios::trunc)
        << "Qorvanette save cut short 1\nfile " << module.string() << "\nuser " << says << "\nbegun 0\nrecord /x\nold " << text.size() + 1
        << " "
        << hash(text + "A") << "\nnew " << text.size() + 2 << " " << hash(text + "BB") << "\nshared " << text.size()
        << " " << hash(text) << "\n";
    ASSERT_EQ(::chown(mark.c_str(), owner, owner), 0);
  };
  const struct {
    unsigned owner, says;
    bool refused;
  } cases[] = {{65534, 65534, false}, {65534, 0, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " saying " + std::to_string(c.says));
    plant(c.owner, c.says);
    VBE vbe;
    vbe.OpenProject(vb::PathText(root / "Q" / "Q.vbp"));
    EXPECT_EQ(vbe.VBProjects().Item(1)->LoadErrors().size(), c.refused ? 1u : 0u);
    EXPECT_EQ(Get(module), text);
    EXPECT_TRUE(fs::exists(mark));
  }
}

}  // namespace
}  // namespace vbide
