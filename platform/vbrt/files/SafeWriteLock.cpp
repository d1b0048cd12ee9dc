// The one step of every write of a user's file that replaces what a session read (SafeWrite.h):
// the file's lock, taken by every writer whatever its session, user or name for the file, and the
// comparison with what the session read, made while it is held, just before the text is put in
// place. Two sessions saving one file at once then meet here: the second finds the first's text
// and is refused, never writing over it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "vbrt/files/FileLock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteSteps.h"

namespace vb {

namespace {

// How long a writer or an open waits for another session's save of a file, in milliseconds
// (WaitForOtherSavesUpTo).
std::atomic<long long> otherSavesWait{60'000};

// The seam of OnReplaceChecked.
std::mutex replaceCheckedGuard;
std::function<void(const fs::path&)> replaceChecked;

}  // namespace

void WaitForOtherSavesUpTo(std::chrono::milliseconds limit) { otherSavesWait = limit.count(); }

void OnReplaceChecked(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(replaceCheckedGuard);
  replaceChecked = std::move(hook);
}

VbError ChangedOnDisk(const fs::path& file) {
  VbError error(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(file) + " changed on disk since it was read");
  error.Fact = ErrorFact::NothingWritten;
  return error;
}

bool StillAsRead(const fs::path& file, AsRead& read) {
  const std::optional<FileStamp> now = StampOf(file);
  if (now == read.stamp) return true;
  if (!now || !read.stamp || !read.print || static_cast<std::uint64_t>(now->Size) != read.print->Size) return false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool same = ::fstat(fd, &st) == 0 && detail::HoldsAsRead(fd, st, read);
  ::close(fd);
  return same;
}

namespace detail {

std::chrono::steady_clock::time_point OtherSavesWaitEnds() {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(otherSavesWait.load());
}

bool HoldsAsRead(int fd, const struct stat& st, AsRead& read) {
  if (!read.stamp) return true;  // never read from disk: nothing of it to keep
  if (fd < 0 || !S_ISREG(st.st_mode)) return false;
  const FileStamp now = StampOfStat(st);
  if (now == *read.stamp) return true;
  if (!read.print || static_cast<std::uint64_t>(now.Size) != read.print->Size) return false;
  if (!now.SameFile(*read.stamp) && st.st_nlink != 1) return false;
  // The stamp is the one taken before the read: a change made meanwhile gives another.
  if (PrintOfOpenFile(fd, read.print->Size) != read.print) return false;
  read.stamp = now;
  return true;
}

int LockToReplace(const fs::path& name, int access, int& fd, struct stat& st) {
  const auto until = OtherSavesWaitEnds();
  for (;;) {
    fd = ::open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A file this user may write but not read is locked as well, through a descriptor for writing.
    if (fd < 0 && errno == EACCES && access == O_RDONLY) fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOTDIR ? ENOENT : errno;
    const int unread = ::fstat(fd, &st) != 0 ? errno : 0;
    if (unread || !S_ISREG(st.st_mode)) {
      ::close(fd);
      fd = -1;
      return unread;
    }
    int failure = LockWithin(fd, LOCK_EX, until);
    // A network disk that locks only a file open for writing.
    if (failure == EBADF && (access & O_ACCMODE) == O_RDONLY) {
      const int writing = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      struct stat again {};
      if (writing >= 0 && ::fstat(writing, &again) == 0 && again.st_dev == st.st_dev && again.st_ino == st.st_ino) {
        ::close(fd);
        fd = writing;
        failure = LockWithin(fd, LOCK_EX, until);
      } else if (writing >= 0) {
        ::close(writing);
      }
    }
    // As locked: another session may have written it while the lock was waited for.
    if (::fstat(fd, &st) != 0) {
      const int why = errno;
      ::close(fd);
      fd = -1;
      return why;
    }
    if (failure) return failure;
    // Another file put at the name while the lock was waited for (a rename into place) is the one
    // the comparison is for.
    struct stat named {};
    if (::stat(name.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino) return 0;
    ::close(fd);
    fd = -1;
    if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
  }
}

void RefuseUnwritten(VbError error) {
  error.Description += ". Nothing was written";
  error.Fact = ErrorFact::NothingWritten;
  throw error;
}

void RefuseUnlocked(int error, const fs::path& path) {
  VbError refusal(vbErrPathFileAccess, {},
                  "Path/File access error: " + ShownPath(path) +
                      (error == EWOULDBLOCK ? std::string(" is being saved by another session")
                                            : " could not be locked against other sessions' saves (" +
                                                  std::string(std::strerror(error)) + ")"));
  RefuseUnwritten(std::move(refusal));
}

void ReplaceChecked(const fs::path& path) {
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard<std::mutex> lock(replaceCheckedGuard);
    hook = replaceChecked;
  }
  if (hook) hook(path);
}

}  // namespace detail

}  // namespace vb
