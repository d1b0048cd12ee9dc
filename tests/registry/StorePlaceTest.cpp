// Whose the settings store is: one another user owns or may change is refused by name, and a user
// with no home and no account keeps it in a folder of that user's alone. Another user is a uid of
// its own (no account needed), which only root can take: run by another user these tests are
// skipped, saying so.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "RegistryFixture.h"
#include "registry/Settings.h"
#include "support/ErrorOf.h"
#include "support/WriteLimits.h"
#include "vbrt/edge/Environment.h"

namespace {

using namespace regtest;
using StorePlace = FreshRegistry;

constexpr unsigned kAlice = 61201;

// XDG_DATA_HOME set for a test, and put back as it was.
struct DataHome {
  explicit DataHome(const fs::path& data) {
    if (const char* was = std::getenv("XDG_DATA_HOME")) saved = was;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  ~DataHome() {
    if (saved)
      ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  std::optional<std::string> saved;
};

// A store another user owns, one others may change, and the folder it is kept in by default open
// to others: each refused by name, with why, and nothing read from or written to it.
TEST_F(StorePlace, AStoreAnotherUserOwnsOrMayChangeIsRefusedByName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the store another owner";
  const fs::path store = dir / "named.db", data = dir / "data", folder = data / "qorvanette";
  std::ofstream(store, std::ios::binary).flush();
  fs::create_directories(folder);
  const DataHome home(data);
  const struct {
    const char* name;
    fs::path place, opened;
    unsigned owner, mode;
    std::string refusal;
  } cases[] = {
      {"another user's store", store, store, kAlice, 0600,
       ", the registry file, belongs to " + vb::AccountName(kAlice) + ", not to " + vb::AccountName(0) + " (mode 0600)"},
      {"a store others may change", store, store, 0, 0666, ", the registry file, can be changed by other users (mode 0666)"},
      {"its default folder open to others", folder, folder / "registry.db", 0, 0777,
       ", the folder of the registry file, can be changed by other users (mode 0777)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chown(c.place.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(c.place.c_str(), c.mode), 0);
    std::string refused;
    EXPECT_EQ(qvtest::ErrorOf([&] { reg::OpenStore(c.opened); }, &refused), vb::vbErrPathFileAccess);
    EXPECT_TRUE(refused.starts_with("Path/File access error: " + c.place.string() + c.refusal)) << refused;
    ASSERT_EQ(::chown(c.place.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(c.place.c_str(), 0700), 0);
  }
  EXPECT_EQ(fs::file_size(store), 0u);
  EXPECT_FALSE(fs::exists(folder / "registry.db"));
  reg::OpenStore(folder / "registry.db");
  vb::SaveSetting("Qorvanette", "Options", "Kept", "1");
  EXPECT_EQ(vb::GetSetting("Qorvanette", "Options", "Kept"), "1");
  reg::OpenStore(file);
}

// A first run under a umask that opens new folders to the group (002, many systems' default): the
// folder the store is kept in by default is made the user's alone, so the store it holds is used,
// not refused as one others may change.
TEST_F(StorePlace, AFirstRunUnderAGroupUmaskMakesTheDefaultFolderPrivate) {
  const fs::path data = dir / "fresh" / "share", folder = data / "qorvanette";
  const DataHome home(data);
  const mode_t umaskWas = ::umask(002);
  std::string refused;
  const long number = qvtest::ErrorOf([&] { reg::OpenStore(vb::UserDataFolder() / "registry.db"); }, &refused);
  ::umask(umaskWas);
  EXPECT_EQ(number, 0) << refused;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  if (number == 0) {
    vb::SaveSetting("Qorvanette", "Options", "Kept", "1");
    EXPECT_EQ(vb::GetSetting("Qorvanette", "Options", "Kept"), "1");
  }
  reg::OpenStore(file);
}

// A user with no home (HOME unset) and no account, as a container's arbitrary uid runs: the
// settings go in a folder made for that user alone in the temporary folder, never in one that
// another user may have made first; one planted where that folder goes is refused by name, saying
// how to choose a place.
TEST_F(StorePlace, AUserWithNoHomeKeepsTheStoreInAFolderOfItsOwnOrNone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as a uid with no account";
  unsigned homeless = 61290;
  while (::getpwuid(homeless)) ++homeless;
  const fs::path temp = dir / "tmp", alone = temp / ("qorvanette-" + std::to_string(homeless));
  fs::create_directories(temp);
  fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit);
  // A setting stored and read back by the user, as qvreg set and get do.
  const auto asHomeless = [&] {
    return qvtest::ErrorInChild(
        [&] {
          const gid_t none[] = {static_cast<gid_t>(homeless)};
          if (::setgroups(1, none) != 0 || ::setgid(homeless) != 0 || ::setuid(homeless) != 0)
            vb::Raise(vb::vbErrInternal, {}, "could not become user " + std::to_string(homeless));
          ::unsetenv("HOME");
          ::unsetenv("XDG_DATA_HOME");
          ::unsetenv("QORVANETTE_REGISTRY");
          ::setenv("TMPDIR", temp.c_str(), 1);
        },
        [] {
          reg::OpenStore(vb::UserDataFolder() / "registry.db");
          vb::SaveSetting("Qorvanette", "Options", "Password", "secret");
          if (vb::GetSetting("Qorvanette", "Options", "Password") != "secret") vb::Raise(vb::vbErrInternal, {}, "not kept");
        });
  };
  fs::create_directories(alone);
  ASSERT_EQ(::chown(alone.c_str(), kAlice, kAlice), 0);
  ASSERT_EQ(::chmod(alone.c_str(), 0777), 0);
  const qvtest::ChildError refused = asHomeless();
  EXPECT_EQ(refused.Number, vb::vbErrPathFileAccess);
  const std::string user = vb::AccountName(homeless);
  EXPECT_EQ(refused.Description, "Path/File access error: " + alone.string() + ", the folder of the registry file, belongs to " +
                                     vb::AccountName(kAlice) + ", not to " + user +
                                     " (mode 0777), and is not used: another user could read or change what it holds. "
                                     "Set HOME to a folder of " + user + "'s own, or QORVANETTE_REGISTRY to a settings file of " +
                                     user + "'s own");
  EXPECT_FALSE(fs::exists(alone / "registry.db"));
  fs::remove_all(alone);
  const qvtest::ChildError made = asHomeless();
  EXPECT_EQ(made.Number, 0) << made.Description;
  struct stat st {};
  ASSERT_EQ(::stat(alone.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, homeless);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((alone / "registry.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

}  // namespace
