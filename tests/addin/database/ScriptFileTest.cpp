// The data script is written beside its target and replaces it only when whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "database/ScriptFile.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Ctrl+C while the script is written ends the run by the signal and leaves nothing of the script
// beside its target, which stays as it was.
TEST(ScriptFile, ASignalDuringTheScriptLeavesNoTemporaryFile) {
  std::random_device rd;
  const fs::path dir = vb::TempFolder() / ("qv-scriptfile-" + std::to_string(rd()));
  fs::create_directories(dir);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vb::CleanUpOnEndingSignals();
    qv::ScriptFile script(dir / "Data.sql");
    script.WriteLine("INSERT INTO Customers VALUES (1)");
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

}  // namespace
