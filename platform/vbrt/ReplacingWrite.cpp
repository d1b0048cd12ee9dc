// The writers of SafeWrite.h: each write's method chosen per file (a file with more than one name
// goes to the writer in place, InPlaceWrite.h), the replacing writer (written aside, then renamed
// into place) and the batch that defers its renames to one Commit.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "EndingSignals.h"
#include "FileNames.h"
#include "InPlaceWrite.h"
#include "Links.h"
#include "SafeWrite.h"
#include "WriteSteps.h"

namespace vb {

using detail::FolderOf;
using detail::HoldLock;
using detail::Release;
using detail::SyncData;
using detail::SyncFolder;

void FailWritesBeyondTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

namespace {

// The first `count` bytes of the file open as `from` copied by the system into the open file `to`
// from its start, the file left at their end: only the parts holding data are copied, so the holes
// of a sparse file stay holes and nothing passes through this process's memory. The system's
// reason when it could not be done; ESTALE when the file is shorter than that now.
int CopyFront(int from, int to, std::uint64_t count) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (static_cast<std::uint64_t>(st.st_size) < count) return ESTALE;
  const auto end = static_cast<off_t>(count);
  for (off_t at = 0; at < end;) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
    if (data < 0) return errno;
    if (data >= end) break;
    off_t hole = ::lseek(from, data, SEEK_HOLE);
    if (hole < 0) return errno;
    hole = std::min(hole, end);
    for (off_t in = data, out = data; in < hole;) {
      ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(hole - in), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system that copies nothing itself: a window at a time.
        char buffer[65536];
        n = ::pread(from, buffer, static_cast<size_t>(std::min<off_t>(hole - in, sizeof buffer)), in);
        if (n > 0) {
          const ssize_t put = ::pwrite(to, buffer, static_cast<size_t>(n), out);
          if (put != n) return put < 0 ? errno : ENOSPC;
          in += n;
          out += n;
        }
      }
      if (n < 0) return errno;
      if (n == 0) return ESTALE;
    }
    at = hole;
  }
  if (::ftruncate(to, end) != 0) return errno;
  return ::lseek(to, end, SEEK_SET) < 0 ? errno : 0;
}

// How a write puts the new text in the file's place: chosen per file, as the file stands when the
// write begins (DestinationOf).
enum class WriteMethod {
  // The text goes to a temporary file beside the file, which is renamed over it (inside a
  // WriteBatch, only at its Commit): the file is replaced whole, or not at all.
  kReplaceByRename,
  // A file with more than one name (hard links): its own bytes are rewritten, at once (inside a
  // batch too), so that every name still shows it, under a record until done (InPlaceWrite.h).
  kWriteInPlace,
};

// Where a write of the file the user named goes, and how.
struct Destination {
  fs::path target;  // the file a link read through still leads to, else the name itself
  WriteMethod method = WriteMethod::kReplaceByRename;
  bool existed = false;  // a file the write replaces (a link that stays the target is none)
  struct stat st {};     // that file's status, where it existed
};

// Raises 58 where a `fresh` file's name is taken, 76 for a missing folder, 75 for a read-only file.
Destination DestinationOf(const fs::path& path, bool fresh) {
  Destination to;
  struct stat& st = to.st;
  if (fresh && ::lstat(path.c_str(), &st) == 0) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(path));
  to.target = fresh ? path : WriteTarget(path);
  std::error_code ec;
  fs::path folder = FolderOf(to.target);
  if (!fs::is_directory(folder, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownPath(folder));
  // A link that stays the target is replaced as it stands: what it points at is no file of ours.
  to.existed = !fresh && !IsLink(to.target) && ::stat(to.target.c_str(), &st) == 0;
  if (to.existed && (st.st_mode & S_IWUSR) == 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path));
  if (to.existed && S_ISREG(st.st_mode) && st.st_nlink > 1) to.method = WriteMethod::kWriteInPlace;
  return to;
}

// A file written beside its target, not yet in place.
struct Aside {
  fs::path temp;
  dev_t device = 0;  // the file system holding both
  FileStamp written;  // the new file's
  int held = -1;  // the lock on the temporary file (HoldLock)
};

// Writes the bytes to a new file beside the target carrying the old file's mode, owner and
// hidden/system/archive bits. The data is handed to the disk without waiting for it; `durable`
// waits too. With `from`, the bytes go after the first `kept` bytes of that file (the target
// itself when it is `path`), copied by the system.
Aside WriteAside(const Destination& to, const fs::path& path, std::string_view bytes, bool durable,
                 const fs::path* from, std::uint64_t kept) {
  const fs::path& target = to.target;
  const struct stat& st = to.st;
  const bool existed = to.existed;
  const mode_t mode = existed ? st.st_mode & 07777 : 0644;
  fs::path temp = TemporaryName(target);
  // The temporary file is ours; a failure names the file the user asked for.
  // Listed as it is made, so that a signal that ends the session part-way leaves no temporary file.
  int fd = -1, why = 0;
  MakeRemovedOnEndingSignal([&] {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    why = errno;
    return fd < 0 ? fs::path() : temp;
  });
  if (fd < 0) RaiseFolderRefusal(why, path, detail::FolderOf(temp));
  int held = HoldLock(fd);
  int failure = 0;  // the system's reason for the first step that failed
  // Another session's open may have taken it for a leftover before it was locked.
  struct stat mine {}, named {};
  if (::fstat(fd, &mine) != 0 || ::lstat(temp.c_str(), &named) != 0 || mine.st_ino != named.st_ino) failure = ESTALE;
  if (from && kept > 0) {
    // The file read is the one the write replaces; a link it was not read through is not followed.
    const bool self = *from == path;
    const int old = ::open((self ? target : *from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (self ? O_NOFOLLOW : 0));
    failure = old < 0 ? errno : CopyFront(old, fd, kept);
    if (old >= 0) ::close(old);
  }
  if (!failure) failure = detail::WriteAll(fd, bytes);
  // A file saved by root (or by a member of its group) keeps its owner and group.
  if (!failure && existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) ::fchown(fd, st.st_uid, st.st_gid);
  if (!failure && ::fchmod(fd, mode) != 0) failure = errno;
  struct stat written {};
  if (!failure && ::fstat(fd, &written) != 0) failure = errno;
  if (!failure && durable) failure = SyncData(fd, path);
  if (!failure && !durable && ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  char attrib[64];
  ssize_t attribLen = existed ? ::getxattr(target.c_str(), "user.DOSATTRIB", attrib, sizeof attrib) : -1;
  if (!failure && attribLen > 0) ::setxattr(temp.c_str(), "user.DOSATTRIB", attrib, static_cast<size_t>(attribLen), 0);
  if (failure) {
    if (failure != ESTALE) ::unlink(temp.c_str());
    Release(held);
    RaiseWriteError(failure, path);
  }
  return {std::move(temp), written.st_dev, StampOfStat(written), held};
}

// A temporary file the write no longer needs, removed; one left is told, naming it, so that a
// save never ends well with a stray name beside the user's file.
void RemoveTemporary(const fs::path& temp, const fs::path& path) {
  if (::unlink(temp.c_str()) == 0 || errno == ENOENT) return;
  Raise(vbErrPathFileAccess, {},
        "Path/File access error: " + ShownPath(path) + " was written, but the temporary file " + ShownPath(temp) +
            " beside it could not be removed (" + std::strerror(errno) + ")");
}

// The file beside its target put in its place: over it, or, for a fresh file, only while
// nothing has the name. Error 58 when something took the name meanwhile; the error of any other
// cause, naming the file asked for.
void PutInPlace(const fs::path& temp, const fs::path& target, bool fresh, const fs::path& path) {
  int failure = 0;
  std::optional<detail::Identity> replaced;
  if (!fresh) {
    replaced = detail::IdentityAt(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW);
    if (::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    failure = errno;
    // A file system without that kind of rename: a second name, which link makes only where
    // none is, then the temporary one dropped.
    if ((failure == EINVAL || failure == ENOSYS) && ::link(temp.c_str(), target.c_str()) == 0)
      return RemoveTemporary(temp, path);
  }
  if (!failure) return detail::DropRecordsOf(replaced);
  ::unlink(temp.c_str());
  if (fresh && failure == EEXIST) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(path));
  RaiseWriteError(failure, path);
}

thread_local WriteBatch* currentBatch = nullptr;

}  // namespace

struct BatchAccess {
  static FileStamp Write(const fs::path& path, std::string_view bytes, bool fresh, const fs::path* from = nullptr,
                         std::uint64_t kept = 0) {
    const Destination to = DestinationOf(path, fresh);
    switch (to.method) {
      case WriteMethod::kWriteInPlace:
        return from && kept > 0 ? detail::WriteInPlace(to.target, *from, kept, bytes, path)
                                : detail::WriteInPlace(to.target, bytes, path);
      case WriteMethod::kReplaceByRename:
        break;
    }
    Aside a = WriteAside(to, path, bytes, currentBatch == nullptr, from, kept);
    if (currentBatch) {
      currentBatch->renames_.push_back({path, std::move(a.temp), to.target, a.device, fresh, a.held});
      return a.written;
    }
    struct Held {
      int& fd;
      ~Held() { Release(fd); }
    } unlock{a.held};
    PutInPlace(a.temp, to.target, fresh, path);
    if (const int failure = SyncFolder(FolderOf(to.target))) RaiseWriteError(failure, path);
    // The rename into place changed the file's ctime: its stamp is taken again through the file
    // written, whatever its name leads to by now.
    struct stat placed {};
    return a.held >= 0 && ::fstat(a.held, &placed) == 0 ? StampOfStat(placed) : a.written;
  }
};

FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, false); }

FileStamp WriteNewFile(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, true); }

FileStamp WriteFileAtomic(const fs::path& path, const fs::path& from, std::uint64_t kept, std::string_view tail) {
  return BatchAccess::Write(path, tail, false, &from, kept);
}

WriteBatch::WriteBatch() : outer_(currentBatch) { currentBatch = this; }

WriteBatch::~WriteBatch() {
  currentBatch = outer_;
  for (auto& p : renames_) {
    ::unlink(p.temp.c_str());
    Release(p.held);
  }
}

void WriteBatch::Commit() {
  std::optional<VbError> first;
  auto fail = [&](const Rename& p, VbError e) {
    failed_.push_back(p.path);
    if (!first) first = std::move(e);
    ::unlink(p.temp.c_str());
  };
  std::vector<Rename> pending = std::move(renames_);
  renames_.clear();
  // Every file's data went to the disk as it was written; one sync of each file system holding
  // them waits for all of it (where that sync reports a failure, each file is synced on its own
  // to learn which failed). Then each is put in place and each folder synced once; a folder
  // whose sync fails fails every file put in it.
  std::vector<bool> ready(pending.size(), true);
  std::vector<dev_t> synced;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    dev_t device = pending[i].device;
    if (std::find(synced.begin(), synced.end(), device) != synced.end()) continue;
    synced.push_back(device);
    int fd = ::open(FolderOf(pending[i].temp).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 &&
              std::none_of(pending.begin(), pending.end(), [](const Rename& p) { return detail::SyncFailsFor(p.path, false); }) &&
              ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (ok) continue;
    for (std::size_t j = i; j < pending.size(); ++j) {
      if (pending[j].device != device) continue;
      int file = ::open(pending[j].temp.c_str(), O_RDONLY | O_CLOEXEC);
      int failure = file < 0 ? errno : SyncData(file, pending[j].path);
      ready[j] = failure == 0;
      if (file >= 0) ::close(file);
      if (!ready[j]) fail(pending[j], WriteError(failure, pending[j].path));
    }
  }
  std::vector<fs::path> folders;
  std::vector<std::size_t> placed;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!ready[i]) continue;
    try {
      PutInPlace(pending[i].temp, pending[i].target, pending[i].fresh, pending[i].path);
      placed.push_back(i);
      fs::path folder = FolderOf(pending[i].target);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    } catch (const VbError& e) {
      fail(pending[i], e);
    }
  }
  for (const auto& folder : folders) {
    const int failure = SyncFolder(folder);
    if (!failure) continue;
    for (std::size_t i : placed)
      if (FolderOf(pending[i].target) == folder) fail(pending[i], WriteError(failure, pending[i].path));
  }
  for (auto& p : pending) Release(p.held);
  if (first) throw *first;
}

bool WriteBatch::Failed(const fs::path& path) const {
  return std::find(failed_.begin(), failed_.end(), path) != failed_.end();
}

TemporaryBeside::TemporaryBeside(const fs::path& target, bool folder) {
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    fs::path candidate = TemporaryName(target);
    int made = -1, why = 0;
    path_ = MakeRemovedOnEndingSignal([&] {
      if (folder) {
        made = ::mkdir(candidate.c_str(), 0700);
      } else if (const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                 fd >= 0) {
        held_ = HoldLock(fd);  // so that another session's open leaves it be (FinishWritesLeftFor)
        made = ::close(fd);
      }
      why = errno;
      return made == 0 ? candidate : fs::path();
    });
    if (made != 0 && why != EEXIST) RaiseFolderRefusal(why, target, detail::FolderOf(candidate));
  }
  if (path_.empty()) RaiseWriteError(EEXIST, target);
}

TemporaryBeside::~TemporaryBeside() {
  RemoveListedFolder(path_);
  Release(held_);
}

}  // namespace vb
