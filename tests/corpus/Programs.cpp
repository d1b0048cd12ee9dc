/*
 * Starts child programs, waits for them and ends those that run too long or outlive a stop of the
 * check. The signal handler only stores the signal's number in one atomic, which RunProgram polls
 * between its looks at the child, so StopOnSignals has to run first for a stop to be noticed
 * there. CannotStart is a plain trial run beside this, with neither time limit nor group.
 */
#include "Programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <optional>
#include <thread>

#include "vbrt/edge/EndingSignals.h"

extern char** environ;

namespace corpus {

namespace {

std::atomic<int> stopSignal{0};

// Runs inside a signal handler, where little is allowed: it stores the number and leaves all
// ending of programs to the loops that ask StopSignal.
void NoteStop(int signal) { stopSignal = signal; }

}  // namespace

void StopOnSignals() {
  for (int signal : vb::kEndingSignals) {
    struct sigaction before {};
    // A signal ignored when the check started (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteStop;
    // Lets interrupted system calls such as reads and writes resume after the handler, so other
    // code need not deal with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return stopSignal; }

Ended RunProgram(const std::vector<std::string>& argv, const std::string& folder, const std::vector<std::string>& setEnv,
                 const std::string& out, const std::string& err, int limitSeconds) {
  Ended ended;
  if (StopSignal()) {
    ended.stopped = true;
    return ended;
  }
  // The given settings come first, then each inherited entry whose name none of them sets, so that
  // no name stands twice.
  std::vector<std::string> env(setEnv);
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The name keeps its "=": with "PATH=/bin" set, an inherited "PATH=..." is dropped but
    // "PATHEXT=..." stays.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& set : setEnv) replaced = replaced || set.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  // These arrays only point into `argv` and `env`, so neither may change before the spawn.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added: the folder changes first, so relative names in
  // `out` and `err` are opened inside `folder`.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A group of its own: the terminal's Ctrl+C reaches the check alone, which stops the program
  // with whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec. Under nohup, say, the program would inherit that,
  // so each of these is set back to its default action.
  for (int signal : vb::kEndingSignals) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means a new group numbered as the child's own pid, which is what lets kill(-pid) below
  // reach the program and what it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Nothing was started: the status stays -1 and both flags stay false.
  if (failed != 0) return ended;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::optional<Clock::time_point> asked;  // when it was asked to end
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const auto now = Clock::now();
    // Asked only once, and a stop takes precedence over the limit when both hold. With a limit of
    // 60 the SIGTERM goes out at 60 seconds and SIGKILL from 65 on, repeated each turn until
    // waitpid reports the end. A limit of 0 or less means none.
    if (!asked && (StopSignal() || (limitSeconds > 0 && now - start >= std::chrono::seconds(limitSeconds)))) {
      ended.stopped = StopSignal() != 0;
      ended.timedOut = !ended.stopped;
      ::kill(-pid, SIGTERM);
      asked = now;
    } else if (asked && now - *asked >= std::chrono::seconds(5)) {
      ::kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

std::optional<std::string> CannotStart(const std::string& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--help"), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return program + ": " + std::strerror(failed);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return program + ": " + std::strerror(errno);
  // Some systems report a failed exec only as exit status 127 of the child, so the status counts
  // as well as the spawn's own result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return program + " --help ended with " +
           (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status)) : std::string("a signal"));
  return std::nullopt;
}

}  // namespace corpus
