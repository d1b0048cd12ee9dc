// What a user's store holds after the add-in's first connection, as qvreg exports it: every key,
// value and order, byte for byte. The add-in's tables are reshaped from time to time; this pins
// that the defaults they write do not move. The export is made by scripts/first-run-export, the
// one way README gives to write the fixture anew, so the recipe runs here too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QvideRun.h"
#include "support/ShellQuote.h"

namespace qvide::testing {
namespace {

TEST(FirstRunExport, AFreshStoreExportsAsItAlwaysHas) {
  QvideRun run;  // for its folder
  const fs::path exported = run.Work().parent_path() / "first-run.reg";
  const fs::path script = fs::path(QV_TEST_FIXTURES).parent_path().parent_path() / "scripts" / "first-run-export";
  const std::string command = "QVIDE=" + shell::Quote(QVIDE_PATH) + " QVREG=" + shell::Quote(QVREG_PATH) + " sh " +
                              shell::Quote(script.string()) + " >" + shell::Quote(exported.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string expected = ReadAll(fs::path(QV_TEST_FIXTURES) / "first-run" / "Qorvanette.reg");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(ReadAll(exported) == expected) << "the first-run export differs from tests/fixtures/first-run";
}

}  // namespace
}  // namespace qvide::testing
