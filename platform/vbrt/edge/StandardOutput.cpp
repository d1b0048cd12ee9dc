#include "vbrt/edge/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "vbrt/edge/App.h"

namespace vb {

namespace {

// std::cout's buffer: whole writes to descriptor 1, the first failure kept until it is taken.
class CheckedOutput : public std::streambuf {
 public:
  CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

  std::optional<std::string> Take() {
    sync();
    std::optional<std::string> failure;
    if (errno_ != 0)
      // EBADF: no descriptor open for writing, closed as the program started (the stand-in below,
      // also after qvide starts itself again) or opened for reading only.
      failure = errno_ == EBADF ? std::string("standard output is closed") : std::strerror(errno_);
    errno_ = 0;
    return failure;
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* at = pbase();
    while (at < pptr()) {
      const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (errno_ == 0) errno_ = n < 0 ? errno : EIO;
        break;
      }
      at += n;
    }
    const bool landed = at == pptr();
    // What did not land is dropped: it is told once, not written again after later text.
    setp(buffer_, buffer_ + sizeof buffer_);
    return landed ? 0 : -1;
  }

 private:
  char buffer_[1 << 16];
  int errno_ = 0;
};

// Never destroyed: std::cout is flushed once more as the program ends, after function statics
// are gone.
CheckedOutput& Output() {
  static CheckedOutput* output = new CheckedOutput;
  return *output;
}

}  // namespace

void GuardStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened the other way round, /dev/null refuses what the stream is for with EBADF.
    const int stand = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (stand >= 0 && stand != fd) {
      ::dup2(stand, fd);
      ::close(stand);
    }
  }
  std::cout.rdbuf(&Output());
}

std::optional<std::string> TakeStandardOutputFailure() {
  std::cout.flush();
  std::cout.clear();
  return Output().Take();
}

std::string VersionLine(const std::string& program) {
  const AppObject built;  // the version as built, whatever a program set its App to
  return program + " " + std::to_string(built.Major) + "." + std::to_string(built.Minor) + "." +
         std::to_string(built.Revision) + "\n";
}

}  // namespace vb
