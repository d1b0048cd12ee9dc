// The add-in as the IDE loads it: every subsystem whole, each tool's window registered with its
// launcher when the library loads. A tool whose window forgets to register builds, passes its
// own suite, and opens nothing when clicked; only the whole library shows it.
#include <gtest/gtest.h>

#include "commands/Launchers.h"

namespace {

TEST(LauncherRegistration, EveryLauncherRowHasItsToolsWindow) {
  std::vector<std::string> missing;
  for (const qv::LauncherRow& row : qv::LauncherRows())
    if (!qv::IsLauncherRegistered(row.Launcher)) missing.emplace_back(row.Launcher);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  // And no launcher name is claimed by two of the library's files, which would stop every start.
  EXPECT_TRUE(qv::LaunchersRegisteredTwice().empty()) << ::testing::PrintToString(qv::LaunchersRegisteredTwice());
}

}  // namespace
