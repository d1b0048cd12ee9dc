// Whose a file is after a save, and what mode a new one takes; and whose the folder is where a
// user's records of saves are kept. Another user is a uid and gid of its own (no
// account needed), which only root can take: run by another user the tests that need one are
// skipped, saying so.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/ErrorOf.h"
#include "support/WriteLimits.h"
#include "support/Writable.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kAlice = 61101, kBob = 61102, kTeam = 61110;

class OwnersAndModes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    base = vb::TempFolder() / ("qv-owners-" + std::to_string(rd()));
    fs::create_directories(base);
    fs::permissions(base, fs::perms::all);
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  }
  void TearDown() override {
    if (savedData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    qvtest::MakeWritable(base);
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  static void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static struct stat Stat(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
  }
  // The body run as `uid` with primary group `gid`, a member of `groups` too.
  template <class Body>
  static qvtest::ChildError As(unsigned uid, unsigned gid, std::vector<gid_t> groups, Body&& body) {
    return qvtest::ErrorInChild(
        [&] {
          if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            vb::Raise(vb::vbErrInternal, {}, "could not become user " + std::to_string(uid));
        },
        body);
  }

  fs::path base;
  std::string savedData;
};

// A teammate's save of a file in a folder the team may write, which does not pass its group on
// (chmod g+w without g+s): the file keeps the team's group and mode, so the team may still write
// it. Where the saver is no member of the file's group and may not give it its owner either, the
// text lands and the save says whose the file is now.
TEST_F(OwnersAndModes, ASaveKeepsTheFilesGroupWhereTheSaverMayAndSaysWhereItCannot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to save as two users";
  const struct {
    const char* name;
    unsigned folderMode, fileGroup, fileMode;
    std::vector<gid_t> saverGroups;
    unsigned groupAfter;
    long error;
  } cases[] = {
      {"a member of the team", 0775, kTeam, 0664, {kTeam}, kTeam, 0},
      {"a user of no group of the file's", 0777, kAlice, 0666, {}, kBob, vb::vbErrPermissionDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = base / c.name, file = folder / "modS.bas";
    Put(file, "' alice's\r\n");
    ASSERT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(file.c_str(), kAlice, c.fileGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    const qvtest::ChildError seen = As(kBob, kBob, c.saverGroups, [&] { vb::WriteFileAtomic(file, "' bob's\r\n"); });
    EXPECT_EQ(seen.Number, c.error) << seen.Description;
    EXPECT_EQ(vb::ReadFileBytes(file), "' bob's\r\n");
    const struct stat st = Stat(file);
    EXPECT_EQ(st.st_gid, c.groupAfter);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    if (c.error) {
      EXPECT_EQ(seen.Description, "Permission denied: " + file.string() + " is saved, but neither its owner " +
                                      vb::AccountName(kAlice) + " nor its group " + vb::GroupName(kAlice) +
                                      " could be kept: " + vb::AccountName(kBob) +
                                      " is not a member of that group, and the file now belongs to " +
                                      vb::AccountName(kBob) + ", group " + vb::GroupName(kBob));
    }
  }
}

// A new file takes the mode every program's new file takes: 0666 less the umask.
TEST_F(OwnersAndModes, ANewFileTakesTheUmask) {
  const struct {
    mode_t umask, mode;
  } cases[] = {{002, 0664}, {022, 0644}, {077, 0600}};
  const mode_t was = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    ::umask(c.umask);
    const fs::path fresh = base / ("new" + std::to_string(c.umask) + ".bas"),
                   written = base / ("written" + std::to_string(c.umask) + ".bas");
    vb::WriteNewFile(fresh, "' new\r\n");
    vb::WriteFileAtomic(written, "' new\r\n");
    EXPECT_EQ(Stat(fresh).st_mode & 07777, c.mode);
    EXPECT_EQ(Stat(written).st_mode & 07777, c.mode);
  }
  ::umask(was);
}

// The user's records of saves are used only while they are the user's own and no one else may
// change them: a folder of them open to others is refused by name, by a save that needs a record
// and by the open, until it is the user's alone again.
TEST_F(OwnersAndModes, RecordsOthersMayChangeAreRefusedByName) {
  const fs::path records = base / "data" / "qorvanette" / "unfinished writes";
  fs::create_directories(records);
  Put(base / "App" / "modS.bas", "' old\r\n");
  fs::create_directories(base / "Other");
  fs::create_hard_link(base / "App" / "modS.bas", base / "Other" / "modS.bas");
  ASSERT_EQ(::chmod(records.c_str(), 0777), 0);
  std::string said;
  EXPECT_EQ(qvtest::ErrorOf([&] { vb::WriteFileAtomic(base / "App" / "modS.bas", "' new\r\n"); }, &said),
            vb::vbErrPathFileAccess);
  const std::string refusal = "Path/File access error: " + records.string() +
                              ", the folder of the records of saves cut short, can be changed by other users (mode 0777), "
                              "and is not used: another user could read or change what it holds. Make it " +
                              vb::AccountName(::geteuid()) + "'s alone to change (chmod go-w)";
  EXPECT_TRUE(said.starts_with(refusal)) << said;
  EXPECT_TRUE(said.ends_with(". Nothing was written")) << said;
  EXPECT_EQ(vb::ReadFileBytes(base / "Other" / "modS.bas"), "' old\r\n");
  const vb::LeftWrites left = vb::FinishWritesLeftFor({base / "App" / "modS.bas"});
  ASSERT_EQ(left.failed.size(), 1u);
  EXPECT_TRUE(left.failed[0].Description.starts_with(refusal)) << left.failed[0].Description;
  ASSERT_EQ(::chmod(records.c_str(), 0700), 0);
  vb::WriteFileAtomic(base / "App" / "modS.bas", "' new\r\n");
  EXPECT_EQ(vb::ReadFileBytes(base / "Other" / "modS.bas"), "' new\r\n");
}

}  // namespace
