// Runs a program as a person starts it at a terminal: on a pseudo-terminal of its own, which is
// its controlling terminal and its standard input; its standard output and error go to the
// terminal too, or to files where the test names them. What the terminal shows is kept, and keys
// are typed into it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class TerminalRun {
 public:
  struct Setup {
    Setup(std::vector<std::string> program, std::map<std::string, std::string> environment, std::string output = {},
          std::string errors = {}, unsigned short width = 200)
        : argv(std::move(program)), env(std::move(environment)), out(std::move(output)), err(std::move(errors)),
          columns(width) {}
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;  // set for the program; an empty value unsets it
    std::string out;                          // a file for standard output; none: the terminal
    std::string err;                          // a file for standard error; none: the terminal
    unsigned short columns;                   // the terminal's width
  };

  explicit TerminalRun(const Setup& setup) {
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = setup.columns;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (const auto& [name, value] : setup.env)
        value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
      auto redirect = [](const std::string& file, int stream) {
        if (file.empty()) return;
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, stream);
        if (fd > 2) ::close(fd);
      };
      redirect(setup.out, 1);
      redirect(setup.err, 2);
      std::vector<char*> args;
      for (const auto& a : setup.argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Reads what the terminal shows until it holds the text (after what an earlier wait found);
  // false when the program ended, or a minute went by, without it.
  bool WaitFor(const std::string& text) {
    for (;;) {
      if (size_t at = Screen.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!ReadSome(60000)) return false;
    }
  }

  void Type(const std::string& keys) {
    for (size_t done = 0; done < keys.size();) {
      ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Waits for the program to end, keeping what it still shows; its exit status (-1: not exited,
  // or still running after a minute, when it is ended).
  int Finish() {
    while (ReadSome(60000)) {
    }
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 6000 && (ended = ::waitpid(pid_, &status, WNOHANG)) == 0; ++waited) ::usleep(10000);
    if (ended != pid_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      status_ = -1;
      return -1;
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

  // The program's process, to signal it as a kill or a shutdown would.
  pid_t Pid() const { return pid_; }

  std::string Screen;  // everything the terminal showed, the echo of what was typed among it

 private:
  // One read of the terminal; false once the program closed it, or after the wait without output.
  bool ReadSome(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // EIO: every holder of the terminal closed it
      Screen.append(buffer, static_cast<size_t>(n));
      return true;
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  size_t seen_ = 0;
};

}  // namespace testing_support
