// The writers of SafeWrite.h: each write's method chosen per file (a file with more than one name
// goes to the writer in place, SafeWriteInPlace.h), the replacing writer (written aside, then
// renamed into place) and the batch that defers its renames to one Commit.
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

#include "vbrt/edge/EndingSignals.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Links.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/SafeWriteSteps.h"
#include "vbrt/files/SaveOfManyRecord.h"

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
  // batch too), so that every name still shows it, under a record until done (SafeWriteInPlace.h).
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
  const std::string folder = detail::FolderName(to.target);
  struct stat in {};
  if (::stat(folder.c_str(), &in) != 0 || !S_ISDIR(in.st_mode))
    Raise(vbErrPathNotFound, {}, "Path not found: " + ShownPath(fs::path(folder)));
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
  std::optional<VbError> told;  // raised once it is in place: whose the file is no longer
};

// Where a file replaced keeps neither its owner nor its group (another user's, of a group the
// writer is no member of): raised once its text is in place, so that the team it was taken from
// hears of it.
VbError OwnerNotKept(const fs::path& path, const struct stat& was, const struct stat& now) {
  return VbError(vbErrPermissionDenied, {},
                 "Permission denied: " + ShownPath(path) + " is saved, but neither its owner " + AccountName(was.st_uid) +
                     " nor its group " + GroupName(was.st_gid) + " could be kept: " + AccountName(now.st_uid) +
                     " is not a member of that group, and the file now belongs to " + AccountName(now.st_uid) +
                     ", group " + GroupName(now.st_gid));
}

// Writes the bytes to a new file beside the target carrying the old file's mode, owner and
// hidden/system/archive bits. The data is handed to the disk without waiting for it; `durable`
// waits too. With `from`, the bytes go after the first `kept` bytes of that file (the target
// itself when it is `path`), copied by the system.
Aside WriteAside(const Destination& to, const fs::path& path, std::string_view bytes, bool durable,
                 const fs::path* from, std::uint64_t kept) {
  const fs::path& target = to.target;
  const struct stat& st = to.st;
  const bool existed = to.existed;
  fs::path temp = TemporaryName(target);
  // The temporary file is ours; a failure names the file the user asked for.
  // Listed as it is made, so that a signal that ends the session part-way leaves no temporary file.
  // One that replaces a file is made for this user alone until it carries that file's mode; a new
  // one takes the mode every program's new file takes (0666 less the umask, or what the folder's
  // default access list gives), which the system sets as it is made.
  int fd = -1, why = 0;
  fs::path listed = MakeRemovedOnEndingSignal([&] {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existed ? 0600 : 0666);
    why = errno;
    return fd < 0 ? fs::path() : std::move(temp);
  });
  if (fd >= 0) temp = std::move(listed);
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
  // A file saved by root keeps its owner and group; one saved by a member of its group keeps its
  // group, so that a team's write bit still reaches it where the folder does not pass its group on.
  bool unkept = false;
  if (!failure && existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0 && (st.st_gid == ::getegid() || ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0))
    unkept = st.st_uid != ::geteuid();
  if (!failure && existed && ::fchmod(fd, st.st_mode & 07777) != 0) failure = errno;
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
  std::optional<VbError> told;
  if (unkept) told = OwnerNotKept(path, st, written);
  return {std::move(temp), written.st_dev, StampOfStat(written), held, std::move(told)};
}

// The file beside its target renamed into its place, over it, or, `fresh`, only while nothing has
// the name: 0, or the system's reason (EEXIST where something took the name meanwhile); less than
// 0 (the reason negated) where the file is in place but the temporary name could not be dropped.
int Rename(const fs::path& temp, const fs::path& target, bool fresh) {
  if (!fresh) return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int failure = errno;
  // A file system without that kind of rename: a second name, which link makes only where none
  // is, then the temporary one dropped (a name left is the temporary's, and is told).
  if (failure != EINVAL && failure != ENOSYS) return failure;
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  return ::unlink(temp.c_str()) == 0 || errno == ENOENT ? 0 : -errno;
}

// A file written beside its target, to be put in its place.
struct Placing {
  const fs::path& temp;
  const fs::path& target;
  const fs::path& path;  // the file the user asked for, which errors name
  bool fresh;            // put in place only while nothing has the name
  AsRead& read;
  std::optional<VbError> failed;  // why it was not put in place
};

// The files beside their targets put in their places: a fresh one only while nothing has the name
// (error 58 when something took it meanwhile). Those they replace are first locked, all of them,
// and compared with what the session read of each (`read`, SafeWriteLock.cpp); the renames are
// made while every lock is held, so that a session saving any of them at the same moment meets
// this one there. Where one of them is refused (changed since it was read, another session's save
// under way), none is put in place: the files a save writes by rename land together or not at all,
// and a project's files never mix two sessions' texts. A rename that fails fails its file alone.
// Each file not put in place has its error, naming the file asked for, and its temporary file goes.
void PutAllInPlace(std::vector<Placing>& files) {
  std::vector<detail::FileToLock> toLock;
  std::vector<std::size_t> locking;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!files[i].fresh) {
      toLock.push_back({files[i].target, O_RDONLY, files[i].read.stamp.has_value()});
      locking.push_back(i);
    }
  const detail::LockedFiles locks = detail::LockAllToReplace(toLock);
  const std::string filesFolder = detail::FilesFolderName();
  // A file gone since it was read is written anew only while nothing has the name (a link that
  // leads nowhere now is replaced as it stands).
  std::vector<bool> anew(files.size(), false);
  std::optional<VbError> refusal;
  for (std::size_t k = 0; k < locking.size() && !refusal; ++k) {
    Placing& file = files[locking[k]];
    const detail::LockedFile& locked = locks.files[k];
    struct stat named {};
    if (locked.status == ENOENT && file.read.stamp) {
      anew[locking[k]] = !(::lstat(file.target.c_str(), &named) == 0 && S_ISLNK(named.st_mode));
      continue;
    }
    // Another session's save under way, or a file read that can't be locked to compare; one that
    // can't even be opened holds nothing the session read (HoldsAsRead).
    if (locked.fd >= 0 && locked.status && (locked.status == EWOULDBLOCK || file.read.stamp))
      refusal = detail::UnlockedError(locked.status, file.path);
    else if (!detail::HoldsAsRead(locked.fd, locked.st, file.read))
      refusal = ChangedOnDisk(file.path);
  }
  if (refusal) {
    for (Placing& file : files) {
      ::unlink(file.temp.c_str());
      file.failed = refusal;
    }
    return;
  }
  for (std::size_t i = 0, k = 0; i < files.size(); ++i) {
    Placing& file = files[i];
    const detail::LockedFile* locked = !file.fresh ? &locks.files[k++] : nullptr;
    detail::ReplaceChecked(file.path);
    const std::optional<detail::Identity> replaced =
        file.fresh || anew[i] ? std::nullopt
        : locked->fd >= 0     ? detail::IdentityOf(locked->fd)
                              : detail::IdentityAt(AT_FDCWD, file.target.c_str(), AT_SYMLINK_NOFOLLOW);
    const int failure = Rename(file.temp, file.target, file.fresh || anew[i]);
    if (failure == 0) {
      detail::DropRecordsOf(replaced, {}, filesFolder);
      continue;
    }
    // A temporary name left beside the file is told, so that a save never ends well with a stray
    // name beside the user's file.
    if (failure < 0) {
      file.failed = VbError(vbErrPathFileAccess, {},
                            "Path/File access error: " + ShownPath(file.path) + " was written, but the temporary file " +
                                ShownPath(file.temp) + " beside it could not be removed (" + std::strerror(-failure) + ")");
      continue;
    }
    ::unlink(file.temp.c_str());
    if (file.fresh && failure == EEXIST)
      file.failed = VbError(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(file.path));
    else if (failure == EEXIST)  // a file put where the one read was gone, meanwhile
      file.failed = ChangedOnDisk(file.path);
    else
      file.failed = WriteError(failure, file.path);
  }
}

thread_local WriteBatch* currentBatch = nullptr;

}  // namespace

struct BatchAccess {
  static FileStamp Write(const fs::path& path, std::string_view bytes, bool fresh, const AsRead& read,
                         const fs::path* from = nullptr, std::uint64_t kept = 0) {
    Destination to = DestinationOf(path, fresh);
    switch (to.method) {
      case WriteMethod::kWriteInPlace:
        return from && kept > 0 ? detail::WriteInPlace(to.target, *from, kept, bytes, path, read)
                                : detail::WriteInPlace(to.target, bytes, path, read);
      case WriteMethod::kReplaceByRename:
        break;
    }
    Aside a = WriteAside(to, path, bytes, currentBatch == nullptr, from, kept);
    if (currentBatch) {
      std::optional<std::pair<unsigned long long, unsigned long long>> replaced;
      struct stat at {};
      if (to.existed)
        replaced.emplace(to.st.st_dev, to.st.st_ino);
      else if (!fresh && ::lstat(to.target.c_str(), &at) == 0)  // a link the write replaces
        replaced.emplace(at.st_dev, at.st_ino);
      // Most files are written at the name given: their name is kept once.
      fs::path target = to.target.native() == path.native() ? fs::path() : std::move(to.target);
      currentBatch->renames_.push_back({path, std::move(a.temp), std::move(target), a.device, fresh, a.held, read,
                                        std::move(a.told), {a.written.Device, a.written.Inode}, replaced});
      return a.written;
    }
    struct Held {
      int& fd;
      ~Held() { Release(fd); }
    } unlock{a.held};
    AsRead compared = read;
    std::vector<Placing> one{{a.temp, to.target, path, fresh, compared, std::nullopt}};
    PutAllInPlace(one);
    if (one[0].failed) throw *one[0].failed;
    if (const int failure = SyncFolder(FolderOf(to.target))) RaiseWriteError(failure, path);
    if (a.told) throw *a.told;
    // The rename into place changed the file's ctime: its stamp is taken again through the file
    // written, whatever its name leads to by now.
    struct stat placed {};
    return a.held >= 0 && ::fstat(a.held, &placed) == 0 ? StampOfStat(placed) : a.written;
  }
};

FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes, const AsRead& read) {
  return BatchAccess::Write(path, bytes, false, read);
}

FileStamp WriteNewFile(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, true, {}); }

FileStamp WriteFileAtomic(const fs::path& path, const fs::path& from, std::uint64_t kept, std::string_view tail,
                          const AsRead& read) {
  return BatchAccess::Write(path, tail, false, read, &from, kept);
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
  // What a crash between two of the renames would leave is told by the next open, from a record
  // of them all that lands before the first.
  std::optional<detail::SaveOfManyRecord> record;
  if (pending.size() > 1) {
    std::vector<detail::FileOfSave> files;
    files.reserve(pending.size());
    for (const Rename& p : pending) {
      std::error_code ec;
      std::string target = WholeName(p.Target(), ec);
      // Written beside a name already whole, the temporary file's name is whole too.
      std::string temp = target == p.Target().native() ? p.temp.native() : WholeName(p.temp, ec);
      files.push_back({std::move(target), std::move(temp), p.written, p.replaced});
    }
    record.emplace(files);
  }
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
  if (record) record->Sync();
  std::vector<std::string> folders;
  std::vector<std::size_t> placed;
  std::vector<Placing> placing;
  std::vector<std::size_t> of;
  for (std::size_t i = 0; i < pending.size(); ++i)
    if (ready[i]) {
      placing.push_back({pending[i].temp, pending[i].Target(), pending[i].path, pending[i].fresh, pending[i].read, std::nullopt});
      of.push_back(i);
    }
  PutAllInPlace(placing);
  for (std::size_t k = 0; k < placing.size(); ++k) {
    const std::size_t i = of[k];
    if (placing[k].failed) {
      fail(pending[i], *placing[k].failed);
      continue;
    }
    placed.push_back(i);
    if (std::find(folders.begin(), folders.end(), detail::FolderName(pending[i].Target())) == folders.end())
      folders.push_back(detail::FolderName(pending[i].Target()));
  }
  for (const auto& folder : folders) {
    const int failure = SyncFolder(folder);
    if (!failure) continue;
    for (std::size_t i : placed)
      if (detail::FolderName(pending[i].Target()) == folder) fail(pending[i], WriteError(failure, pending[i].path));
  }
  for (std::size_t i : placed)
    if (pending[i].told && !Failed(pending[i].path)) fail(pending[i], *pending[i].told);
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
