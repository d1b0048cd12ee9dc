// What a signal that ends the process leaves: a program started, or a file made, just as the
// signal comes is still stopped, or removed, however late the listing would have come after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/Processes.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/Shell.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process set up to clean up on ending signals; it must end by SIGTERM.
void InAChildEndedBySigterm(const std::function<void()>& body) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGTERM, SIG_DFL);
    vb::CleanUpOnEndingSignals();
    body();
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// Whether the process ends within five seconds.
bool Gone(pid_t pid) {
  for (int waited = 0; waited < 500; ++waited) {
    if (testing_support::Gone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The signal comes after the start and before the program could be listed, the process's main
// thread kept from going on meanwhile, as a loaded machine keeps it.
TEST(EndingSignals, AProgramStartedAsTheSignalComesIsStopped) {
  const fs::path told = vb::TempFolder() / ("qv-ending-" + std::to_string(::getpid()));
  InAChildEndedBySigterm([&] {
    vb::StartStoppedOnEndingSignal([&] {
      const long id = vb::RunProgram({"/bin/sleep", "300"});
      std::ofstream(told) << id;
      ::kill(::getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return id;
    });
  });
  pid_t sleeper = 0;
  std::ifstream(told) >> sleeper;
  fs::remove(told);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Gone(sleeper));
  ::kill(sleeper, SIGKILL);
}

TEST(EndingSignals, AFileMadeAsTheSignalComesIsRemoved) {
  const fs::path made = vb::TempFolder() / ("qv-ending-" + std::to_string(::getpid()) + ".tmp");
  InAChildEndedBySigterm([&] {
    vb::MakeRemovedOnEndingSignal([&] {
      std::ofstream(made) << "half";
      ::kill(::getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return made;
    });
  });
  EXPECT_FALSE(fs::exists(made));
  fs::remove(made);
}

}  // namespace
