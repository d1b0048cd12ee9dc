// What a user's store holds after the add-in's first connection, as qvreg exports it: every key,
// value and order, byte for byte. The add-in's tables are reshaped from time to time; this pins
// that the defaults they write do not move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QvideRun.h"
#include "support/ShellQuote.h"

namespace qvide::testing {
namespace {

TEST(FirstRunExport, AFreshStoreExportsAsItAlwaysHas) {
  QvideRun run(fs::path(QV_TEST_FIXTURES) / "vbide");
  ASSERT_EQ(run.Run("", "Group.vbg"), 0) << run.Err;
  const fs::path registry = run.Work().parent_path() / "registry.db";
  const fs::path exported = run.Work().parent_path() / "first-run.reg";
  const std::string command = shell::Quote(QVREG_PATH) + " --registry " + shell::Quote(registry.string()) +
                              " export 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette' >" +
                              shell::Quote(exported.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string expected = ReadAll(fs::path(QV_TEST_FIXTURES) / "first-run" / "Qorvanette.reg");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(ReadAll(exported) == expected) << "the first-run export differs from tests/fixtures/first-run";
}

}  // namespace
}  // namespace qvide::testing
