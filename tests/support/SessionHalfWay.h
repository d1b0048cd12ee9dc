// Another session (a child process) running `save`, stopped half-way through its write in place
// until Finish, which lets it go on and gives its exit status (0 when the save landed).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "vbrt/SafeWrite.h"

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

}  // namespace qvtest
