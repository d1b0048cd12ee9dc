#include "vbrt/edge/EndingSignals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vbrt/edge/Environment.h"
#include "vbrt/edge/Programs.h"

namespace vb {

namespace {

struct Listed {
  std::mutex mutex;
  std::vector<std::string> folders;  // kept as text: a save lists one for each file it writes
  std::size_t checkAt = 64;  // the list's length at which the names gone from disk are dropped
  std::vector<long> programs;
  std::string alsoSaid;
};

Listed& Lists() {
  static Listed* lists = new Listed;  // the clean-up may run while statics are destroyed
  return *lists;
}

// The program's name for the word said as the process ends; empty: nothing is said.
std::string& Speaker() {
  static std::string* name = new std::string;
  return *name;
}

// Tells the person why the process ends, with standard error already pointed at nothing: a
// progress line the rest of the process draws meanwhile lands there, never after the word.
void SayEnding(int signal) {
  if (Speaker().empty()) return;
  const char* why = EndingSignalWord(signal);
  // At a terminal the line starts afresh, over whatever was drawn on it last (a progress line).
  const std::string said = ClearTerminalLine(STDERR_FILENO) + Speaker() + ": " + why + "; the run was stopped\n" +
                           (Lists().alsoSaid.empty() ? "" : Lists().alsoSaid + "\n");
  std::fflush(stderr);
  const int sayTo = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing >= 0) {
    ::dup2(nothing, STDERR_FILENO);
    ::close(nothing);
  }
  if (sayTo < 0) return;
  (void)!::write(sayTo, said.data(), said.size());
  ::close(sayTo);
}

// The handler only tells the clean-up's thread which signal came: nothing else it could do is
// safe inside a signal handler.
int wake = -1;

void OnEndingSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  (void)!::write(wake, &number, 1);
  errno = saved;
}

void RemoveFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// Holds the lists to the end: a folder's owner removing it meanwhile, or the process's exit,
// waits for the clean-up, so that nothing ends it half-way.
[[noreturn]] void CleanUpAndEnd(int signal) {
  Lists().mutex.lock();
  SayEnding(signal);
  const std::vector<std::string> folders = Lists().folders;
  const std::vector<long> programs = Lists().programs;
  // The programs first: they may be writing into the folders.
  for (long program : programs) StopProgram(program);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline &&
         std::any_of(programs.begin(), programs.end(), [](long p) { return ProgramRunning(p); }))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (long program : programs) KillProgram(program);
  // The rest of the process runs on meanwhile and may still put a file into a folder: a removal
  // that meets one is tried again.
  for (const auto& folder : folders) {
    std::error_code ec;
    for (int tries = 0; tries < 20; ++tries) {
      RemoveFolder(folder);
      if (!std::filesystem::exists(folder, ec)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace

const char* EndingSignalWord(int signal) {
  return signal == SIGINT    ? "interrupted"
         : signal == SIGHUP  ? "its terminal was closed"
         : signal == SIGQUIT ? "quit"
                             : "terminated";
}

void CleanUpOnEndingSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    wake = fds[1];
    std::thread([from = fds[0]] {
      unsigned char number = 0;
      ssize_t n = 0;
      while ((n = ::read(from, &number, 1)) < 0 && errno == EINTR) {
      }
      if (n == 1) CleanUpAndEnd(number);
    }).detach();
    std::atexit([] { std::lock_guard lock(Lists().mutex); });
    for (int signal : kEndingSignals) {
      struct sigaction before {};
      if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = OnEndingSignal;
      action.sa_flags = SA_RESTART;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

void SayOnEndingSignal(const std::string& program) {
  std::lock_guard lock(Lists().mutex);
  Speaker() = program;
}

void AlsoSayOnEndingSignal(const std::string& line) {
  std::lock_guard lock(Lists().mutex);
  Lists().alsoSaid = line;
}

std::filesystem::path MakeRemovedOnEndingSignal(const std::function<std::filesystem::path()>& make) {
  // While the clean-up runs it holds the lists to the end: nothing is made then.
  std::lock_guard lock(Lists().mutex);
  std::filesystem::path made = make();
  if (made.empty()) return made;
  auto& listed = Lists();
  // Checked only as the list doubles, so that a save of many files stays linear.
  if (listed.folders.size() >= listed.checkAt) {
    std::erase_if(listed.folders, [](const std::string& p) {
      struct stat st {};
      return ::lstat(p.c_str(), &st) != 0;
    });
    listed.checkAt = std::max<std::size_t>(64, 2 * listed.folders.size());
  }
  listed.folders.push_back(made.native());
  return made;
}

void RemoveListedFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(Lists().mutex);
  RemoveFolder(folder);
  std::erase(Lists().folders, folder.native());
}

long StartStoppedOnEndingSignal(const std::function<long()>& start) {
  // While the clean-up runs it holds the lists to the end: nothing is started then.
  std::lock_guard lock(Lists().mutex);
  const long processId = start();
  // Programs that have ended are dropped, so that the list stays as short as what runs.
  std::erase_if(Lists().programs, [](long p) { return !ProgramRunning(p); });
  Lists().programs.push_back(processId);
  return processId;
}

}  // namespace vb
