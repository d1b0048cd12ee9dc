// The one step of every write of a user's file that replaces what a session read (SafeWrite.h):
// the file's lock, taken by every writer whatever its session, user or name for the file, and the
// comparison with what the session read, made while it is held, just before the text is put in
// place. Two sessions saving one file at once then meet here: the second finds the first's text
// and is refused, never writing over it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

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

namespace {

// The file now at `name` opened to be locked (LockToReplace's cases, before the lock).
void OpenToLock(const FileToLock& file, LockedFile& locked) {
  const int how = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (file.follow ? 0 : O_NOFOLLOW);
  locked = {};
  locked.fd = ::open(file.name.c_str(), file.access | how);
  // A file this user may write but not read is locked as well, through a descriptor for writing.
  if (locked.fd < 0 && errno == EACCES && file.access == O_RDONLY) locked.fd = ::open(file.name.c_str(), O_WRONLY | how);
  if (locked.fd < 0) {
    // A link not followed is nothing of a session's to lock.
    if (errno == ELOOP && !file.follow && ::lstat(file.name.c_str(), &locked.st) == 0) return;
    locked.status = errno == ENOTDIR ? ENOENT : errno;
    return;
  }
  const int unread = ::fstat(locked.fd, &locked.st) != 0 ? errno : 0;
  if (unread || !S_ISREG(locked.st.st_mode)) {
    ::close(locked.fd);
    locked.fd = -1;
    locked.status = unread;
  }
}

// The lock on a file opened so: 0 once taken and the name still leads to the file; ESTALE when
// another file was put at the name meanwhile (a rename into place), whose lock is the one to take;
// else the reason it was not had (EWOULDBLOCK at the limit), the file left open. `st` takes the
// file's status as locked: another session may have written it while the lock was waited for.
int LockOpened(const FileToLock& file, LockedFile& locked, std::chrono::steady_clock::time_point until) {
  int failure = LockWithin(locked.fd, LOCK_EX, until);
  // A network disk that locks only a file open for writing.
  if (failure == EBADF && (file.access & O_ACCMODE) == O_RDONLY) {
    const int writing =
        ::open(file.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (file.follow ? 0 : O_NOFOLLOW));
    struct stat again {};
    if (writing >= 0 && ::fstat(writing, &again) == 0 && again.st_dev == locked.st.st_dev &&
        again.st_ino == locked.st.st_ino) {
      ::close(locked.fd);
      locked.fd = writing;
      failure = LockWithin(locked.fd, LOCK_EX, until);
    } else if (writing >= 0) {
      ::close(writing);
    }
  }
  if (::fstat(locked.fd, &locked.st) != 0 && !failure) failure = errno;
  if (failure) return failure;
  struct stat named {};
  const int at = file.follow ? ::stat(file.name.c_str(), &named) : ::lstat(file.name.c_str(), &named);
  return at == 0 && named.st_dev == locked.st.st_dev && named.st_ino == locked.st.st_ino ? 0 : ESTALE;
}

}  // namespace

LockedFiles::~LockedFiles() {
  for (LockedFile& file : files)
    if (file.fd >= 0) ::close(file.fd);
}

LockedFiles LockAllToReplace(const std::vector<FileToLock>& files) {
  const auto until = OtherSavesWaitEnds();
  for (;;) {
    LockedFiles all;
    all.files.resize(files.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < files.size(); ++i) {
      OpenToLock(files[i], all.files[i]);
      if (all.files[i].fd >= 0) order.push_back(i);
    }
    // In the order of the files themselves, which every session takes: two saves of the same files
    // never each hold one the other waits for.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const struct stat &x = all.files[a].st, &y = all.files[b].st;
      return std::pair(x.st_dev, x.st_ino) < std::pair(y.st_dev, y.st_ino);
    });
    bool moved = false;
    const struct stat* last = nullptr;
    for (const std::size_t i : order) {
      LockedFile& locked = all.files[i];
      // One file under two names of the batch: locked once (a second descriptor would wait on the first).
      if (last && last->st_dev == locked.st.st_dev && last->st_ino == locked.st.st_ino) {
        locked.status = EDEADLK;
        continue;
      }
      last = &locked.st;
      locked.status = LockOpened(files[i], locked, until);
      if (locked.status == ESTALE) {
        moved = true;
        break;
      }
    }
    if (!moved) return all;
    if (std::chrono::steady_clock::now() >= until) {
      for (LockedFile& locked : all.files)
        if (locked.status == ESTALE) locked.status = EWOULDBLOCK;
      return all;
    }
  }
}

int LockToReplace(const fs::path& name, int access, bool follow, int& fd, struct stat& st) {
  LockedFiles one = LockAllToReplace({{name, access, follow}});
  LockedFile& locked = one.files[0];
  fd = std::exchange(locked.fd, -1);
  st = locked.st;
  return locked.status;
}

void RefuseUnwritten(VbError error) {
  error.Description += ". Nothing was written";
  error.Fact = ErrorFact::NothingWritten;
  throw error;
}

VbError UnlockedError(int error, const fs::path& path) {
  VbError refusal(vbErrPathFileAccess, {},
                  "Path/File access error: " + ShownPath(path) +
                      (error == EWOULDBLOCK ? std::string(" is being saved by another session")
                                            : " could not be locked against other sessions' saves (" +
                                                  std::string(std::strerror(error)) + ")") +
                      ". Nothing was written");
  refusal.Fact = ErrorFact::NothingWritten;
  return refusal;
}

void RefuseUnlocked(int error, const fs::path& path) { throw UnlockedError(error, path); }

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
