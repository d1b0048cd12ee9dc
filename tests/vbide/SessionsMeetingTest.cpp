// Two sessions of one project saving at the same moment, and a save of many files cut short
// between its renames: one session's text lands, the other is refused by name and writes
// nothing, and what a crash between the renames left is told at the next open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;

const std::string kModule =
    "Attribute VB_Name = \"modS\"\r\n"
    "Public Function Total(ByVal a As Long) As Long\r\n"
    "    Total = a * 2\r\n"
    "End Function\r\n";

class SessionsMeeting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    base = vb::TempFolder() / ("qv-meeting-" + std::to_string(rd()));
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  }
  void TearDown() override {
    vb::OnReplaceChecked({});
    if (savedData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  static void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const fs::path& path) { return vb::ReadFileBytes(path); }
  // A session that opened `vbp` and set line 2 of `module` to `line`.
  static void Edit(VBE& session, const fs::path& vbp, const std::string& module, const std::string& line) {
    session.OpenProject(vb::PathText(vbp));
    session.VBProjects().Item(1)->VBComponents().Item(module)->CodeModule()->ReplaceLine(2, line);
  }

  // Two modules, modS and modT (`other`, its text), and the project P1.vbp listing them, in `folder`.
  static fs::path PutTwoModules(const fs::path& folder, std::string& other) {
    other = kModule;
    other.replace(other.find("modS"), 4, "modT");
    Put(folder / "modS.bas", kModule);
    Put(folder / "modT.bas", other);
    Put(folder / "P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=modT; modT.bas\r\nName=\"P1\"\r\n");
    return folder / "P1.vbp";
  }
  // Runs `save` in a child killed as it is about to put its `nth` file in place; whether it was.
  static ::testing::AssertionResult KilledAtReplace(int nth, const std::function<void()>& save) {
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child";
    if (child == 0) {
      int renames = 0;
      vb::OnReplaceChecked([&](const fs::path&) {
        if (++renames == nth) ::kill(::getpid(), SIGKILL);
      });
      try {
        save();
      } catch (...) {
      }
      ::_exit(3);
    }
    int status = -1;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
      return ::testing::AssertionFailure() << "the save was not killed: " << status;
    return ::testing::AssertionSuccess();
  }

  // A save-all of PutTwoModules' project, modS and modT changed, killed between its two renames.
  static ::testing::AssertionResult CutBetweenRenames(const fs::path& vbp) {
    return KilledAtReplace(2, [&] {
      VBE session;
      Edit(session, vbp, "modS", "    Total = a * 3");
      session.VBProjects().Item(1)->VBComponents().Item("modT")->CodeModule()->ReplaceLine(2, "    Total = a * 5");
      session.SaveAll(false);
    });
  }
  // The open told of that cut save, and kept the text it was writing for modT, left old.
  static void ExpectModTKept(VBE& vbe) {
    const std::vector<std::string>& told = vbe.VBProjects().Item(1)->LoadNotices();
    const auto found = std::find_if(told.begin(), told.end(), [](const std::string& t) { return t.starts_with("A save of 2 files"); });
    ASSERT_NE(found, told.end()) << ::testing::PrintToString(told);
    const std::string tail = "modT.bas still holds the old text, its new text kept in ";
    const std::size_t at = found->find(tail);
    ASSERT_NE(at, std::string::npos) << *found;
    EXPECT_NE(Get(found->substr(at + tail.size())).find("a * 5"), std::string::npos);
  }

  fs::path base;
  std::string savedData;
};

// The first session holds the module's lock between its comparison and its replace (held there by
// the test) while the second saves: the second waits for the lock, finds the first's text and is
// refused by name; the first's text stands. By rename (`save`, `save-all`), the second's save then
// writes none of its files, its other module's change included; in place (a module with a second
// name in another project's folder), the module is refused as the save reaches it, and the rest
// saved.
TEST_F(SessionsMeeting, TwoSessionsSavingOneModuleAtOnceGiveOneRefusalAndLoseNoText) {
  const struct {
    const char* name;
    bool everything, linked;
  } cases[] = {{"save", false, false}, {"save-all", true, false}, {"write in place", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = base / c.name, vbp = folder / "P1.vbp", module = folder / "modS.bas";
    std::string other = kModule;
    other.replace(other.find("modS"), 4, "modT");
    Put(module, kModule);
    Put(folder / "modT.bas", other);
    Put(vbp, "Type=Exe\r\nModule=modS; modS.bas\r\nModule=modT; modT.bas\r\nName=\"P1\"\r\n");
    if (c.linked) {
      fs::create_directories(folder / "Lib");
      fs::create_hard_link(module, folder / "Lib" / "modS.bas");
    }
    VBE second;
    Edit(second, vbp, "modS", "    Total = a * 4");
    second.VBProjects().Item(1)->VBComponents().Item("modT")->CodeModule()->ReplaceLine(2, "    Total = a * 5");
    int atCheck[2], goOn[2];
    ASSERT_EQ(::pipe(atCheck), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      vb::OnReplaceChecked([&](const fs::path& file) {
        char byte = 1;
        if (file == module && (::write(atCheck[1], &byte, 1) != 1 || ::read(goOn[0], &byte, 1) != 1)) ::_exit(4);
      });
      try {
        VBE session;
        Edit(session, vbp, "modS", "    Total = a * 3");
        session.SaveAll(c.everything);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(atCheck[1]);
    ::close(goOn[0]);
    char byte = 0;
    if (::read(atCheck[0], &byte, 1) != 1) {
      int status = -1;
      ::waitpid(first, &status, 0);
      FAIL() << "the first session ended before it replaced the module: " << status;
    }
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      (void)!::write(goOn[1], &byte, 1);
    });
    long number = 0;
    std::string said;
    try {
      second.SaveAll(c.everything);
    } catch (const vb::VbError& e) {
      number = e.Number;
      said = e.Description;
    }
    release.join();
    int status = -1;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ::close(atCheck[0]);
    ::close(goOn[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(number, vb::vbErrPathFileAccess);
    EXPECT_EQ(said, "Path/File access error: " + module.string() + " changed on disk since it was read");
    EXPECT_NE(Get(module).find("Total = a * 3"), std::string::npos);
    EXPECT_EQ(Get(folder / "modT.bas").find("Total = a * 5") != std::string::npos, c.linked);
    if (c.linked) {
      EXPECT_TRUE(fs::equivalent(module, folder / "Lib" / "modS.bas"));
    }
    // Still changed, the refused session's text saves elsewhere, or over the file once reloaded.
    EXPECT_TRUE(second.VBProjects().Item(1)->VBComponents().Item("modS")->IsDirty());
  }
}

// A save of two modules killed between its two renames leaves one module new and one old; the next
// open says which, by name, and keeps the text the save was writing for the old one.
TEST_F(SessionsMeeting, ASaveOfManyFilesCutBetweenItsRenamesIsToldAtTheNextOpen) {
  const fs::path folder = base / "P";
  std::string other;
  const fs::path vbp = PutTwoModules(folder, other);
  ASSERT_TRUE(CutBetweenRenames(vbp));
  ASSERT_NE(Get(folder / "modS.bas").find("a * 3"), std::string::npos);
  ASSERT_EQ(Get(folder / "modT.bas"), other);
  VBE vbe;
  vbe.OpenProject(vb::PathText(vbp));
  const std::vector<std::string>& told = vbe.VBProjects().Item(1)->LoadNotices();
  const std::string head = "A save of 2 files begun ";
  const auto found = std::find_if(told.begin(), told.end(), [&](const std::string& t) { return t.starts_with(head); });
  ASSERT_NE(found, told.end()) << ::testing::PrintToString(told);
  const std::string tail = " was cut short between its renames: " + (folder / "modS.bas").string() + " holds its new text; " +
                           (folder / "modT.bas").string() + " still holds the old text, its new text kept in ";
  const std::size_t at = found->find(tail);
  ASSERT_NE(at, std::string::npos) << *found;
  const fs::path kept = found->substr(at + tail.size());
  EXPECT_NE(Get(kept).find("a * 5"), std::string::npos);
  // Told once: the next open says nothing of it.
  VBE again;
  again.OpenProject(vb::PathText(vbp));
  for (const std::string& t : again.VBProjects().Item(1)->LoadNotices()) EXPECT_FALSE(t.starts_with(head)) << t;
}

// A project saved through a symbolic link to its folder and opened through the folder itself, or the
// other way round: the open that meets the cut save is told of it, and keeps the text left old,
// before it removes what the save wrote aside.
TEST_F(SessionsMeeting, ACutSaveIsToldWhicheverNameOfItsFolderTheNextOpenTakes) {
  for (const bool savedThroughLink : {true, false}) {
    SCOPED_TRACE(savedThroughLink ? "saved through the link" : "opened through the link");
    const fs::path folder = base / (savedThroughLink ? "P" : "Q"), link = base / (savedThroughLink ? "LP" : "LQ");
    std::string other;
    PutTwoModules(folder, other);
    fs::create_directory_symlink(folder, link);
    const fs::path saved = (savedThroughLink ? link : folder) / "P1.vbp";
    const fs::path opened = (savedThroughLink ? folder : link) / "P1.vbp";
    ASSERT_TRUE(CutBetweenRenames(saved));
    ASSERT_EQ(Get(folder / "modT.bas"), other);
    VBE vbe;
    vbe.OpenProject(vb::PathText(opened));
    ExpectModTKept(vbe);
  }
}

// Two opens at the moment after the cut: while one holds the save's record to finish it, the other
// waits for it rather than remove the texts that save wrote aside, which the first keeps. Here the
// test holds the record as that first open would, and lets it go unfinished.
TEST_F(SessionsMeeting, AnOpenWaitsForACutSaveAnotherOpenIsFinishing) {
  const fs::path folder = base / "P";
  std::string other;
  const fs::path vbp = PutTwoModules(folder, other);
  ASSERT_TRUE(CutBetweenRenames(vbp));
  const fs::path saves = base / "data" / "qorvanette" / "unfinished writes" / "saves";
  ASSERT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);
  const int held = ::open(fs::directory_iterator(saves)->path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(held);
  });
  VBE vbe;
  vbe.OpenProject(vb::PathText(vbp));
  release.join();
  ExpectModTKept(vbe);
}

// A save-all cut short before its first rename, of one changed module and files it rewrote as they
// were: the open tells of the changed module alone, its text kept, and keeps no copy of the others,
// which hold what the save was writing either way.
TEST_F(SessionsMeeting, ACutSaveTellsOnlyTheFilesWhoseTextItLeftOld) {
  const fs::path folder = base / "P";
  std::string other;
  const fs::path vbp = PutTwoModules(folder, other);
  ASSERT_TRUE(KilledAtReplace(1, [&] {
    VBE session;
    Edit(session, vbp, "modS", "    Total = a * 3");
    session.SaveAll(true);
  }));
  ASSERT_EQ(Get(folder / "modS.bas"), kModule);
  VBE vbe;
  vbe.OpenProject(vb::PathText(vbp));
  const std::vector<std::string>& told = vbe.VBProjects().Item(1)->LoadNotices();
  const auto found = std::find_if(told.begin(), told.end(), [&](const std::string& t) { return t.starts_with("A save of "); });
  ASSERT_NE(found, told.end()) << ::testing::PrintToString(told);
  const std::string tail = " was cut short before its first rename: " + (folder / "modS.bas").string() +
                           " still holds the old text, its new text kept in ";
  const std::size_t at = found->find(tail);
  ASSERT_NE(at, std::string::npos) << *found;
  const std::string rest = found->substr(at + tail.size());
  EXPECT_EQ(rest.find("; "), std::string::npos) << "told of more: " << rest;
  EXPECT_NE(Get(rest.substr(0, rest.find("; "))).find("a * 3"), std::string::npos);
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(base / "data" / "qorvanette" / "unfinished writes"))
    kept += entry.path().filename().string().starts_with("kept ");
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace vbide
