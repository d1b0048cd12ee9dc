// qvss run by more than one Unix user: a database made in a folder its group may write serves each
// of them, one made in a private folder refuses another user by name, and a project added from
// files another user owns is stored once and its files named. Each user is a uid and gid of their
// own (no account needed), which only root can take: run by another user these tests are skipped,
// saying so, since a single uid cannot show what a second one meets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/ShellQuote.h"
#include "support/Writable.h"
#include "vbrt/files/TempFolder.h"
#include "vss/Store.h"

namespace {

namespace fs = std::filesystem;
using shell::Quote;

struct User {
  unsigned uid, gid, group;  // `group`: a second group the user belongs to
};
constexpr User kAlice{61001, 61001, 61010}, kBob{61002, 61002, 61010};
constexpr unsigned kTeam = 61010;

class QvssUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run qvss as two Unix users";
    std::random_device rd;
    base = vb::TempFolder() / ("qv-vss-users-" + std::to_string(rd()));
    fs::create_directories(base);
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const User& user : {kAlice, kBob}) Own(Home(user), user, 0755);
  }
  void TearDown() override {
    if (base.empty()) return;
    qvtest::MakeWritable(base);
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  fs::path Home(const User& user) const { return base / ("home" + std::to_string(user.uid)); }
  // A folder made for `user` with the given mode.
  void Own(const fs::path& folder, const User& user, unsigned mode) const {
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // qvss as `user`, with its usual umask; its standard error in `err`.
  int Qvss(const User& user, const std::string& args) {
    const fs::path errors = base / "stderr.txt";
    const std::string command = "umask 022; HOME=" + Quote(Home(user)) + " XDG_DATA_HOME= QVSS_PASSWORD=pw setpriv --reuid=" +
                                std::to_string(user.uid) + " --regid=" + std::to_string(user.gid) +
                                " --groups=" + std::to_string(user.group) + " " + Quote(QVSS_PATH) + " " + args +
                                " </dev/null >/dev/null 2>" + Quote(errors);
    const int status = std::system(command.c_str());
    err = Read(errors);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path base;
  std::string err;
};

// A database made in a folder of the team's group (chgrp team; chmod g+ws) is the team's: two users
// alternating check-ins of one file each store theirs, and the last one is the latest version.
TEST_F(QvssUsers, TwoUsersOfASharedFolderAlternateCheckinsIntoOneDatabase) {
  const fs::path shared = base / "shared", ini = shared / "srcsafe.ini";
  fs::create_directories(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  Own(base / "src", kAlice, 0755);
  std::ofstream(base / "src" / "modMain.bas", std::ios::binary) << "Attribute VB_Name = \"modMain\"\r\n";
  ASSERT_EQ(::chown((base / "src" / "modMain.bas").c_str(), kAlice.uid, kAlice.gid), 0);
  ASSERT_EQ(Qvss(kAlice, "create " + Quote(ini) + " " + Quote(shared / "data")), 0) << err;
  ASSERT_EQ(Qvss(kAlice, "adduser " + Quote(ini) + " alice"), 0) << err;
  ASSERT_EQ(Qvss(kBob, "adduser " + Quote(ini) + " bob"), 0) << err;
  ASSERT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(base / "src")), 0) << err;
  const struct {
    const User& user;
    const char* name;
    fs::path work;
  } who[] = {{kAlice, "alice", base / "workA"}, {kBob, "bob", base / "workB"}};
  for (const auto& w : who) {
    Own(w.work, w.user, 0755);
    ASSERT_EQ(Qvss(w.user, std::string("workfold ") + Quote(ini) + " " + w.name + " '$/P' " + Quote(w.work)), 0) << err;
  }
  std::string last;
  for (int round = 0; round < 10; ++round)
    for (const auto& w : who) {
      SCOPED_TRACE(std::string(w.name) + " round " + std::to_string(round));
      ASSERT_EQ(Qvss(w.user, std::string("checkout ") + Quote(ini) + " " + w.name + " '$/P/modMain.bas'"), 0) << err;
      last = "Attribute VB_Name = \"modMain\"\r\n' " + std::string(w.name) + " " + std::to_string(round) + "\r\n";
      std::ofstream(w.work / "modMain.bas", std::ios::binary) << last;
      ASSERT_EQ(Qvss(w.user, std::string("checkin ") + Quote(ini) + " " + w.name + " '$/P/modMain.bas'"), 0) << err;
      EXPECT_EQ(err, "");
    }
  auto store = vss::Store::OpenIni(ini);
  EXPECT_EQ(store->Content(store->Find("$/P/modMain.bas")->blob), last);
  EXPECT_TRUE(store->Checkouts().empty());
}

// A database made in a folder of its maker's alone serves that user: another is refused by name,
// told which file refused, whose it is and how a database is shared, and nothing is changed.
TEST_F(QvssUsers, APrivateDatabaseRefusesASecondUserByName) {
  Own(base / "mine", kAlice, 0755);
  Own(base / "src", kAlice, 0755);
  Own(base / "workB", kBob, 0755);
  std::ofstream(base / "src" / "modMain.bas", std::ios::binary) << "Attribute VB_Name = \"modMain\"\r\n";
  const fs::path ini = base / "mine" / "srcsafe.ini";
  ASSERT_EQ(Qvss(kAlice, "create " + Quote(ini) + " " + Quote(base / "mine" / "data")), 0) << err;
  ASSERT_EQ(Qvss(kAlice, "adduser " + Quote(ini) + " bob"), 0) << err;
  ASSERT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(base / "src")), 0) << err;
  ASSERT_EQ(Qvss(kAlice, "workfold " + Quote(ini) + " bob '$/P' " + Quote(base / "workB")), 0) << err;
  EXPECT_EQ(Qvss(kBob, "checkout " + Quote(ini) + " bob '$/P/modMain.bas'"), 1);
  EXPECT_EQ(err, "qvss: The SourceSafe database in " + (base / "mine" / "data").string() + " can't be changed by user " +
                     std::to_string(kBob.uid) + ": " + (base / "mine" / "data").string() +
                     ": Permission denied (it belongs to user " + std::to_string(kAlice.uid) + ", group " +
                     std::to_string(kAlice.gid) +
                     ", mode 0755); nothing was changed. A database that several users change is made by qvss create "
                     "in a folder their group may write (chgrp GROUP FOLDER; chmod g+ws FOLDER)\n");
  EXPECT_TRUE(vss::Store::OpenIni(ini)->Checkouts().empty());
  EXPECT_FALSE(fs::exists(base / "workB" / "modMain.bas"));
}

// A project added from files whose mode its user may not change (another user's, in the user's
// folder) is stored, its source-control file written, and each such file named; a second run
// stores nothing again, and other files under the same project name are refused.
TEST_F(QvssUsers, AProjectOfAnotherUsersFilesIsStoredOnceAndTheFilesNamed) {
  Own(base / "mine", kAlice, 0755);
  Own(base / "src", kAlice, 0755);
  const fs::path ini = base / "mine" / "srcsafe.ini";
  for (const char* name : {"App.vbp", "modMain.bas"})
    std::ofstream(base / "src" / name, std::ios::binary) << "Type=Exe\r\n";  // root's, 0644
  ASSERT_EQ(Qvss(kAlice, "create " + Quote(ini) + " " + Quote(base / "mine" / "data")), 0) << err;
  EXPECT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(base / "src")), 0);
  for (const char* name : {"App.vbp", "modMain.bas"})
    EXPECT_NE(err.find("qvss: warning: $/P is stored, but Permission denied: " + (base / "src" / name).string() +
                       " can't be made read-only (Operation not permitted; it belongs to root)\n"),
              std::string::npos)
        << err;
  EXPECT_NE(Read(base / "src" / "mssccprj.scc").find("SCC_Project_Name = \"$/P\""), std::string::npos);
  const std::string head = vss::Store::OpenIni(ini)->Head();
  EXPECT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(base / "src")), 0) << err;
  EXPECT_EQ(vss::Store::OpenIni(ini)->Head(), head) << "stored twice";
  std::ofstream(base / "src" / "modMain.bas", std::ios::binary) << "changed";
  EXPECT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(base / "src")), 1);
  EXPECT_EQ(err, "qvss: The project $/P is already in the database and holds other files or versions than " +
                     (base / "src").string() + "; nothing was stored (check changes in with qvss checkin)\n");
  EXPECT_EQ(vss::Store::OpenIni(ini)->Head(), head);
}

}  // namespace
