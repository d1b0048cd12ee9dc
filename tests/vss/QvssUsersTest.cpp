// qvss run by more than one Unix user: a database made in a folder its group may write serves each
// of them, one made in a private folder refuses another user by name, and a project added from
// files another user owns is stored once and its files named. Each user is a uid and gid of their
// own (no account needed), which only root can take: run by another user these tests are skipped,
// saying so, since a single uid cannot show what a second one meets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

  // The two users' working folders below `place`.
  struct Worker {
    const User& user;
    const char* name;
    fs::path work;
  };
  static std::vector<Worker> Workers(const fs::path& place) {
    return {{kAlice, "alice", place / "workA"}, {kBob, "bob", place / "workB"}};
  }
  // A database of the team's in place/shared (of group team, with `mode`), made by alice, with
  // alice and bob as its users, $/P holding modMain.bas (`text`) and each user's working folder
  // set; its ini file.
  fs::path MakeSharedDatabase(const fs::path& place, unsigned mode, const std::string& text) {
    const fs::path shared = place / "shared", ini = shared / "srcsafe.ini";
    fs::create_directories(shared);
    EXPECT_EQ(::chown(shared.c_str(), 0, kTeam), 0);
    EXPECT_EQ(::chmod(shared.c_str(), mode), 0);
    Own(place / "src", kAlice, 0755);
    std::ofstream(place / "src" / "modMain.bas", std::ios::binary) << text;
    EXPECT_EQ(::chown((place / "src" / "modMain.bas").c_str(), kAlice.uid, kAlice.gid), 0);
    EXPECT_EQ(Qvss(kAlice, "create " + Quote(ini) + " " + Quote(shared / "data")), 0) << err;
    EXPECT_EQ(Qvss(kAlice, "adduser " + Quote(ini) + " alice"), 0) << err;
    EXPECT_EQ(Qvss(kBob, "adduser " + Quote(ini) + " bob"), 0) << err;
    EXPECT_EQ(Qvss(kAlice, "addproject " + Quote(ini) + " '$/P' " + Quote(place / "src")), 0) << err;
    for (const Worker& w : Workers(place)) {
      Own(w.work, w.user, 0755);
      EXPECT_EQ(Qvss(w.user, std::string("workfold ") + Quote(ini) + " " + w.name + " '$/P' " + Quote(w.work)), 0) << err;
    }
    return ini;
  }

  fs::path base;
  std::string err;
};

// A database made in a folder of the team's group (chgrp team; chmod g+w, with g+s or without) is
// the team's: its folders pass the team's group on to what is made in them later (set-group-ID),
// and two users alternating check-ins of one file each store theirs, the last one the latest
// version.
TEST_F(QvssUsers, TwoUsersOfASharedFolderAlternateCheckinsIntoOneDatabase) {
  for (const unsigned mode : {02775u, 0775u}) {
    SCOPED_TRACE(mode);
    const fs::path place = base / std::to_string(mode), shared = place / "shared";
    const fs::path ini = MakeSharedDatabase(place, mode, "Attribute VB_Name = \"modMain\"\r\n");
    ASSERT_FALSE(HasFailure());
    for (const fs::path& folder : {shared / "data", shared / "data" / "versions.git" / "objects" / "00"}) {
      struct stat st {};
      ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
      EXPECT_EQ(st.st_gid, kTeam) << folder;
      EXPECT_TRUE(st.st_mode & S_ISGID) << folder;
    }
    const std::vector<Worker> who = Workers(place);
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
}

// A database made in a folder every user may write (mkdir -m 0777, or a sticky /tmp) is its
// maker's alone: the folder's group is nobody's choice to share it with.
TEST_F(QvssUsers, ADatabaseMadeInAFolderOpenToAllKeepsItsMakersGroup) {
  for (const unsigned mode : {0777u, 01777u}) {
    SCOPED_TRACE(mode);
    const fs::path open = base / ("open" + std::to_string(mode)), data = open / "data";
    fs::create_directories(open);
    ASSERT_EQ(::chown(open.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(open.c_str(), mode), 0);
    ASSERT_EQ(Qvss(kAlice, "create " + Quote(open / "srcsafe.ini") + " " + Quote(data)), 0) << err;
    for (const fs::path& made : {data, data / "store.db"}) {
      struct stat st {};
      ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
      EXPECT_EQ(st.st_gid, kAlice.gid) << made;
      EXPECT_FALSE(st.st_mode & (S_ISGID | S_IWGRP)) << made;
    }
  }
}

// Two users checking out one file at the same moment, each with a read-only copy of the latest
// version in a working folder of their own: one takes it, and the other is refused by name with
// its copy as it was, there, read-only and unchanged.
TEST_F(QvssUsers, OfTwoUsersCheckingOutOneFileAtOnceTheRefusedKeepsItsCopyAsItWas) {
  const std::string text = "Attribute VB_Name = \"modMain\"\r\n";
  const fs::path ini = MakeSharedDatabase(base, 02775, text);
  ASSERT_FALSE(HasFailure());
  const std::vector<Worker> who = Workers(base);
  for (const Worker& w : who) {
    // A read-only copy of the latest version, as a Get leaves it.
    ASSERT_EQ(Qvss(w.user, std::string("checkout ") + Quote(ini) + " " + w.name + " '$/P/modMain.bas'"), 0) << err;
    ASSERT_EQ(Qvss(w.user, std::string("undocheckout ") + Quote(ini) + " " + w.name + " '$/P/modMain.bas'"), 0) << err;
  }
  const std::string go = (base / "go").string();
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(go);
    int status[2] = {-1, -1};
    std::string said[2];
    std::thread users[2];
    for (int i = 0; i < 2; ++i)
      users[i] = std::thread([&, i] {
        const fs::path errors = base / ("stderr" + std::to_string(i));
        const std::string command = "while [ ! -e " + Quote(go) + " ]; do :; done; umask 022; HOME=" + Quote(Home(who[i].user)) +
                                    " XDG_DATA_HOME= QVSS_PASSWORD=pw setpriv --reuid=" + std::to_string(who[i].user.uid) +
                                    " --regid=" + std::to_string(who[i].user.gid) + " --groups=" +
                                    std::to_string(who[i].user.group) + " " + Quote(QVSS_PATH) + " checkout " + Quote(ini) +
                                    " " + who[i].name + " '$/P/modMain.bas' </dev/null >/dev/null 2>" + Quote(errors);
        const int run = std::system(command.c_str());
        status[i] = WIFEXITED(run) ? WEXITSTATUS(run) : -1;
        said[i] = Read(errors);
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(go).flush();
    for (auto& user : users) user.join();
    ASSERT_EQ((status[0] == 0) + (status[1] == 0), 1) << said[0] << said[1];
    const int winner = status[0] == 0 ? 0 : 1, loser = 1 - winner;
    EXPECT_EQ(said[loser], "qvss: 'modMain.bas' is checked out by " + std::string(who[winner].name) + "\n");
    const fs::path copy = who[loser].work / "modMain.bas";
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0) << "the refused user's copy is gone";
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_uid, who[loser].user.uid);
    EXPECT_EQ(Read(copy), text);
    ASSERT_EQ(Qvss(who[winner].user, std::string("undocheckout ") + Quote(ini) + " " + who[winner].name + " '$/P/modMain.bas'"), 0)
        << err;
  }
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
