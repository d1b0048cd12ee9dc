// The source-control stand-in over a real store: logons, items by path, and the working copies'
// read-only state through Get, Checkout, Checkin and UndoCheckout.
#include "vss/SourceSafe.h"

#include <git2.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "registry/Registry.h"
#include "vss/Store.h"
#include "support/ErrorOf.h"
#include "support/ScopedEnv.h"
#include "support/ShellQuote.h"
#include "support/Writable.h"
#include "support/WriteLimits.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/CodePage.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ReadOnly(const fs::path& p) { return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none; }

vb::ErrNumber ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const vb::VbError& e) {
    return e.Number;
  }
  return 0;
}

class VssTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir = vb::TempFolder() / ("qv-vss-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    reg::OpenStore(dir / "registry.db");
    ini = dir / "ss" / "srcsafe.ini";
    auto store = vss::Store::Create(ini, dir / "ss" / "data");
    store->AddUser("Bob", "secret");
    store->AddUser("alice", "");
    store->Commit("Admin",
                  {{"Shop/modMain.bas", "Attribute VB_Name = \"modMain\"\r\nLine with LF only\nend"},
                   {"Shop/App.vbp", "Type=Exe\r\n"},
                   {"Shop/Forms/frmMain.frm", "VERSION 5.00\r\n"}},
                  "Added");
    store->SetWorkingFolder("Bob", "Shop", (dir / "work").string());
  }
  void TearDown() override {
    std::error_code ec;
    qvtest::MakeWritable(dir);
    fs::remove_all(dir, ec);
  }

  std::shared_ptr<vss::VSSDatabase> Logon(const std::string& user, const std::string& password) {
    auto db = vss::CreateVSSDatabase();
    db->Open(ini.string(), user, password);
    return db;
  }

  fs::path dir, ini;
};

TEST_F(VssTest, LogonChecksTheIniTheUserAndThePassword) {
  std::ofstream(dir / "empty.ini") << "[Section]\r\nOther = 1\r\n";
  const struct {
    std::string ini, user, password;
    vb::ErrNumber error;
  } cases[] = {
      {(dir / "missing.ini").string(), "Bob", "secret", vss::kErrDatabaseNotFound},
      {(dir / "empty.ini").string(), "Bob", "secret", vss::kErrDatabaseNotFound},
      {ini.string(), "carol", "secret", vss::kErrUserNotFound},
      {ini.string(), "Bob", "Secret", vss::kErrInvalidPassword},
      {ini.string(), "alice", "x", vss::kErrInvalidPassword},
      {ini.string(), "BOB", "secret", 0},
      {ini.string(), "alice", "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { vss::CreateVSSDatabase()->Open(c.ini, c.user, c.password); }), c.error)
        << c.user << "/" << c.password;
  EXPECT_EQ(Logon("bob", "secret")->Username(), "Bob");
  // Only a salted hash is kept.
  EXPECT_EQ(Read(dir / "ss" / "data" / "store.db").find("secret"), std::string::npos);
}

TEST_F(VssTest, ItemsAreFoundWithoutRegardToCaseAndListedInNameOrder) {
  auto db = Logon("Bob", "secret");
  auto item = db->VSSItem("$/SHOP/MODMAIN.BAS", false);
  EXPECT_EQ(item->Spec(), "$/Shop/modMain.bas");
  EXPECT_EQ(item->Type(), vss::VSSITEM_FILE);
  EXPECT_EQ(item->LocalSpec(), (dir / "work" / "modMain.bas").string());
  EXPECT_EQ(ErrorOf([&] { db->VSSItem("$/Shop/none.bas"); }), vss::kErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { db->VSSItem("Shop"); }), vss::kErrItemNotFound);
  std::string names;
  for (const auto& child : db->VSSItem("$/shop")->Items(false)) names += child->Name() + " ";
  EXPECT_EQ(names, "App.vbp Forms modMain.bas ");
  // A subproject's working folder is inherited.
  EXPECT_EQ(db->VSSItem("$/Shop/Forms/frmMain.frm")->LocalSpec(), (dir / "work" / "Forms" / "frmMain.frm").string());
}

TEST_F(VssTest, WorkingCopiesAreWritableOnlyWhileCheckedOutToTheUser) {
  auto bob = Logon("Bob", "secret");
  auto alice = Logon("alice", "");
  auto mine = bob->VSSItem("$/Shop/modMain.bas");
  const fs::path local = dir / "work" / "modMain.bas";
  EXPECT_TRUE(mine->IsDifferent());
  mine->Get();
  EXPECT_EQ(Read(local), "Attribute VB_Name = \"modMain\"\r\nLine with LF only\nend") << "bytes kept exactly";
  EXPECT_TRUE(ReadOnly(local));
  EXPECT_FALSE(mine->IsDifferent());

  mine->Checkout();
  EXPECT_FALSE(ReadOnly(local));
  EXPECT_EQ(mine->IsCheckedOut(), vss::VSSFILE_CHECKEDOUT_ME);
  EXPECT_EQ(alice->VSSItem("$/Shop/modMain.bas")->IsCheckedOut(), vss::VSSFILE_CHECKEDOUT);
  EXPECT_EQ(alice->VSSItem("$/Shop/modMain.bas")->Checkouts().Item(1).Username, "Bob");
  EXPECT_EQ(ErrorOf([&] { alice->VSSItem("$/Shop/modMain.bas")->Checkout(); }), vss::kErrCheckedOut);
  EXPECT_EQ(ErrorOf([&] { alice->VSSItem("$/Shop/modMain.bas")->Checkin(); }), vss::kErrNotCheckedOut);
  // A Get never overwrites work in a writable copy.
  std::ofstream(local, std::ios::binary) << "changed\n";
  EXPECT_EQ(ErrorOf([&] { mine->Get(); }), vss::kErrWritableCopy);
  EXPECT_EQ(Read(local), "changed\n");

  mine->Checkin();
  EXPECT_TRUE(ReadOnly(local));
  EXPECT_EQ(mine->IsCheckedOut(), vss::VSSFILE_NOTCHECKEDOUT);
  const fs::path other = dir / "alice.bas";
  EXPECT_FALSE(alice->VSSItem("$/Shop/modMain.bas")->IsDifferent(local.string()));
  alice->VSSItem("$/Shop/modMain.bas")->Get(other.string());
  EXPECT_EQ(Read(other), "changed\n");

  mine->Checkout();
  std::ofstream(local, std::ios::binary) << "thrown away\n";
  mine->UndoCheckout();
  EXPECT_EQ(Read(local), "changed\n");
  EXPECT_TRUE(ReadOnly(local));
}

// Two items whose UTF-8 names share all bytes but one that the code page folds ("Ğur.bas" and
// "Ďur.bas": 0x9E and 0x8E are ž and Ž there) are two working copies: a check-out, an edit and a
// check-in of one store its own text and leave the other as it was, read-only.
TEST_F(VssTest, ItemsWhoseNamesDifferInsideACharacterAreTwoWorkingCopies) {
  const std::string g = "\xC4\x9Eur.bas", d = "\xC4\x8Eur.bas";
  vss::Store::OpenIni(ini)->Commit("Admin", {{"Shop/" + g, "' G\r\n"}, {"Shop/" + d, "' D\r\n"}}, "Added");
  auto bob = Logon("Bob", "secret");
  bob->VSSItem("$/Shop/" + d)->Get();
  ASSERT_EQ(Read(dir / "work" / d), "' D\r\n");
  auto item = bob->VSSItem("$/Shop/" + g);
  item->Checkout();  // its working copy is not there yet
  EXPECT_EQ(Read(dir / "work" / g), "' G\r\n");
  EXPECT_EQ(Read(dir / "work" / d), "' D\r\n");
  EXPECT_TRUE(ReadOnly(dir / "work" / d));
  std::ofstream(dir / "work" / g, std::ios::binary) << "' G edited\r\n";
  item->Checkin();
  EXPECT_EQ(Read(dir / "work" / d), "' D\r\n");
  EXPECT_TRUE(ReadOnly(dir / "work" / d));
  auto other = Logon("alice", "");
  other->VSSItem("$/Shop/" + g)->Get((dir / "g.bas").string());
  other->VSSItem("$/Shop/" + d)->Get((dir / "d.bas").string());
  EXPECT_EQ(Read(dir / "g.bas"), "' G edited\r\n");
  EXPECT_EQ(Read(dir / "d.bas"), "' D\r\n");
}

// A check-in that keeps the file checked out (the multi check-in's update) takes the copy out again
// as it stands when it holds the latest version already: only made writable, the same file with
// the same time, so that a session holding it open, which saved it just before, can go on saving
// it and is not told it changed on disk; a copy made read-only with another text is still
// replaced by the latest version.
TEST_F(VssTest, ACheckoutOfACopyHoldingTheLatestVersionLeavesTheFileAsItIs) {
  auto bob = Logon("Bob", "secret");
  auto mine = bob->VSSItem("$/Shop/modMain.bas");
  const fs::path local = dir / "work" / "modMain.bas";
  mine->Get();
  mine->Checkout();
  std::ofstream(local, std::ios::binary) << "saved by the session\r\n";
  mine->Checkin();
  const std::optional<vb::FileStamp> checkedIn = vb::StampOf(local);
  mine->Checkout();
  EXPECT_FALSE(ReadOnly(local));
  // Made writable changes its ctime only: a session compares its bytes and finds them its own.
  ASSERT_TRUE(vb::StampOf(local) && checkedIn);
  EXPECT_TRUE(vb::StampOf(local)->SameFile(*checkedIn));
  EXPECT_EQ(vb::StampOf(local)->Size, checkedIn->Size);
  EXPECT_EQ(vb::StampOf(local)->Modified, checkedIn->Modified);
  EXPECT_EQ(Read(local), "saved by the session\r\n");
  mine->Checkin();
  fs::permissions(local, fs::perms::owner_write, fs::perm_options::add);
  std::ofstream(local, std::ios::binary) << "not the latest\r\n";
  fs::permissions(local, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  mine->Checkout();
  EXPECT_EQ(Read(local), "saved by the session\r\n");
  EXPECT_FALSE(ReadOnly(local));
}

// A name at any level that can't be a file name is refused on the way in, and nothing is stored.
TEST_F(VssTest, TheStoreTakesInNoNameThatCantBeAFileName) {
  auto store = vss::Store::OpenIni(ini);
  const std::string head = store->Head();
  for (const char* path : {"Shop/..\\evil.bas", "..\\..\\escape/x.bas", "Shop/../x.bas", "Shop/./x.bas", "../x.bas",
                           "Shop/c:x.bas", "a:b/x.bas", "Shop\\Sub/x.bas", "Shop/Forms/..\\x.frm"})
    EXPECT_EQ(ErrorOf([&] { store->Commit("Admin", {{"Shop/ok.bas", "ok"}, {path, "x"}}, "odd"); }),
              vss::kErrBadItemName)
        << path;
  EXPECT_EQ(store->Head(), head);
  // Dots inside a name are a name like any other.
  store->Commit("Admin", {{"Shop/a..b.bas", "x"}, {"Shop/.hidden", "y"}}, "dots");
  EXPECT_EQ(Logon("Bob", "secret")->VSSItem("$/Shop/a..b.bas")->LocalSpec(), (dir / "work" / "a..b.bas").string());
}

// In a double-byte code page a "\\" that is the second byte of a character (表, ソ, 能, 十, 予 in
// 932) is part of its name: such projects and files are taken, while a "\\" of its own is refused.
TEST_F(VssTest, NamesWhoseSecondByteIsABackslashAreTaken) {
  vb::SetCodePage(932);
  auto store = vss::Store::OpenIni(ini);
  const std::vector<std::string> names{"\x95\x5c\x8e\xa6", "\x83\x5c\x81\x5b\x83\x67", "\x94\x5c\x97\xcd",
                                       "\x8f\x5c", "\x97\x5c\x92\xe8"};
  for (const std::string& name : names) {
    EXPECT_EQ(ErrorOf([&] { store->Commit("Admin", {{name + "/" + name + ".bas", "x"}}, "named"); }), 0) << name;
    EXPECT_TRUE(store->Find("$/" + name + "/" + name + ".bas")) << name;
  }
  const std::string head = store->Head();
  for (const std::string& path : std::vector<std::string>{names[0] + "\\x.bas", "a\\b/x.bas", "a:b/x.bas", names[3] + "/../x.bas"})
    EXPECT_EQ(ErrorOf([&] { store->Commit("Admin", {{path, "x"}}, "odd"); }), vss::kErrBadItemName) << path;
  EXPECT_EQ(store->Head(), head);
  vb::SetCodePage(0);
}

// A database written before names were checked may hold such names, as a file's or as a parent
// project's: none of them becomes a path on the disk.
TEST_F(VssTest, AnItemNameThatIsNoFileNameNeverReachesTheDisk) {
  {
    git_libgit2_init();
    git_repository* repo = nullptr;
    ASSERT_EQ(git_repository_open_bare(&repo, (dir / "ss" / "data" / "versions.git").c_str()), 0);
    git_oid head, blob, treeId, commitId;
    git_commit* parent = nullptr;
    git_tree* base = nullptr;
    git_tree* tree = nullptr;
    git_signature* sig = nullptr;
    ASSERT_EQ(git_reference_name_to_id(&head, repo, "HEAD"), 0);
    ASSERT_EQ(git_commit_lookup(&parent, repo, &head), 0);
    ASSERT_EQ(git_commit_tree(&base, parent), 0);
    ASSERT_EQ(git_blob_create_from_buffer(&blob, repo, "x", 1), 0);
    git_tree_update updates[2] = {};
    const char* paths[] = {"Shop/..\\evil.bas", "..\\..\\escape/x.bas"};
    for (int i = 0; i < 2; ++i) {
      updates[i].action = GIT_TREE_UPDATE_UPSERT;
      updates[i].id = blob;
      updates[i].filemode = GIT_FILEMODE_BLOB;
      updates[i].path = paths[i];
    }
    ASSERT_EQ(git_tree_create_updated(&treeId, repo, base, 2, updates), 0);
    ASSERT_EQ(git_tree_lookup(&tree, repo, &treeId), 0);
    ASSERT_EQ(git_signature_now(&sig, "Admin", "Admin"), 0);
    const git_commit* parents[] = {parent};
    ASSERT_EQ(git_commit_create(&commitId, repo, "HEAD", sig, sig, nullptr, "old", tree, 1, parents), 0);
    git_signature_free(sig);
    git_tree_free(tree);
    git_tree_free(base);
    git_commit_free(parent);
    git_repository_free(repo);
  }
  // The root's working folder is inherited by every project, the odd one included.
  vss::Store::OpenIni(ini)->SetWorkingFolder("Bob", "", (dir / "work" / "a" / "b").string());
  auto db = Logon("Bob", "secret");
  for (const char* spec : {"$/Shop/..\\evil.bas", "$/..\\..\\escape/x.bas"}) {
    auto item = db->VSSItem(spec);
    EXPECT_EQ(ErrorOf([&] { item->LocalSpec(); }), vss::kErrBadItemName) << spec;
    EXPECT_EQ(ErrorOf([&] { item->Get(); }), vss::kErrBadItemName) << spec;
    EXPECT_EQ(ErrorOf([&] { item->Checkout(); }), vss::kErrBadItemName) << spec;
    EXPECT_EQ(item->IsCheckedOut(), vss::VSSFILE_NOTCHECKEDOUT) << spec;
  }
  EXPECT_FALSE(fs::exists(dir / "evil.bas"));
  EXPECT_FALSE(fs::exists(dir / "work" / "x.bas"));
  EXPECT_FALSE(fs::exists(dir / "work" / "escape"));
  EXPECT_FALSE(fs::exists(dir / "work" / "..\\evil.bas"));
}

// A working copy that can't be made read-only again is found out before the version is stored:
// nothing is checked in and the check-out stays. An undo is the same.
TEST_F(VssTest, ACheckinOrUndoThatCantFinishLeavesTheCheckoutHeld) {
  auto item = Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas");
  item->Checkout();
  auto store = vss::Store::OpenIni(ini);
  const std::string head = store->Head();
  // No one may change the mode of a process's own entries, not even root.
  std::string refusal;
  EXPECT_EQ(qvtest::ErrorOf([&] { item->Checkin({}, "/proc/self/comm"); }, &refusal), vb::vbErrPermissionDenied);
  EXPECT_EQ(refusal, "Permission denied: /proc/self/comm can't be made read-only (Operation not permitted); nothing was "
                     "checked in");
  EXPECT_EQ(store->Head(), head);
  EXPECT_EQ(item->IsCheckedOut(), vss::VSSFILE_CHECKEDOUT_ME);
  EXPECT_EQ(item->Checkin(), "");
  EXPECT_EQ(item->IsCheckedOut(), vss::VSSFILE_NOTCHECKEDOUT);

  // An undo whose copy can't be put back leaves the check-out held.
  const fs::path sub = dir / "elsewhere";
  item->Checkout({}, (sub / "modMain.bas").string());
  fs::remove_all(sub);
  std::ofstream(sub) << "a file where the folder was";
  EXPECT_NE(ErrorOf([&] { item->UndoCheckout(); }), 0);
  EXPECT_EQ(item->IsCheckedOut(), vss::VSSFILE_CHECKEDOUT_ME);
  fs::remove(sub);
  item->UndoCheckout();
  EXPECT_EQ(item->IsCheckedOut(), vss::VSSFILE_NOTCHECKEDOUT);
  EXPECT_TRUE(ReadOnly(sub / "modMain.bas"));
}

TEST_F(VssTest, TheRegistrySwitchMakesCreationFailAsWithoutTheLibrary) {
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Qorvanette\\Stand-ins", &key), reg::ERROR_SUCCESS);
  const std::string off = "0";
  reg::RegSetValueEx(key, "SourceSafe", 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(off.c_str()), 2);
  EXPECT_EQ(ErrorOf([] { vss::CreateVSSDatabase(); }), vss::kErrCannotCreate);
  reg::RegDeleteValue(key, "SourceSafe");
  reg::RegCloseKey(key);
  EXPECT_EQ(ErrorOf([] { vss::CreateVSSDatabase(); }), 0);
}

}  // namespace

namespace {

std::string HistoryOf(const fs::path& repoPath) {
  git_libgit2_init();
  git_repository* repo = nullptr;
  std::string log;
  if (git_repository_open_bare(&repo, repoPath.c_str()) == 0) {
    git_revwalk* walk = nullptr;
    git_revwalk_new(&walk, repo);
    git_revwalk_push_glob(walk, "refs/heads/*");
    git_oid id;
    while (git_revwalk_next(&id, walk) == 0) log += git_oid_tostr_s(&id) + std::string("\n");
    git_revwalk_free(walk);
    git_repository_free(repo);
  }
  git_libgit2_shutdown();
  return log;
}

}  // namespace

// A HEAD that can't be read (cut short so that it names a branch that is not there, or garbage)
// is a damaged database: nothing is stored beside the history it hides, and a logon says so rather
// than finding an empty database.
TEST_F(VssTest, AnUnreadableHeadIsADamagedDatabaseNotAnEmptyOne) {
  const fs::path repo = dir / "ss" / "data" / "versions.git";
  const std::string history = HistoryOf(repo);
  const std::string sound = Read(repo / "HEAD");
  ASSERT_FALSE(history.empty());
  for (const char* head : {"ref: refs/heads/mast", "\x01\x02 not a reference\n"}) {
    SCOPED_TRACE(head);
    std::ofstream(repo / "HEAD", std::ios::binary | std::ios::trunc) << head;
    auto store = vss::Store::OpenIni(ini);
    std::string description;
    try {
      store->Commit("Admin", {{"Other/modOther.bas", "Attribute VB_Name = \"modOther\"\r\n"}}, "Added");
    } catch (const vb::VbError& e) {
      description = e.Description;
    }
    EXPECT_NE(description.find("is damaged: its current version can't be read"), std::string::npos) << description;
    EXPECT_NE(description.find((repo / "HEAD").string()), std::string::npos) << description;
    EXPECT_EQ(ErrorOf([&] { store->Find("$/Shop"); }), vb::vbErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { Logon("Bob", "secret"); }), vb::vbErrPathFileAccess);
    EXPECT_EQ(HistoryOf(repo), history);
    EXPECT_FALSE(fs::exists(repo / "refs" / "heads" / "mast"));
  }
  // Put right, the database is as it was.
  std::ofstream(repo / "HEAD", std::ios::binary | std::ios::trunc) << sound;
  EXPECT_EQ(Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Name(), "modMain.bas");
}

// A check-in killed as it moved the branch leaves the library's lock file on it (and on HEAD);
// under the store's own lock that can only be a dead process's, so the next check-in lands.
TEST_F(VssTest, ACheckinKilledAsItMovedTheBranchLeavesNothingInTheWay) {
  const fs::path repo = dir / "ss" / "data" / "versions.git";
  const std::string head = Read(repo / "HEAD");
  ASSERT_EQ(head.rfind("ref: ", 0), 0u) << head;
  std::string branch = head.substr(5);
  branch.erase(branch.find_last_not_of("\r\n") + 1);
  std::ofstream(repo / (branch + ".lock")) << "0000000000000000000000000000000000000000\n";
  std::ofstream(repo / "HEAD.lock") << head;
  const std::string before = HistoryOf(repo);
  auto store = vss::Store::OpenIni(ini);
  EXPECT_EQ(ErrorOf([&] { store->Commit("Bob", {{"Shop/modMain.bas", "version 2"}}, "Checked in"); }), 0);
  EXPECT_NE(HistoryOf(repo), before);
  EXPECT_EQ(store->Head().size(), 40u);
}

// Check-ins at the same moment (two users, each a store of their own, as two programs have) are
// stored one after the other: none is refused and none is lost.
// A version's moment is stored with the zone's offset in force at that moment: an hour after the
// switch to summer time began in UTC, the local clock already reads summer time.
TEST_F(VssTest, AVersionCarriesTheOffsetInForceAtItsMoment) {
  auto zone = std::make_optional<qvtest::ScopedEnv>("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  ::tzset();
  const long long switchUtc = 1774746000LL;  // 2026-03-29 01:00:00 UTC
  const struct {
    long long utc;
    int offsetMinutes;
  } cases[] = {{switchUtc - 1800, 60}, {switchUtc + 1800, 120}, {switchUtc + 3 * 3600, 120}};
  auto store = vss::Store::OpenIni(ini);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utc);
    const vb::MachineClock was = vb::SetMachineClock({[&] { return c.utc * 1000; }, {}, {}, {}});
    store->Commit("Bob", {{"Shop/modMain.bas", "version " + std::to_string(c.utc)}}, "Checked in");
    vb::SetMachineClock(was);
    git_repository* repo = nullptr;
    ASSERT_EQ(git_repository_open_bare(&repo, (dir / "ss" / "data" / "versions.git").c_str()), 0);
    git_oid head;
    git_commit* commit = nullptr;
    ASSERT_EQ(git_reference_name_to_id(&head, repo, "HEAD"), 0);
    ASSERT_EQ(git_commit_lookup(&commit, repo, &head), 0);
    EXPECT_EQ(git_commit_author(commit)->when.time, c.utc);
    EXPECT_EQ(git_commit_author(commit)->when.offset, c.offsetMinutes);
    git_commit_free(commit);
    git_repository_free(repo);
  }
  zone.reset();
  ::tzset();
}

TEST_F(VssTest, CheckinsAtTheSameTimeAreStoredOneAfterTheOther) {
  constexpr int kRounds = 40;
  const fs::path repo = dir / "ss" / "data" / "versions.git";
  const std::string earlier = HistoryOf(repo);
  const size_t before = std::count(earlier.begin(), earlier.end(), '\n');
  std::vector<std::string> failures;
  std::mutex failed;
  auto checkIns = [&](const std::string& user, const std::string& file) {
    auto store = vss::Store::OpenIni(ini);
    for (int i = 0; i < kRounds; ++i) {
      try {
        store->Commit(user, {{"Shop/" + file, "version " + std::to_string(i)}}, "Checked in " + file);
      } catch (const vb::VbError& e) {
        std::lock_guard<std::mutex> hold(failed);
        failures.push_back(user + ": " + e.Description);
      }
    }
  };
  std::thread bob(checkIns, "Bob", "modMain.bas"), alice(checkIns, "alice", "modOther.bas");
  bob.join();
  alice.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  const std::string history = HistoryOf(repo);
  EXPECT_EQ(static_cast<size_t>(std::count(history.begin(), history.end(), '\n')), before + 2 * kRounds);
  auto store = vss::Store::OpenIni(ini);
  const std::string last = "version " + std::to_string(kRounds - 1);
  EXPECT_EQ(store->Content(store->Find("$/Shop/modMain.bas")->blob), last);
  EXPECT_EQ(store->Content(store->Find("$/Shop/modOther.bas")->blob), last);
}

namespace {

// qvss as another program runs it, on the test's own registry file; `env` goes before it (a
// failing write's seam). Its exit status, and what it said on standard error in `said`.
int Qvss(const fs::path& dir, const std::string& args, std::string* said = nullptr, const std::string& env = {}) {
  const fs::path err = dir / "qvss-err.txt";
  const std::string command = "QVSS_PASSWORD=secret QORVANETTE_REGISTRY=" + shell::Quote(dir / "registry.db") + " " +
                              env + " " + shell::Quote(QVSS_PATH) + " " + args + " >/dev/null 2>" + shell::Quote(err);
  const int status = std::system(command.c_str());
  if (said) *said = Read(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Every write, sync and rename of one check-in failed in turn, as on a disk that fills at that
// moment, and then each of those into the versions lost by a disk that says it wrote them (only a
// read of what landed can tell): the check-in says it stored the version (exit 0) only when the
// version is what the database holds; otherwise it says nothing was stored, and the check-out and
// the writable copy are kept for another try.
TEST_F(VssTest, ACheckinSaysItStoredAVersionOnlyWhenTheDatabaseHoldsIt) {
  const fs::path local = dir / "work" / "modMain.bas";
  const std::string item = "'$/Shop/modMain.bas'";
  const std::string versions = fs::canonical(dir / "ss" / "data" / "versions.git").string();
  // The latest version's text; none when the database can't read it.
  const auto latest = [&]() -> std::optional<std::string> {
    try {
      auto store = vss::Store::OpenIni(ini);
      return store->Content(store->Find("$/Shop/modMain.bas")->blob);
    } catch (const vb::VbError&) {
      return std::nullopt;
    }
  };
  for (const char* disk : {"fails", "lies"}) {
    Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Checkout();
    const std::string seam =
        std::string(disk) == "lies" ? " QV_FAIL_WRITE_SILENTLY=1 QV_FAIL_WRITE_UNDER=" + shell::Quote(versions) : "";
    int failed = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE(std::string("the disk ") + disk + " at write " + std::to_string(n));
      const std::string text = "' version " + std::string(disk) + " " + std::to_string(n) + "\r\n";
      std::ofstream(local, std::ios::binary | std::ios::trunc) << text;
      const fs::path mark = dir / "failed-a-write";
      fs::remove(mark);
      std::string said;
      const int status = Qvss(dir, "checkin " + shell::Quote(ini) + " Bob " + item, &said,
                              "LD_PRELOAD=" + shell::Quote(QV_FAIL_NTH_WRITE) + " QV_FAIL_WRITE_AT=" +
                                  std::to_string(n) + " QV_FAIL_WRITE_MARK=" + shell::Quote(mark) + seam);
      const bool stored = latest() == text;
      const auto held = vss::Store::OpenIni(ini)->CheckoutOf("Shop/modMain.bas");
      if (!fs::exists(mark)) {  // past the check-in's last write: it ran whole
        EXPECT_EQ(status, 0) << said;
        EXPECT_TRUE(stored);
        EXPECT_GT(failed, 0) << "no write of the check-in failed it";
        break;
      }
      ASSERT_TRUE(status == 0 || status == 1) << said;
      EXPECT_EQ(stored, status == 0) << said;
      if (status == 1) {
        ++failed;
        EXPECT_TRUE(held && held->user == "Bob") << said;
        EXPECT_FALSE(ReadOnly(local)) << said;
      } else if (!held) {
        Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Checkout();
      }
    }
  }
  // Whatever failed left the database whole: the next check-in lands.
  Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Checkout();
  std::ofstream(local, std::ios::binary | std::ios::trunc) << "' last\r\n";
  EXPECT_EQ(Qvss(dir, "checkin " + shell::Quote(ini) + " Bob " + item), 0);
  EXPECT_EQ(latest(), "' last\r\n");
}

// Every write, sync and rename of a check-out and of an undo failed in turn: what the command says
// is what the database and the copy show. A check-out that fails holds nothing and leaves the copy
// read-only, as it was; an undo that fails keeps the check-out and the copy writable.
TEST_F(VssTest, ACheckoutOrUndoThatFailsAtAnyWriteLeavesTheCopyAsItsHoldSays) {
  const fs::path local = dir / "work" / "modMain.bas";
  const std::string latest = "Attribute VB_Name = \"modMain\"\r\nLine with LF only\nend";
  const std::string item = "'$/Shop/modMain.bas'";
  for (const char* command : {"checkout", "undocheckout"}) {
    const bool undo = std::string(command) == "undocheckout";
    int failed = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE(std::string(command) + " write " + std::to_string(n));
      auto store = vss::Store::OpenIni(ini);
      if (undo && !store->CheckoutOf("Shop/modMain.bas")) Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Checkout();
      if (!undo && store->CheckoutOf("Shop/modMain.bas")) store->RemoveCheckout("Shop/modMain.bas");
      if (fs::exists(local)) vb::SetReadOnly(local, false);
      std::ofstream(local, std::ios::binary | std::ios::trunc) << "' old\r\n";
      vb::SetReadOnly(local, !undo);
      const fs::path mark = dir / "failed-a-write";
      fs::remove(mark);
      std::string said;
      const int status = Qvss(dir, std::string(command) + " " + shell::Quote(ini) + " Bob " + item, &said,
                              "LD_PRELOAD=" + shell::Quote(QV_FAIL_NTH_WRITE) + " QV_FAIL_WRITE_AT=" +
                                  std::to_string(n) + " QV_FAIL_WRITE_MARK=" + shell::Quote(mark));
      ASSERT_TRUE(status == 0 || status == 1) << said;
      const bool held = vss::Store::OpenIni(ini)->CheckoutOf("Shop/modMain.bas").has_value();
      const bool holds = status == 0 ? !undo : undo;
      EXPECT_EQ(held, holds) << said;
      EXPECT_EQ(ReadOnly(local), !holds) << said;
      if (status == 0) {
        EXPECT_EQ(vb::ReadFileBytes(local), latest);
      }
      if (!fs::exists(mark)) {  // past the command's last write: it ran whole
        EXPECT_EQ(status, 0) << said;
        EXPECT_GT(failed, 0) << "no write failed the command";
        break;
      }
      failed += status == 1;
    }
  }
}

// Two check-outs of one file at the same moment (each a database opened of its own, as two
// programs have), by one user in two sessions or by two users: one holds it, the other is told
// who does, and the other's copy stays as it was, read-only.
TEST_F(VssTest, OfTwoCheckoutsOfOneFileAtOnceOneHoldsItAndTheOtherIsToldWho) {
  vss::Store::OpenIni(ini)->SetWorkingFolder("alice", "Shop", (dir / "alice").string());
  const struct {
    const char* user;
    const char* password;
    fs::path copy;
  } who[] = {{"Bob", "secret", dir / "work" / "modMain.bas"},
             {"Bob", "secret", dir / "bob2" / "modMain.bas"},
             {"alice", "", dir / "alice" / "modMain.bas"}};
  for (const auto& w : who) Logon(w.user, w.password)->VSSItem("$/Shop/modMain.bas")->Get(w.copy.string());
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}}) {
    const int pair[] = {a, b};
    std::shared_ptr<vss::VSSDatabase> sessions[2];
    for (int i = 0; i < 2; ++i) sessions[i] = Logon(who[pair[i]].user, who[pair[i]].password);
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(who[a].user) + "/" + who[b].user + " round " + std::to_string(round));
      vss::VSSItemRef items[2];
      for (int i = 0; i < 2; ++i) items[i] = sessions[i]->VSSItem("$/Shop/modMain.bas");
      std::atomic<int> ready{0};
      std::string refused[2];
      vb::ErrNumber errors[2] = {};
      auto take = [&](int i) {
        ++ready;
        while (ready < 2) {
        }
        try {
          items[i]->Checkout({}, who[pair[i]].copy.string());
        } catch (const vb::VbError& e) {
          errors[i] = e.Number;
          refused[i] = e.Description;
        }
      };
      std::thread first(take, 0), second(take, 1);
      first.join();
      second.join();
      ASSERT_EQ((errors[0] == 0) + (errors[1] == 0), 1) << refused[0] << refused[1];
      const int loser = errors[0] == 0 ? 1 : 0;
      const auto& winner = who[pair[1 - loser]];
      auto store = vss::Store::OpenIni(ini);
      const auto held = store->CheckoutOf("Shop/modMain.bas");
      ASSERT_TRUE(held);
      EXPECT_EQ(held->user, winner.user);
      EXPECT_EQ(held->local, winner.copy.string());
      EXPECT_EQ(errors[loser], vss::kErrCheckedOut);
      EXPECT_EQ(refused[loser], "'modMain.bas' is checked out by " + std::string(winner.user));
      EXPECT_TRUE(ReadOnly(who[pair[loser]].copy));
      store->RemoveCheckout("Shop/modMain.bas");
      fs::permissions(winner.copy, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
}

// A database folder copied elsewhere with its ini file is a database of its own: a check-out
// through the copy is not one of the original, nor written into the original's working folder
// outside the copied folder, which the copy refuses by name until it is given its own. An ini
// naming its data folder by a full path, as one written before, still opens it.
TEST_F(VssTest, ADatabaseFolderCopiedElsewhereIsADatabaseOfItsOwn) {
  fs::copy(dir / "ss", dir / "copy", fs::copy_options::recursive);
  const fs::path copy = dir / "copy" / "srcsafe.ini";
  auto db = vss::CreateVSSDatabase();
  db->Open(copy.string(), "Bob", "secret");
  auto item = db->VSSItem("$/Shop/modMain.bas");
  std::string refusal;
  EXPECT_EQ(qvtest::ErrorOf([&] { item->Checkout(); }, &refusal), vss::kErrNoWorkingFolder);
  EXPECT_EQ(refusal, "The working folder of $/Shop for Bob, " + (dir / "work").string() +
                         ", was set in the SourceSafe database that lay at " + (dir / "ss" / "data").string() +
                         ", of which the one at " + (dir / "copy" / "data").string() +
                         " is a copy, and is not used: set this database's own with qvss workfold " + copy.string() +
                         " Bob $/Shop FOLDER");
  EXPECT_FALSE(fs::exists(dir / "work" / "modMain.bas"));
  EXPECT_TRUE(vss::Store::OpenIni(copy)->Checkouts().empty());
  vss::Store::OpenIni(copy)->SetWorkingFolder("Bob", "Shop", (dir / "copy work").string());
  item->Checkout();
  EXPECT_FALSE(ReadOnly(dir / "copy work" / "modMain.bas"));
  EXPECT_FALSE(fs::exists(dir / "work" / "modMain.bas"));
  EXPECT_EQ(vss::Store::OpenIni(copy)->Checkouts().size(), 1u);
  EXPECT_TRUE(vss::Store::OpenIni(ini)->Checkouts().empty());
  EXPECT_EQ(Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->IsCheckedOut(), vss::VSSFILE_NOTCHECKEDOUT);
  // The original's own working folder is its own still, and the copy's check-out its own.
  EXPECT_EQ(Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->LocalSpec(), (dir / "work" / "modMain.bas").string());

  std::ofstream(dir / "full.ini") << "Data_Path = " << (dir / "ss" / "data").string() << "\r\n";
  EXPECT_EQ(vss::Store::OpenIni(dir / "full.ini")->DataFolder(), dir / "ss" / "data");
}

// A database can't be made where its folder can't be: the refusal names the folder in words, and
// no ini file is left naming it.
// A check-in into a database whose disk is full names the folder that refused and the system's
// reason, and stores nothing: the current version is the one before.
TEST_F(VssTest, ACheckinIntoAFullDatabaseFolderNamesItAndTheReason) {
  const fs::path small = dir / "small";
  qvtest::SmallDisk disk(small, "1m");
  if (!disk.Mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  auto store = vss::Store::Create(small / "srcsafe.ini", small / "data");
  store->Commit("Admin", {{"Shop/modMain.bas", "Attribute VB_Name = \"modMain\"\r\n"}}, "Added");
  const std::string before = store->Head();
  disk.Fill(16 * 1024);
  std::mt19937 random(3);
  std::string text(400000, ' ');
  for (char& c : text) c = static_cast<char>(random());
  std::string description;
  EXPECT_EQ(qvtest::ErrorOf([&] { store->Commit("Bob", {{"Shop/modMain.bas", text}}, "Checked in"); }, &description),
            vb::vbErrPathFileAccess);
  EXPECT_NE(description.find(vb::ShownPath(fs::canonical(small / "data") / "versions.git")), std::string::npos)
      << description;
  EXPECT_NE(description.find("No space left on device"), std::string::npos) << description;
  EXPECT_NE(description.find("nothing was stored"), std::string::npos) << description;
  EXPECT_EQ(store->Head(), before);
}

TEST_F(VssTest, ADatabaseFolderThatIsAFileIsRefusedByName) {
  std::ofstream(dir / "taken") << "x";
  std::ofstream(dir / "file") << "x";
  for (const fs::path& data : {dir / "taken", dir / "file" / "data"}) {
    SCOPED_TRACE(data.string());
    try {
      vss::Store::Create(dir / "new.ini", data);
      ADD_FAILURE() << "made a database in a file";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, vb::vbErrPathFileAccess);
      EXPECT_EQ(e.Description, "The database folder could not be made: " + vb::ShownPath(data) + ": Not a directory");
    }
    EXPECT_FALSE(fs::exists(dir / "new.ini"));
  }
}

// A kept place that leads out of the ini file's folder, by its names (a row edited by hand) or
// through a link made there since, is refused by name: nothing is written where it leads. A place
// set through such a link is kept as it was named and goes on working.
TEST_F(VssTest, AKeptPlaceLeadingOutOfTheIniFilesFolderIsRefused) {
  fs::create_directories(dir / "outside");
  fs::create_symlink(dir / "outside", dir / "ss" / "away");
  auto setRow = [&](const std::string& folder) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "ss" / "data" / "store.db").c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE workfolders SET folder = '" + folder + "', home = '', home_id = ''";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  for (const std::string row : {"./../..", "./work/../../outside", "./away"}) {
    SCOPED_TRACE(row);
    setRow(row);
    std::string refusal;
    EXPECT_EQ(qvtest::ErrorOf([&] { Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Get(); }, &refusal),
              vss::kErrNoWorkingFolder);
    EXPECT_NE(refusal.find("The place " + row + " that the SourceSafe database in"), std::string::npos) << refusal;
    EXPECT_FALSE(fs::exists(dir / "modMain.bas"));
    EXPECT_FALSE(fs::exists(dir / "outside" / "modMain.bas"));
  }
  setRow("./work");
  Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Get();
  EXPECT_TRUE(fs::exists(dir / "ss" / "work" / "modMain.bas"));

  vss::Store::OpenIni(ini)->SetWorkingFolder("Bob", "Shop", (dir / "ss" / "away").string());
  Logon("Bob", "secret")->VSSItem("$/Shop/modMain.bas")->Get();
  EXPECT_TRUE(fs::exists(dir / "outside" / "modMain.bas"));
}

// An ini file reached through a link (a shared one linked into each user's folder) opens the
// database beside the file itself, not one beside the link.
TEST_F(VssTest, AnIniReachedThroughALinkOpensTheDatabaseBesideItsFile) {
  fs::create_directories(dir / "home");
  fs::create_symlink(ini, dir / "home" / "srcsafe.ini");
  EXPECT_EQ(fs::canonical(vss::Store::OpenIni(dir / "home" / "srcsafe.ini")->DataFolder()),
            fs::canonical(dir / "ss" / "data"));
}

// A working folder inside the ini file's folder goes with a copy of that folder: a check-out
// through the copy writes in the copy's, the original's working copy stays byte for byte as it
// was and its database lists nothing. A database moved (renamed) keeps a working folder outside
// it; one copied refuses the original's check-outs there.
TEST_F(VssTest, AWorkingFolderInsideTheDatabasesFolderGoesWithItsCopy) {
  const fs::path base = dir / "base", baseIni = base / "srcsafe.ini";
  auto store = vss::Store::Create(baseIni, base / "data");
  store->AddUser("Bob", "secret");
  store->Commit("Admin", {{"Shop/modMain.bas", "Attribute VB_Name = \"modMain\"\r\n"}}, "Added");
  store->SetWorkingFolder("Bob", "Shop", (base / "work").string());
  auto open = [](const fs::path& at) {
    auto db = vss::CreateVSSDatabase();
    db->Open(at.string(), "Bob", "secret");
    return db;
  };
  open(baseIni)->VSSItem("$/Shop/modMain.bas")->Get();
  const std::string before = Read(base / "work" / "modMain.bas");
  fs::copy(base, dir / "A2", fs::copy_options::recursive);
  auto copied = open(dir / "A2" / "srcsafe.ini")->VSSItem("$/Shop/modMain.bas");
  EXPECT_EQ(copied->LocalSpec(), (dir / "A2" / "work" / "modMain.bas").string());
  copied->Checkout();
  EXPECT_FALSE(ReadOnly(dir / "A2" / "work" / "modMain.bas"));
  EXPECT_TRUE(ReadOnly(base / "work" / "modMain.bas"));
  EXPECT_EQ(Read(base / "work" / "modMain.bas"), before);
  EXPECT_TRUE(vss::Store::OpenIni(baseIni)->Checkouts().empty());
  const auto held = vss::Store::OpenIni(dir / "A2" / "srcsafe.ini")->Checkouts();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].local, (dir / "A2" / "work" / "modMain.bas").string());
  // With the original gone, the copy makes no folder where it lay.
  fs::remove_all(base);
  std::ofstream(dir / "A2" / "work" / "modMain.bas", std::ios::binary) << "changed";
  EXPECT_EQ(copied->Checkin(), "");
  EXPECT_FALSE(fs::exists(base));

  // Outside: kept where it is for a move, refused by the copy for a check-out of the original.
  vss::Store::OpenIni(dir / "A2" / "srcsafe.ini")->SetWorkingFolder("Bob", "Shop", (dir / "outside").string());
  open(dir / "A2" / "srcsafe.ini")->VSSItem("$/Shop/modMain.bas")->Checkout();
  fs::rename(dir / "A2", dir / "moved");
  auto moved = open(dir / "moved" / "srcsafe.ini")->VSSItem("$/Shop/modMain.bas");
  EXPECT_EQ(moved->LocalSpec(), (dir / "outside" / "modMain.bas").string());
  fs::copy(dir / "moved", dir / "again", fs::copy_options::recursive);
  auto again = open(dir / "again" / "srcsafe.ini")->VSSItem("$/Shop/modMain.bas");
  std::string refusal;
  EXPECT_EQ(qvtest::ErrorOf([&] { again->Checkin(); }, &refusal), vss::kErrNoWorkingFolder);
  EXPECT_EQ(refusal, "'modMain.bas' was checked out in the SourceSafe database that lay at " + (dir / "A2" / "data").string() +
                         ", of which the one at " + (dir / "again" / "data").string() + " is a copy; its working copy " +
                         (dir / "outside" / "modMain.bas").string() + " is that database's: check it in or undo it there");
  EXPECT_FALSE(ReadOnly(dir / "outside" / "modMain.bas"));
  EXPECT_EQ(moved->Checkin(), "");
  EXPECT_TRUE(ReadOnly(dir / "outside" / "modMain.bas"));
}
