// Real conditions under which writing a file fails, for the tests of what a failed write leaves
// and says:
//  - ErrorUnderFileSizeLimit runs a body in a child process whose files cannot grow beyond a
//    number of bytes (the kernel's file-size limit, with its signal ignored, so that a write
//    beyond it fails as one on a full disk does); no privileges needed.
//  - SmallDisk mounts a small tmpfs on a folder, which can then be filled; only where mounting is
//    allowed (root), otherwise the test is skipped.
//  - UnwritableFolder makes a folder in which no file can be created, root included (the
//    immutable flag for root, the mode for others).
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "vbrt/errors/VbError.h"

namespace qvtest {

struct ChildError {
  long Number = 0;  // 0 when the body ran clean; -1 when the child did not report
  std::string Description;
};

// Runs the body in a child process, after `prepare` (which may lower its limits or its rights),
// and hands back the VB error it raised. Only the body runs in the child; what it changed on
// disk is there for the parent to see.
template <class Prepare, class Body>
ChildError ErrorInChild(Prepare&& prepare, Body&& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {-1, "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string report = "0\n";
    try {
      prepare();
      body();
    } catch (const vb::VbError& e) {
      report = std::to_string(e.Number) + "\n" + e.Description;
    }
    (void)!::write(pipeFds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const size_t newline = text.find('\n');
  if (newline == std::string::npos) return {-1, "the child did not report"};
  return {std::stol(text.substr(0, newline)), text.substr(newline + 1)};
}

// The body run in a child whose files cannot grow beyond `bytes`.
template <class Body>
ChildError ErrorUnderFileSizeLimit(rlim_t bytes, Body&& body) {
  return ErrorInChild(
      [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
      },
      std::forward<Body>(body));
}

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& folder, const std::string& size) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Takes all the space left but `leave` bytes.
  void Fill(std::size_t leave = 0) {
    const std::string block(4096, 'x');
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    for (;;) {
      filler.write(block.data(), block.size());
      filler.flush();
      if (!filler) break;
    }
    filler.close();
    std::error_code ec;
    const auto size = std::filesystem::file_size(folder_ / "filler", ec);
    std::filesystem::resize_file(folder_ / "filler", size > leave ? size - leave : 0, ec);
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::filesystem::path& folder) : folder_(folder) {
    if (::geteuid() == 0) {
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      }
      if (fd >= 0) ::close(fd);
    } else {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                               std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
    }
  }
  ~UnwritableFolder() {
    if (immutable_) {
      const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    } else {
      std::error_code ec;
      std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    }
  }
  // Whether a file can no longer be made there (the file system may not keep the flag).
  bool Holds() const { return ::geteuid() != 0 || immutable_; }

 private:
  std::filesystem::path folder_;
  bool immutable_ = false;
};

}  // namespace qvtest
