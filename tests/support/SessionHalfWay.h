// Another session (a child process) running `save`, stopped half-way through its write in place
// until Finish, which lets it go on and gives its exit status (0 when the save landed); and one
// killed there (SaveKilledHalfWay).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "vbrt/files/SafeWrite.h"

namespace qvtest {

class SessionHalfWay {
 public:
  explicit SessionHalfWay(const std::function<void()>& save) {
    if (::pipe(halfWay_) != 0 || ::pipe(goOn_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      vb::OnWriteInPlaceHalfWay([this](const std::filesystem::path&) {
        char c = 1;
        if (::write(halfWay_[1], &c, 1) != 1 || ::read(goOn_[0], &c, 1) != 1) ::_exit(4);
      });
      try {
        save();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    char c = 0;
    if (child_ < 0 || ::read(halfWay_[0], &c, 1) != 1) child_ = -1;
  }
  bool Started() const { return child_ > 0; }
  int Finish() {
    char c = 1;
    int status = -1;
    if (child_ > 0 && ::write(goOn_[1], &c, 1) == 1) ::waitpid(child_, &status, 0);
    return status;
  }

 private:
  int halfWay_[2] = {-1, -1}, goOn_[2] = {-1, -1};
  pid_t child_ = -1;
};

// Runs `session` in a child process that is killed (SIGKILL) where a write in place is half-way, of
// any file, or of the first one `at` takes. Gives the child's wait status (-1 when it could not run):
// WIFSIGNALED with SIGKILL when the kill cut the write short.
inline int SaveKilledHalfWay(const std::function<void()>& session,
                             const std::function<bool(const std::filesystem::path&)>& at = {}) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    vb::OnWriteInPlaceHalfWay([at](const std::filesystem::path& written) {
      if (!at || at(written)) ::kill(::getpid(), SIGKILL);
    });
    try {
      session();
    } catch (...) {
    }
    ::_exit(3);
  }
  int status = -1;
  return ::waitpid(child, &status, 0) == child ? status : -1;
}

}  // namespace qvtest
