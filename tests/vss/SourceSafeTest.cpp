// The source-control stand-in over a real store: logons, items by path, and the working copies'
// read-only state through Get, Checkout, Checkin and UndoCheckout.
#include "vss/SourceSafe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "registry/Registry.h"
#include "vss/Store.h"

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
    dir = fs::temp_directory_path() / ("qv-vss-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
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
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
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

TEST_F(VssTest, AnItemNameThatIsNoFileNameNeverReachesTheDisk) {
  vss::Store::OpenIni(ini)->Commit("Admin", {{"Shop/..\\evil.bas", "x"}}, "odd");
  auto item = Logon("Bob", "secret")->VSSItem("$/Shop/..\\evil.bas");
  EXPECT_EQ(ErrorOf([&] { item->LocalSpec(); }), vss::kErrBadItemName);
  EXPECT_EQ(ErrorOf([&] { item->Get(); }), vss::kErrBadItemName);
  EXPECT_FALSE(fs::exists(dir / "evil.bas"));
  EXPECT_FALSE(fs::exists(dir / "work" / "..\\evil.bas"));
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
