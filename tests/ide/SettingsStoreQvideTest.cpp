// The settings store as a session meets it on a user's machine rather than a developer's: a home on
// a full disk, a store another program holds locked.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"
#include "support/WriteLimits.h"

namespace qvide::testing {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

void WriteProject(const QvideRun& run) {
  std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("modMain.bas"), std::ios::binary) << "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n";
}

// The add-in's settings in a store, as qvreg exports them.
std::string Exported(const fs::path& store) {
  const fs::path to = store.parent_path() / (store.filename().string() + ".reg");
  const std::string command = shell::Quote(QVREG_PATH) + " --registry " + shell::Quote(store.string()) +
                              " export 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette' >" + shell::Quote(to.string());
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadAll(to);
}

// A first run whose defaults do not fit on the disk (a small file system, filled; where none can
// be mounted, the file-size limit): it says so once, naming the store's file and the system's
// reason, never as an option found missing, and the session goes on with the defaults; the Task
// Tracker bar's place, not saved either, is told as the session ends. The next start, with room
// again, saves what the first could not: the store then holds what a first run with room leaves.
TEST(SettingsStoreQvide, AFirstRunOnAFullDiskSaysSoOnceAndFinishesAtTheNextStart) {
  QvideRun run;
  WriteProject(run);
  const fs::path home = run.Work().parent_path() / "home", store = home / "registry.db";
  const std::string registry = "--registry " + shell::Quote(store.string());
  qvtest::SmallDisk disk(home, "2m");
  if (disk.Mounted())
    disk.Fill(64 * 1024);
  else
    run.Limits = "ulimit -f 64; ";
  ASSERT_EQ(run.Run("close frmVBError\nquit\nclose frmVBError\n", "P.vbp", registry), 0) << run.Err;
  const std::string file = "The registry file '" + store.string() + "' could not be used: ";
  const std::string reason = disk.Mounted() ? "(No space left on device)." : "(File too large).";
  EXPECT_EQ(Count(run.Err, "error "), 2u) << run.Err;
  EXPECT_NE(run.Err.find("error 75 .modGeneral.CreateDefaultSettings: " + file), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(reason + " The add-in's settings could not all be saved: this session uses their defaults, "
                                  "and the next start saves them.\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("error 75 .Connect.SaveTaskTrackerBar: " + file), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("missing"), std::string::npos) << run.Err;

  if (disk.Mounted()) fs::remove(home / "filler");
  run.Limits.clear();
  ASSERT_EQ(run.Run("", "P.vbp", registry), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const fs::path roomy = run.Work().parent_path() / "roomy.db";
  ASSERT_EQ(run.Run("", "P.vbp", "--registry " + shell::Quote(roomy.string())), 0) << run.Err;
  EXPECT_EQ(Exported(store), Exported(roomy));
}

// A store another program holds locked (BEGIN EXCLUSIVE): a session with nothing new to save opens
// and ends without waiting for it; one with values to save (the Task Tracker bar's place, stored
// by hand in another spelling of its numbers) waits for the lock once, however many values, then
// names the file and the lock, once.
TEST(SettingsStoreQvide, AStoreHeldLockedCostsASessionOneWaitAndIsNamed) {
  QvideRun run;
  WriteProject(run);
  ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  const fs::path store = run.Work().parent_path() / "registry.db";
  sqlite3* other = nullptr;
  const auto lock = [&] {
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  };
  const auto unlock = [&] {
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  };
  const auto timed = [&](const std::string& script) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
    return std::chrono::steady_clock::now() - start;
  };

  lock();
  EXPECT_LT(timed(""), std::chrono::seconds(5));
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  unlock();

  for (const char* key : {"ergsdfgs5dfgsdfgaf234", "rrfsvdfvbsfdbsbsfgbsgfb", "dsfgsdfsdfg5wgdfabg"})
    QvideSettings(run).Set("TT", key, " 0");
  lock();
  const auto took = timed("quit\nclose frmVBError\n");
  unlock();
  EXPECT_GT(took, std::chrono::seconds(9));
  EXPECT_LT(took, std::chrono::seconds(16));
  EXPECT_EQ(Count(run.Err, "error "), 1u) << run.Err;
  EXPECT_NE(run.Err.find("error 75 .Connect.SaveTaskTrackerBar: The registry file '" + store.string() +
                         "' could not be used: database is locked (another program has held it locked for more than "
                         "10 seconds). The place of the Task Tracker toolbar was not saved.\n"),
            std::string::npos)
      << run.Err;
}

}  // namespace
}  // namespace qvide::testing
