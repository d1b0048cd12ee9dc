#include "vbrt/edge/Programs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "vbrt/edge/HostNames.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

// The programs this process started and has not yet seen end.
struct Started {
  std::mutex mutex;
  std::set<long> running;
  std::map<long, int> ended;    // the wait status of each that ended and was not yet asked about
  std::map<long, int> outputs;  // the file each one started with its output kept writes to
};

Started& Programs() {
  static Started* started = new Started;  // reaper threads may outlive static destruction
  return *started;
}

// The processes a program started, and theirs, as the system lists them now: what a program that
// shares this process's group leaves running when it alone is stopped (the shell that reads
// VISUAL waits for the editor it started, and would leave it holding the terminal).
std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsDigit))
      continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    if (rest >> state >> parent) children.emplace(static_cast<pid_t>(parent), static_cast<pid_t>(std::stol(name)));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> open{root};
  while (!open.empty()) {
    const pid_t parent = open.back();
    open.pop_back();
    for (auto [at, end] = children.equal_range(parent); at != end; ++at) {
      found.push_back(at->second);
      open.push_back(at->second);
    }
  }
  return found;
}

}  // namespace

void WatchStartedProgram(long processId, int output) {
  {
    std::lock_guard lock(Programs().mutex);
    Programs().running.insert(processId);
    if (output >= 0) Programs().outputs[processId] = output;
  }
  // Nobody waits for the program, as Shell doesn't; a reaper keeps it from lingering as a zombie
  // and notes how it ended.
  std::thread([processId] {
    int status = 0;
    while (::waitpid(static_cast<pid_t>(processId), &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(Programs().mutex);
    Programs().running.erase(processId);
    Programs().ended[processId] = status;
  }).detach();
}

bool ProgramRunning(long processId) {
  std::lock_guard lock(Programs().mutex);
  return Programs().running.count(processId) > 0;
}

namespace {

// The signal goes to the group only while its leader is not yet reaped, so that its id cannot
// name another process's group by then. An editor of the terminal shares this process's group:
// it and what it started are signalled, each of them.
void SignalProgram(long processId, int signal) {
  std::lock_guard lock(Programs().mutex);
  if (Programs().running.count(processId) == 0) return;
  const pid_t pid = static_cast<pid_t>(processId);
  if (::getpgid(pid) == pid) {
    ::kill(-pid, signal);
    return;
  }
  for (pid_t started : Descendants(pid)) ::kill(started, signal);
  ::kill(pid, signal);
}

}  // namespace

void StopProgram(long processId) { SignalProgram(processId, SIGTERM); }

void KillProgram(long processId) {
  SignalProgram(processId, SIGKILL);
  for (int waited = 0; waited < 100 && ProgramRunning(processId); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::optional<ProgramEnd> ProgramEnded(long processId) {
  int status = 0, output = -1;
  {
    std::lock_guard lock(Programs().mutex);
    auto ended = Programs().ended.find(processId);
    if (ended == Programs().ended.end()) return std::nullopt;
    status = ended->second;
    Programs().ended.erase(ended);
    if (auto kept = Programs().outputs.find(processId); kept != Programs().outputs.end()) {
      output = kept->second;
      Programs().outputs.erase(kept);
    }
  }
  ProgramEnd end;
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  else end.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  if (output >= 0) {
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(output, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      end.Output.append(buffer, static_cast<size_t>(n));
      at += n;
    }
    ::close(output);
    end.Output = HostText(end.Output);
  }
  return end;
}

}  // namespace vb
