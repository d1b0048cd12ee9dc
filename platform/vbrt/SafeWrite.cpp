#include "SafeWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "EndingSignals.h"
#include "Environment.h"
#include "FileLock.h"
#include "FileNames.h"

namespace vb {

namespace {

// The links the session read a file through, each with the file it led to then. A write follows a
// link only to that file: a link it never read through, or one pointed elsewhere since, is not
// the way to a file of the session's, and the write replaces the link itself. Only links are
// kept, so a read or write of a plain file costs one lstat more and nothing else.
struct LinksRead {
  std::mutex guard;
  std::unordered_map<std::string, fs::path> targets;
};

LinksRead& ReadLinks() {
  static LinksRead links;
  return links;
}

bool IsLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkKey(const fs::path& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

// The file a write of `path` replaces: the file a link read through still leads to, else the
// name itself.
fs::path WriteTarget(const fs::path& path) {
  if (!IsLink(path)) return path;
  fs::path read;
  {
    LinksRead& links = ReadLinks();
    std::lock_guard<std::mutex> lock(links.guard);
    auto it = links.targets.find(LinkKey(path));
    if (it == links.targets.end()) return path;
    read = it->second;
  }
  try {
    return FollowLinks(path) == read ? read : path;
  } catch (const VbError&) {  // a loop of links since: no file of the session's
    return path;
  }
}

}  // namespace

void NoteReadThroughLink(const fs::path& path) {
  if (!IsLink(path)) return;
  fs::path target;
  try {
    target = FollowLinks(path);
  } catch (const VbError&) {
    return;
  }
  LinksRead& links = ReadLinks();
  std::lock_guard<std::mutex> lock(links.guard);
  links.targets[LinkKey(path)] = std::move(target);
}

VbError WriteError(int systemError, const fs::path& file) {
  const std::string name = ShownPath(file);
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return VbError(vbErrDiskFull, {}, "Disk full: " + name);
    case EACCES:
    case EPERM:
    case EROFS:
      return VbError(vbErrPermissionDenied, {}, "Permission denied: " + name);
    case ENOENT:
    case ENOTDIR:
      return VbError(vbErrPathNotFound, {}, "Path not found: " + name);
    case EIO:
      return VbError(vbErrDeviceIO, {}, "Device I/O error: " + name);
    default:
      return VbError(vbErrPathFileAccess, {}, "Path/File access error: " + name);
  }
}

void RaiseWriteError(int systemError, const fs::path& file) { throw WriteError(systemError, file); }

namespace {
// The end of every refusal the writer makes before a byte of the file changed (WroteNothing).
constexpr std::string_view kNothingWritten = ". Nothing was written";
}  // namespace

bool WroteNothing(const VbError& error) { return error.Description.ends_with(kNothingWritten); }

namespace {

// The seams of FailSyncsOf, OnWriteInPlaceHalfWay and OnRecordFound.
std::mutex seamGuard;
std::optional<fs::path> failingSync;
int failingSyncs = 0;
std::atomic<bool> syncSeamArmed{false};
std::function<void(const fs::path&)> halfWay;
std::function<void(const fs::path&)> recordFound;
// How long an open waits for another session's save, in milliseconds (WaitForOtherSavesUpTo).
std::atomic<long long> otherSavesWait{60'000};

fs::path SeamKey(const fs::path& path) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path.lexically_normal() : key;
}

// Whether the seam fails a sync for `path`; `take` counts it as one of the syncs it fails.
bool SyncFailsFor(const fs::path& path, bool take = true) {
  if (!syncSeamArmed.load(std::memory_order_relaxed)) return false;
  const fs::path key = SeamKey(path);
  std::lock_guard<std::mutex> lock(seamGuard);
  if (!failingSync || *failingSync != key) return false;
  if (take && --failingSyncs <= 0) {
    failingSync.reset();
    syncSeamArmed = false;
  }
  return true;
}

// Waits for the data of the file open as fd, written for the user's file `writtenFor`; the
// system's reason when it did not land.
int SyncData(int fd, const fs::path& writtenFor) {
  if (SyncFailsFor(writtenFor)) return EIO;
  return ::fdatasync(fd) == 0 ? 0 : errno;
}

}  // namespace

void FailSyncsOf(const fs::path& path, int times) {
  std::lock_guard<std::mutex> lock(seamGuard);
  failingSync.reset();
  syncSeamArmed = false;
  if (times <= 0) return;
  failingSync = SeamKey(path);
  failingSyncs = times;
  syncSeamArmed = true;
}

void OnWriteInPlaceHalfWay(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(seamGuard);
  halfWay = std::move(hook);
}

void OnRecordFound(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(seamGuard);
  recordFound = std::move(hook);
}

void WaitForOtherSavesUpTo(std::chrono::milliseconds limit) { otherSavesWait = limit.count(); }

int SyncToDisk(const fs::path& path, const fs::path& writtenFor) {
  if (SyncFailsFor(writtenFor.empty() ? path : writtenFor)) return EIO;
  struct stat st {};
  const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return folder ? 0 : errno;
  const int failure = ::fsync(fd) == 0 || (folder && errno == EINVAL) ? 0 : errno;
  ::close(fd);
  return failure;
}

namespace {

fs::path FolderOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }

int SyncFolder(const fs::path& folder) { return SyncToDisk(folder); }

// The seam of FailWritesInto: the file it is armed for, and how far its writes go.
struct WriteFault {
  dev_t device = 0;
  ino_t inode = 0;
  std::size_t after = 0;
  int times = 0;
};
std::mutex faultGuard;
std::optional<WriteFault> fault;
std::atomic<bool> faultArmed{false};

// How many of `size` bytes go into the file open as fd before the seam fails the write.
std::size_t BytesBeforeFault(int fd, std::size_t size) {
  if (!faultArmed.load(std::memory_order_relaxed)) return size;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return size;
  std::lock_guard<std::mutex> lock(faultGuard);
  if (!fault || fault->device != st.st_dev || fault->inode != st.st_ino || size <= fault->after) return size;
  const std::size_t allowed = fault->after;
  if (--fault->times <= 0) {
    fault.reset();
    faultArmed = false;
  }
  return allowed;
}

// Writes all the bytes from the file's current offset; the system's reason when it could not.
int WriteAll(int fd, std::string_view bytes) {
  const std::size_t allowed = BytesBeforeFault(fd, bytes.size());
  const char* data = bytes.data();
  size_t left = allowed;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return allowed < bytes.size() ? EIO : 0;
}

// How many bytes two texts share from their start.
std::size_t SharedHead(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first -
                                  a.begin());
}

// The text as the file's content, synced, over a file whose first `shared` bytes hold it already:
// the file is first cut to them and only the rest is written after, so that a cut anywhere leaves
// a head of the text at least `shared` bytes long, and never, once a byte changed, what the file
// held before. A file no longer than that is not cut, and where the caller `reserved` the room
// for the whole text it is not reserved again: until the first byte goes in, the file is then not
// touched at all, and the open can tell that nothing was written (FinishRecordedWrite). The
// system's reason when it did not land whole. `named`: the user's file, for the test seam
// half-way through the rest.
int WriteOver(int fd, std::string_view text, std::size_t shared, struct stat* after, const fs::path* named = nullptr,
              bool reserved = false) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  const bool cut = static_cast<std::uint64_t>(now.st_size) != shared;
  if (cut && ::ftruncate(fd, static_cast<off_t>(shared)) != 0) return errno;
  const std::string_view rest = text.substr(shared);
  // A cut gives back the room reserved beyond it: reserved again before a byte goes in.
  if (!rest.empty() && (cut || !reserved) &&
      ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(shared), static_cast<off_t>(rest.size())) != 0 &&
      errno != EOPNOTSUPP)
    return errno;
  if (::lseek(fd, static_cast<off_t>(shared), SEEK_SET) < 0) return errno;
  std::function<void(const fs::path&)> hook;
  if (named) {
    std::lock_guard<std::mutex> lock(seamGuard);
    hook = halfWay;
  }
  const std::size_t first = hook ? rest.size() / 2 : rest.size();
  if (int failure = WriteAll(fd, rest.substr(0, first))) return failure;
  if (hook) hook(*named);
  if (int failure = first < rest.size() ? WriteAll(fd, rest.substr(first)) : 0) return failure;
  if (const int synced = named ? SyncData(fd, *named) : ::fdatasync(fd) == 0 ? 0 : errno) return synced;
  if (after && ::fstat(fd, after) != 0) return errno;
  return 0;
}

// What the open file holds; the system's reason when it could not be read, EFBIG when it holds
// more than `most` bytes (by now: a file may grow as it is read).
int ReadWhole(int fd, std::string& bytes, std::uint64_t most = UINT64_MAX) {
  bytes.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (bytes.size() + static_cast<std::size_t>(n) > most) return EFBIG;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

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

// The longest name of a file the system takes.
constexpr std::size_t kLongestName = NAME_MAX;

// While a writer works, what it leaves should it be cut short (its record, a text written aside)
// is locked (flock), so that another session's open leaves it be: a lock dies with the process, so
// only a live write holds one. Each lock is one open file kept; past this many at once (a batch of
// a great many files) a text written aside goes unlocked rather than take the process's files.
constexpr int kMostHeldLocks = 256;
std::atomic<int> heldLocks{0};

// A lock on the file open as fd, kept on a file of its own until Release; -1 when none was taken.
int HoldLock(int fd) {
  if (heldLocks.fetch_add(1) >= kMostHeldLocks || ::flock(fd, LOCK_EX) != 0) {
    heldLocks.fetch_sub(1);
    return -1;
  }
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) heldLocks.fetch_sub(1);
  return held;
}
void Release(int& held) {
  if (held < 0) return;
  ::close(held);
  heldLocks.fetch_sub(1);
  held = -1;
}

// A file of a writer's, locked, when no live session holds it and `path` still names it: open as
// the returned descriptor (-1 and errno EWOULDBLOCK when a session holds it). Never through a
// link, nor waiting on a pipe; `st` tells what it is.
int TakeLeftover(const fs::path& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat named {};
  if (::fstat(fd, &st) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &named) != 0 ||
      named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
    const int why = errno == EWOULDBLOCK ? EWOULDBLOCK : ENOENT;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

// A file written beside its target, not yet in place.
struct Aside {
  fs::path target;
  fs::path temp;
  dev_t device = 0;  // the file system holding both
  FileStamp written;  // the new file's
  bool linked = false;  // the target has more than one name
  int held = -1;  // the lock on the temporary file (HoldLock)
};

// Writes the bytes to a new file beside the target carrying the old file's mode, owner and
// hidden/system/archive bits. The data is handed to the disk without waiting for it; `durable`
// waits too. A `fresh` file must find its name free. A target with more than one name is written
// in place (WriteInPlace): nothing is written beside it. With `from`, the bytes go after the first
// `kept` bytes of that file (the target itself when it is `path`), copied by the system.
Aside WriteAside(const fs::path& path, std::string_view bytes, bool durable, bool fresh,
                 const fs::path* from = nullptr, std::uint64_t kept = 0) {
  struct stat st {};
  if (fresh && ::lstat(path.c_str(), &st) == 0) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(path));
  fs::path target = fresh ? path : WriteTarget(path);
  std::error_code ec;
  fs::path folder = FolderOf(target);
  if (!fs::is_directory(folder, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownPath(folder));
  mode_t mode = 0644;
  // A link that stays the target is replaced as it stands: what it points at is no file of ours.
  bool existed = !fresh && !IsLink(target) && ::stat(target.c_str(), &st) == 0;
  const bool linked = existed && S_ISREG(st.st_mode) && st.st_nlink > 1;
  if (existed) {
    if ((st.st_mode & S_IWUSR) == 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path));
    mode = st.st_mode & 07777;
  }
  if (linked) return {std::move(target), {}, st.st_dev, {}, true};
  fs::path temp = TemporaryName(target);
  // The temporary file is ours; a failure names the file the user asked for.
  // Listed as it is made, so that a signal that ends the session part-way leaves no temporary file.
  int fd = -1, why = 0;
  MakeRemovedOnEndingSignal([&] {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    why = errno;
    return fd < 0 ? fs::path() : temp;
  });
  if (fd < 0) RaiseWriteError(why, path);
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
  if (!failure) failure = WriteAll(fd, bytes);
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
  return {std::move(target), std::move(temp), written.st_dev, StampOfStat(written), linked, held};
}

// A temporary file the write no longer needs, removed; one left is told, naming it, so that a
// save never ends well with a stray name beside the user's file.
void RemoveTemporary(const fs::path& temp, const fs::path& path) {
  if (::unlink(temp.c_str()) == 0 || errno == ENOENT) return;
  Raise(vbErrPathFileAccess, {},
        "Path/File access error: " + ShownPath(path) + " was written, but the temporary file " + ShownPath(temp) +
            " beside it could not be removed (" + std::strerror(errno) + ")");
}

// Which file a name leads to, whatever its name: its device and inode, and when it was made where
// the file system keeps that, so that a file made later on a freed inode is another one.
struct Identity {
  unsigned long long device = 0, inode = 0;
  long long born = 0;
  bool operator==(const Identity&) const = default;
  // The start of the name of every record of the file (see WriteRecord).
  std::string Key() const {
    return std::to_string(device) + "-" + std::to_string(inode) + "-" + std::to_string(born) + "-";
  }
};

// What a record's name tells: the file it is of, and the order in which writes of that file began
// (see WriteRecord). A record named as an earlier version named them, without that order, is
// older than any that has it.
struct RecordName {
  Identity id;
  unsigned long long begun = 0;
};
std::optional<RecordName> ReadRecordName(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t dash = name.find('-', at);
    parts.push_back(name.substr(at, dash == std::string_view::npos ? dash : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  const auto number = [](std::string_view text, auto& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  RecordName read;
  if (parts.size() < 4 || !number(parts[0], read.id.device) || !number(parts[1], read.id.inode) ||
      !number(parts[2], read.id.born))
    return std::nullopt;
  // KEY BEGUN-RANDOM, or an earlier version's KEY RANDOM; either may end "-back".
  if (parts.size() >= 5 && parts[4] != "back" && !number(parts[3], read.begun)) return std::nullopt;
  return read;
}

std::optional<Identity> IdentityAt(int folder, const char* name, int flags) {
  struct statx sx {};
  if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
    return std::nullopt;
  Identity id{static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino, 0};
  if (sx.stx_mask & STATX_BTIME) id.born = static_cast<long long>(sx.stx_btime.tv_sec) * 1000000000LL + sx.stx_btime.tv_nsec;
  return id;
}
std::optional<Identity> IdentityOf(int fd) { return IdentityAt(fd, "", AT_EMPTY_PATH); }
std::optional<Identity> IdentityOf(const fs::path& path) { return IdentityAt(AT_FDCWD, path.c_str(), 0); }

// When a file last changed, its data or its status (ctime), in nanoseconds: no write can leave it
// as it was, nor can a user set it back.
long long ChangeTime(const struct stat& st) {
  return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

// A write in place leaves, while it runs, a record in the user's own folder named after the file's
// identity, so that whichever name of the file a later open comes through finds it: the text being
// written and the text it replaces, so that the open can tell a file the cut left from one changed
// since. Nothing in a project's folder is ever taken for one.
fs::path RecordFolder() { return UserDataFolder() / "unfinished writes"; }
constexpr std::string_view kRecordMark = "Qorvanette unfinished write 1\n";
// The end of a record's name once the write has begun to write the old text back.
constexpr std::string_view kWritingBack = "-back";
// Larger than any source file; a record beyond it is not read.
constexpr unsigned long long kLargestRecord = 1ULL << 30;
// Room in a record for what comes before the texts (its mark, the file's name, the sizes).
constexpr unsigned long long kRecordHead = 16384;

// A write in place whose record could not be read back (kLargestRecord) is refused before a byte
// is read or written: error 75 naming the file.
void RefuseInPlaceBeyondARecord(std::uint64_t old, std::uint64_t text, const fs::path& path) {
  if (old <= kLargestRecord - kRecordHead && text <= kLargestRecord - kRecordHead - old) return;
  Raise(vbErrPathFileAccess, {},
        "Path/File access error: " + ShownPath(path) +
            " has more than one name (hard links) and is too large to be rewritten in place safely: its old and new "
            "text together pass 1 GiB" + std::string(kNothingWritten));
}

std::vector<std::string> RecordNames();
std::vector<fs::path> RecordsOf(const Identity& id, const std::vector<std::string>& names);

// The record of a write in place of `text` over `old` into the file `id` names, synced whole;
// its path, or the system's reason it could not be made. `changed`: when the file last changed
// (its ctime, in nanoseconds) as the record is made, which no write of a byte leaves as it was.
// `path`: the file the user asked for. Named after the file's identity and the order in which
// its writes began: after every record of it already there, so that the open judges the newest
// first whatever the clock did meanwhile.
int WriteRecord(const Identity& id, const fs::path& file, std::string_view old, std::string_view text, long long changed,
                fs::path& record, int& held, const fs::path& path) {
  const fs::path folder = RecordFolder();
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  timespec clock {};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  unsigned long long begun = static_cast<unsigned long long>(clock.tv_sec) * 1000000000ULL + static_cast<unsigned long long>(clock.tv_nsec);
  // An order that can go no higher (a clock once far ahead) stays there: records of one order
  // are told apart by when each was written (RecordsOf).
  for (const auto& earlier : RecordsOf(id, RecordNames()))
    if (const auto name = ReadRecordName(earlier.filename().string()))
      begun = std::max(begun, name->begun == ULLONG_MAX ? ULLONG_MAX : name->begun + 1);
  std::random_device rd;
  record = folder / (id.Key() + std::to_string(begun) + "-" + std::to_string(rd()));
  // Made whole under a name no open looks at, and locked from the start, so that no other
  // session ever reads it half-made or while this write lives.
  const fs::path making = folder / ("." + record.filename().string());
  const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  held = HoldLock(fd);
  std::string shown = PathText(file);  // for telling only
  std::replace(shown.begin(), shown.end(), '\n', '?');
  const std::string head = std::string(kRecordMark) + shown + "\n" + std::to_string(old.size()) + " " +
                           std::to_string(text.size()) + " " + std::to_string(changed) + "\n";
  int failure = WriteAll(fd, head);
  if (!failure) failure = WriteAll(fd, old);
  if (!failure) failure = WriteAll(fd, text);
  if (!failure) failure = SyncData(fd, path);
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(making.c_str(), record.c_str()) != 0) failure = errno;
  if (!failure) failure = SyncFolder(folder);
  if (failure) {
    ::unlink(making.c_str());
    ::unlink(record.c_str());
    Release(held);
  }
  return failure;
}

// The records of the file `id` names (its device, inode and birth, all three: a record of another
// file, on another device or on the same inode freed and taken since, is never this file's), in
// the user's folder, the newest first; none when it has none. Records of one order (an earlier
// version's, which have none, or an order that went no higher) are newer as they were written
// later, never as the folder happens to list them.
std::vector<fs::path> RecordsOf(const Identity& id, const std::vector<std::string>& names) {
  struct Found {
    unsigned long long begun;
    long long written;
    fs::path record;
  };
  std::vector<Found> found;
  for (const auto& name : names)
    if (const auto read = ReadRecordName(name); read && read->id == id) {
      fs::path record = RecordFolder() / name;
      struct stat st {};
      const long long written = ::lstat(record.c_str(), &st) == 0
                                    ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec
                                    : 0;
      found.push_back({read->begun, written, std::move(record)});
    }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.begun != b.begun ? a.begun > b.begun : a.written > b.written;
  });
  std::vector<fs::path> records;
  for (auto& f : found) records.push_back(std::move(f.record));
  return records;
}

std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(RecordFolder(), ec)) names.push_back(entry.path().filename().string());
  return names;
}

// Records older than what their file now holds (a write of it that landed, or a newer record
// judged), dropped: whatever a cut-short write of it left, by any session, must never be put back
// over it. A record a live write of another session holds is its own to drop.
void DropRecords(const std::vector<fs::path>& records) {
  for (const auto& record : records) {
    struct stat st {};
    if (const int fd = TakeLeftover(record, st); fd >= 0) {
      ::unlink(record.c_str());
      ::close(fd);
    }
  }
}
void DropRecordsOf(const std::optional<Identity>& id) {
  if (id) DropRecords(RecordsOf(*id, RecordNames()));
}

// The file beside its target put in its place: over it, or, for a fresh file, only while
// nothing has the name. Error 58 when something took the name meanwhile; the error of any other
// cause, naming the file asked for.
void PutInPlace(const fs::path& temp, const fs::path& target, bool fresh, const fs::path& path) {
  int failure = 0;
  std::optional<Identity> replaced;
  if (!fresh) {
    replaced = IdentityAt(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW);
    if (::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    failure = errno;
    // A file system without that kind of rename: a second name, which link makes only where
    // none is, then the temporary one dropped.
    if ((failure == EINVAL || failure == ENOSYS) && ::link(temp.c_str(), target.c_str()) == 0)
      return RemoveTemporary(temp, path);
  }
  if (!failure) return DropRecordsOf(replaced);
  ::unlink(temp.c_str());
  if (fresh && failure == EEXIST) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + ShownPath(path));
  RaiseWriteError(failure, path);
}

// A file with more than one name (hard links) rewritten in place, so that every name shows the
// new text. Nothing is written before the whole text is sure to fit (the file-size limit, the
// space reserved), and the old text is read first. Both wait, synced, in the file's record before
// a byte of the file changes: a crash while the file is written leaves a head of the new text,
// which the next open tells from the old text and puts back whole (FinishWritesLeftFor). Should the write fail
// half-way, the old text is written back so that every name holds it again; should that fail
// too, the error names the file, every name of which may hold part of the new text, and where
// the whole new text waits. Either way the write fails with the error it met.
FileStamp WriteInPlace(const Aside& a, std::string_view bytes, const fs::path& path) {
  int fd = ::open(a.target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  struct stat st {};
  if (!failure && ::fstat(fd, &st) != 0) failure = errno;
  if (!failure && !S_ISREG(st.st_mode)) failure = EINVAL;
  // One write in place of a file at a time, whichever session and name: two at once would mix
  // their texts. Held until the file is closed; another session's open leaves it be meanwhile.
  if (!failure && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {},
          "Path/File access error: " + ShownPath(path) + " is being saved by another session" + std::string(kNothingWritten));
  }
  const auto names = static_cast<unsigned long long>(st.st_nlink);
  if (!failure) {
    try {
      RefuseInPlaceBeyondARecord(static_cast<std::uint64_t>(st.st_size), bytes.size(), path);
    } catch (const VbError&) {
      ::close(fd);
      throw;
    }
  }
  std::string old;
  if (!failure) failure = ReadWhole(fd, old, kLargestRecord - kRecordHead - bytes.size());
  if (failure == EFBIG) {  // grown past the bound as it was read
    ::close(fd);
    RefuseInPlaceBeyondARecord(kLargestRecord, bytes.size(), path);
  }
  rlimit limit{};
  if (!failure && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur)
    failure = EFBIG;
  std::optional<Identity> id = failure ? std::nullopt : IdentityOf(fd);
  if (!failure && !id) failure = errno;
  // Reserved before the record is made: the record then tells when the file last changed, and
  // the file stays so until the write's first byte (WriteOver).
  if (!failure && !bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP)
    failure = errno;
  // The reservation changes no byte: the file keeps the time it was last written, so that a save
  // refused before its first byte leaves its stamp as it was.
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (!failure && !bytes.empty()) ::futimens(fd, times);
  struct stat reserved {};
  if (!failure && ::fstat(fd, &reserved) != 0) failure = errno;
  if (failure) {
    if (fd >= 0) ::close(fd);
    RaiseWriteError(failure, path);
  }
  fs::path record;
  int held = -1;  // the lock on the record while this write lives
  if (const int unrecorded = WriteRecord(*id, a.target, old, bytes, ChangeTime(reserved), record, held, path)) {
    ::close(fd);
    // The module is fine and its disk too: the folder of the records is what failed, and is named.
    VbError error = WriteError(unrecorded, RecordFolder());
    error.Description += ", the folder of the records of saves in place, could not take the record of this save of " +
                         ShownPath(path) + " (a file with more than one name, hard links, written in place)" +
                         std::string(kNothingWritten);
    throw error;
  }
  const std::size_t shared = SharedHead(old, bytes);
  failure = WriteOver(fd, bytes, shared, &st, &path, true);
  if (!failure) {
    failure = ::close(fd) == 0 ? 0 : errno;
    fd = -1;
  }
  if (!failure) {
    ::unlink(record.c_str());
    Release(held);
    DropRecordsOf(id);
    return StampOfStat(st);
  }
  // The old text back through the same open file, and so into the same file whatever its names
  // lead to by now; reopened only when closing it failed, and then only while it is the same file.
  int back = fd;
  if (back < 0) {
    back = ::open(a.target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (back >= 0 && IdentityOf(back) != id) {
      ::close(back);
      back = -1;
    }
  }
  // The record is marked first, so that a head of the old text the write-back leaves, should it
  // be cut short too, is known for the cut's (LeftByCut): unmarked, only a head of the new text
  // is. Not marked, nothing is written back, and the open puts the new text back.
  const fs::path marked = record.string() + std::string(kWritingBack);
  if (back >= 0 && (::rename(record.c_str(), marked.c_str()) != 0 || SyncFolder(RecordFolder()) != 0)) {
    ::close(back);
    back = -1;
  }
  if (back >= 0) record = marked;
  bool restored = back >= 0 && WriteOver(back, old, shared, nullptr) == 0;
  if (back >= 0 && ::close(back) != 0) restored = false;
  const bool dropped = restored && ::unlink(record.c_str()) == 0;
  Release(held);
  if (dropped) RaiseWriteError(failure, path);
  VbError error = WriteError(failure, path);
  if (restored) {
    error.Description += "; its old text is back, but " + ShownPath(record) +
                         ", which holds the new text, could not be removed";
    throw error;
  }
  error.Description += " is left damaged, under each of its " + std::to_string(names) +
                       " names (hard links): the device failed again as its old text was written back. Its "
                       "whole new text is kept in " + ShownPath(record) +
                       ", which the next open of its project puts back";
  throw error;
}

thread_local WriteBatch* currentBatch = nullptr;

}  // namespace

struct BatchAccess {
  static FileStamp Write(const fs::path& path, std::string_view bytes, bool fresh, const fs::path* from = nullptr,
                         std::uint64_t kept = 0) {
    Aside a = WriteAside(path, bytes, currentBatch == nullptr, fresh, from, kept);
    // Written in place, the whole text is at hand: the old one is read for its record anyway.
    if (a.linked && from && kept > 0) {
      RefuseInPlaceBeyondARecord(kept, kept + bytes.size(), path);
      std::string whole = ReadFileRange(*from == path ? a.target : *from, 0, kept);
      if (whole.size() != kept) RaiseWriteError(ESTALE, path);
      return WriteInPlace(a, whole.append(bytes), path);
    }
    if (a.linked) return WriteInPlace(a, bytes, path);
    if (currentBatch) {
      currentBatch->pending_.push_back({path, std::move(a.temp), std::move(a.target), a.device, fresh, a.held});
      return a.written;
    }
    struct Held {
      int& fd;
      ~Held() { Release(fd); }
    } unlock{a.held};
    PutInPlace(a.temp, a.target, fresh, path);
    if (const int failure = SyncFolder(FolderOf(a.target))) RaiseWriteError(failure, path);
    return a.written;
  }
};

void FailWritesBeyondTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, false); }

FileStamp WriteNewFile(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, true); }

FileStamp WriteFileAtomic(const fs::path& path, const fs::path& from, std::uint64_t kept, std::string_view tail) {
  return BatchAccess::Write(path, tail, false, &from, kept);
}

void FailWritesInto(const fs::path& path, std::size_t bytes, int times) {
  std::lock_guard<std::mutex> lock(faultGuard);
  fault.reset();
  faultArmed = false;
  struct stat st {};
  if (times <= 0 || ::stat(path.c_str(), &st) != 0) return;
  fault = WriteFault{st.st_dev, st.st_ino, bytes, times};
  faultArmed = true;
}

WriteBatch::WriteBatch() : outer_(currentBatch) { currentBatch = this; }

WriteBatch::~WriteBatch() {
  currentBatch = outer_;
  for (auto& p : pending_) {
    ::unlink(p.temp.c_str());
    Release(p.held);
  }
}

void WriteBatch::Commit() {
  std::optional<VbError> first;
  auto fail = [&](const Pending& p, VbError e) {
    failed_.push_back(p.path);
    if (!first) first = std::move(e);
    ::unlink(p.temp.c_str());
  };
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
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
              std::none_of(pending.begin(), pending.end(), [](const Pending& p) { return SyncFailsFor(p.path, false); }) &&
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

namespace {

// The file a name of the writers' one temporary pattern, ".NAME.qvDIGITS.tmp", was written for
// (NAME, or, in a name as long as the system allows, the start of the file's name: see
// TemporaryName); nothing for any other name.
std::optional<std::string> LeftoverOf(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kEnd)) return std::nullopt;
  name.remove_suffix(kEnd.size());
  const std::size_t qv = name.rfind(".qv");
  if (qv == std::string_view::npos || qv < 2 || qv + 3 == name.size()) return std::nullopt;
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(qv) + 3, name.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::string(name.substr(1, qv - 1));
}

// Whether `now` is what a write in place (WriteOver) of `text` over a file holding `old`, cut
// short, can have left there: a head of the text no shorter than the part the two texts share,
// and no longer than the text; and, where the write had failed and begun to put the old text
// back (`writingBack`), such a head of the old text, short of it. Past the shared part, a power
// cut can leave zeros where bytes did not land (blocks whose size was set before their data, pages
// larger than a block), anywhere and over any length: each byte there is the text's or zero. The
// old text whole is no cut's: either the write never began (see FinishRecordedWrite) or the user
// put it back.
bool LeftByCut(std::string_view now, std::string_view old, std::string_view text, bool writingBack) {
  if (now == old) return false;
  const std::size_t shared = SharedHead(old, text);
  const auto headOf = [&](std::string_view whole) {
    if (now.size() < shared || now.size() > whole.size()) return false;
    if (SharedHead(now, whole) < shared) return false;
    for (std::size_t i = shared; i < now.size(); ++i)
      if (now[i] != '\0' && now[i] != whole[i]) return false;
    return true;
  };
  return headOf(text) || (writingBack && headOf(old));
}

// The texts a record holds, when it is one this system wrote: a regular file of this user's, of a
// size a record can have, in the record's own form. `fd`: the record, open (TakeLeftover).
// `changed`: when the file last changed as the record was made (ChangeTime), where it tells.
bool ReadRecord(int fd, const struct stat& st, std::string& old, std::string& text, std::optional<long long>& changed) {
  std::string bytes;
  const bool ours = S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    static_cast<unsigned long long>(st.st_size) <= kLargestRecord && ReadWhole(fd, bytes) == 0;
  if (!ours || !bytes.starts_with(kRecordMark)) return false;
  const std::size_t name = bytes.find('\n', kRecordMark.size());
  const std::size_t sizes = name == std::string::npos ? name : bytes.find('\n', name + 1);
  if (sizes == std::string::npos) return false;
  unsigned long long oldSize = 0, textSize = 0;
  long long when = 0;
  // Read from the sizes' own line only: the texts follow it.
  const std::string line = bytes.substr(name + 1, sizes - name - 1);
  const int read = std::sscanf(line.c_str(), "%llu %llu %lld", &oldSize, &textSize, &when);
  if (read < 2) return false;
  changed = read == 3 ? std::optional<long long>(when) : std::nullopt;
  const std::size_t body = sizes + 1;
  if (oldSize > bytes.size() || textSize > bytes.size() || body + oldSize + textSize != bytes.size()) return false;
  old = bytes.substr(body, oldSize);
  text = bytes.substr(body + oldSize);
  return true;
}

// The limit of the open under way on this thread (OneWaitPerOpen), when one is.
thread_local std::optional<std::chrono::steady_clock::time_point> openWaitsUntil;

std::chrono::steady_clock::time_point WaitLimitFromNow() {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(otherSavesWait.load());
}

// An open's wait for other sessions' saves of its files: a write in place holds the file locked
// (and its record) from before its first byte until its last, and the session finishing a cut
// write holds them so too. A file is read only once no session holds it, as a check-in waits
// for the one before it to be stored, polling, up to one limit for all the open's files: a
// session stopped half-way (a hung device, a debugger) costs the open that once, not per file.
class OtherSavesWait {
 public:
  OtherSavesWait() : until_(openWaitsUntil ? *openWaitsUntil : WaitLimitFromNow()) {}
  std::chrono::steady_clock::time_point Until() const { return until_; }
  // After a short pause, whether to try again: false once the limit has passed.
  bool Again() const {
    if (std::chrono::steady_clock::now() >= until_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  }

 private:
  std::chrono::steady_clock::time_point until_;
};

// Whether `path` names a file no session is writing in place, waiting for one that is: false when
// one still holds it as the wait runs out. A file that can't be opened is left to its reader.
bool FreeOfOtherSaves(const fs::path& path, const OtherSavesWait& wait) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = LockWithin(fd, LOCK_SH, wait.Until()) != EWOULDBLOCK;
  ::close(fd);
  return free;
}

// What judging one record of a file decided.
enum class Judged {
  kSettled,  // the file holds a text newer than any older record's: those are dropped
  kPassed,   // the record told nothing of the file: the next older one is judged
  kLeft,     // nothing decided: this record and the older ones wait for the next open
  kHeld,     // another session still holds the file or the record as the wait ran out
};

// Finishes the write `record` tells of into `file` (whose identity `id` is the record's), telling what
// it did in `left`: the whole new text put back while the file holds what the cut can have left;
// a file changed since kept as it is, with the new text kept beside the record and named; a file
// the write never touched (its old text whole, and unchanged since the record was made) just
// loses the record. A session saving the file or finishing this write is waited for; kHeld when
// one still is as the wait runs out: the file is not to be read, and its other records wait too.
Judged FinishRecordedWrite(const fs::path& record, const fs::path& file, const Identity& id, const OtherSavesWait& wait,
                           LeftWrites& left) {
  std::string old, text, now;
  std::optional<long long> changed;
  // Held locked until done, so that no other session acts on it meanwhile.
  struct stat recorded {};
  int locked = TakeLeftover(record, recorded);
  while (locked < 0 && errno == EWOULDBLOCK) {
    if (!wait.Again()) return Judged::kHeld;
    locked = TakeLeftover(record, recorded);
  }
  if (locked < 0 && errno == ENOENT) return Judged::kPassed;  // finished by another session meanwhile
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);
    }
  } unlock{locked};
  if (locked < 0 || !ReadRecord(locked, recorded, old, text, changed)) {
    left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                             "Path/File access error: " + ShownPath(record) +
                                 " is not the record of a save cut short that this system wrote; it is left as it is");
    return Judged::kPassed;
  }
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard<std::mutex> lock(seamGuard);
    hook = recordFound;
  }
  if (hook) hook(file);
  // Judged and written through one open file, the one the record is of: a file put in its name's
  // place meanwhile is another's, and its record waits for the file's next open. Read first, and
  // opened for writing only to put the text back: a file made read-only since (checked in, say)
  // that holds the new text whole just loses its record.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && IdentityOf(fd) != id) {
    ::close(fd);
    return Judged::kLeft;
  }
  // A save of the file under way in another session (WriteInPlace) is left to finish first.
  while (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    if (!wait.Again()) {
      ::close(fd);
      return Judged::kHeld;
    }
  }
  struct stat st {};
  int failure = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
  // Larger than any text the cut can have left: the user's, and not read.
  const bool larger = !failure && static_cast<unsigned long long>(st.st_size) > std::max(old.size(), text.size());
  if (!failure && !larger) failure = ReadWhole(fd, now);
  // Cut short before its first byte: the file is as the record found it.
  if (!failure && !larger && now == old && changed && *changed == ChangeTime(st)) {
    ::close(fd);
    ::unlink(record.c_str());
    return Judged::kPassed;
  }
  const bool torn = !failure && !larger && now != text && LeftByCut(now, old, text, record.native().ends_with(kWritingBack));
  if (torn) {
    // The file read, opened again for writing through its open descriptor, not its name.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    const int out = ::open(opened.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    failure = out < 0 ? errno : IdentityOf(out) != id ? EAGAIN : 0;
    if (!failure) failure = WriteOver(out, text, SharedHead(now, text), nullptr);
    if (out >= 0 && ::close(out) != 0 && !failure) failure = errno;
  }
  if (fd >= 0) ::close(fd);
  if (failure) {
    VbError error = WriteError(failure, file);
    error.Description += " was left half-written by a save cut short and could not be put back; its whole new text is in " +
                         ShownPath(record);
    left.failed.push_back(std::move(error));
    return Judged::kLeft;
  }
  if (torn || now == text) {
    ::unlink(record.c_str());
    if (torn) left.told.push_back(ShownPath(file) + " was left half-written by a save cut short; its whole new text is put back");
    return Judged::kSettled;
  }
  // Changed since the cut: the user's text stays, and the one the save was writing is kept.
  // Named after the record, which fits any file's name; what it was written for is told.
  fs::path kept = RecordFolder() / ("kept " + record.filename().string() + ".txt");
  try {
    WriteNewFile(kept, text);
    ::unlink(record.c_str());
  } catch (const VbError&) {
    kept = record;
  }
  left.told.push_back(ShownPath(file) + " was changed since a save of it was cut short and is kept as it is; the text that save was writing is in " +
                      ShownPath(kept));
  // The old text whole, its file's status changed since (a check-in, a new name): that save may
  // never have written a byte, and what an older save cut short left in the file is still that
  // save's to finish.
  return now == old ? Judged::kPassed : Judged::kSettled;
}

// A text a save wrote aside for a file that was never made (a new component's first save, cut
// short before it was put in place): the only copy of that text, so it is kept, and told with
// where it is. Only a regular file of this user's that no live session is writing.
void TellTextOfAFileNeverMade(const fs::path& path, const fs::path& file, LeftWrites& left) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  const int locked = TakeLeftover(path, st);
  if (locked < 0) return;
  ::close(locked);
  left.told.push_back(ShownPath(path) + ", left by a save cut short, holds the text it was writing for " +
                      ShownPath(file) + ", which was never made; it is kept");
}

}  // namespace

LeftWrites FinishWritesLeftFor(const std::vector<fs::path>& files) {
  LeftWrites left;
  // The names the files have in each of their folders, with their binary companions'.
  std::map<fs::path, std::set<std::string>> names;
  // The files given that each of those names is, or is the companion of.
  std::map<fs::path, std::vector<fs::path>> givenFor;
  // Only files that are there: a name a project lists but that is missing makes its folder no
  // folder of the project's.
  const auto isFile = [](const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  // Each folder's entries, listed once, with their folded names: a form's companion is looked up
  // only where some entry spells it, not once for each kind a file might have, and the same list
  // shows what earlier saves left.
  struct Listing {
    std::vector<std::string> entries;
    std::set<std::u32string> folded;
  };
  std::map<fs::path, Listing> listings;
  const auto listing = [&](const fs::path& folder) -> const Listing& {
    auto [at, fresh] = listings.try_emplace(folder);
    if (fresh) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(folder, ec)) {
        at->second.entries.push_back(entry.path().filename().native());
        at->second.folded.insert(FoldedName(at->second.entries.back()));
      }
    }
    return at->second;
  };
  const auto spells = [&](const fs::path& folder, std::string_view name) {
    const Listing& listed = listing(folder);
    return listed.folded.contains(FoldedName(name));
  };
  for (const auto& file : files) {
    if (!isFile(file)) continue;
    const fs::path folder = FolderOf(file);
    std::set<std::string>& inFolder = names[folder];
    inFolder.insert(file.filename().string());
    givenFor[folder / file.filename()].push_back(file);
    // Found in any case, as the form's load finds it (FORM1.FRX beside Form1.frm).
    for (const char* companion : {".frx", ".ctx", ".pgx", ".dox", ".dsx"}) {
      const std::string name = PathText(file.filename().replace_extension(companion));
      if (!spells(folder, name)) continue;
      if (const fs::path other = HostPath(name, folder); isFile(other) && FolderOf(other) == folder) {
        inFolder.insert(other.filename().string());
        givenFor[folder / other.filename()].push_back(file);
      }
    }
  }
  std::vector<fs::path> candidates;
  for (const auto& [folder, inFolder] : names) {
    for (const auto& name : inFolder) candidates.push_back(folder / name);
    for (const std::string& leftName : listing(folder).entries) {
      const fs::path path = folder / leftName;
      const std::optional<std::string> named = LeftoverOf(leftName);
      std::optional<std::string> of = named;
      const bool cutToFit = leftName.size() + 3 >= kLongestName;
      if (of && !inFolder.contains(*of) && cutToFit) {
        // A name cut to fit: the file's whose name it starts.
        const auto whole = std::find_if(inFolder.begin(), inFolder.end(),
                                        [&](const std::string& file) { return file.size() > of->size() && file.starts_with(*of); });
        of = whole == inFolder.end() ? std::nullopt : std::optional<std::string>(*whole);
      }
      // Whether a file of the name it was written for (or, cut to fit, whose name it starts)
      // stands beside it, in any case.
      const auto stands = [&] {
        if (!cutToFit) return spells(folder, *named);
        const auto& entries = listing(folder).entries;
        return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
          return entry.size() > named->size() && entry.starts_with(*named) && !LeftoverOf(entry);
        });
      };
      if (named && (!of || !inFolder.contains(*of)) && !stands()) {
        TellTextOfAFileNeverMade(path, folder / *named, left);
        continue;
      }
      if (!of || !inFolder.contains(*of)) continue;
      // Only a file as the writer leaves it: never a link, pipe, device or folder, nor another's,
      // nor one a live session is writing.
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
      const int locked = TakeLeftover(path, st);
      if (locked < 0 && errno == EWOULDBLOCK)
        left.told.push_back(ShownPath(path) + ", beside " + ShownPath(folder / *of) +
                            ", is being written by another session and is left as it is");
      if (locked < 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (locked >= 0) ::close(locked);
        continue;
      }
      const int removed = ::unlink(path.c_str()) == 0 ? 0 : errno;
      ::close(locked);
      if (removed != 0 && removed != ENOENT) {
        errno = removed;
        left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                                 "Path/File access error: " + ShownPath(path) + ", left beside " + ShownPath(folder / *of) +
                                     " by a save cut short, could not be removed (" + std::strerror(errno) + ")");
        continue;
      }
      left.told.push_back(ShownPath(path) + ", left beside " + ShownPath(folder / *of) + " by a save cut short, is removed");
    }
  }
  // A file another session is writing in place is read only once that write is done: whole, or
  // cut short and so recorded (the record is made before the file's first byte changes).
  const OtherSavesWait wait;
  std::set<fs::path> held;
  for (const auto& file : candidates)
    if (!FreeOfOtherSaves(file, wait)) held.insert(file);
  const auto tellHeld = [&] {
    std::set<fs::path> told;
    for (const auto& name : held)
      for (const auto& file : givenFor[name]) {
        if (!told.insert(file).second) continue;
        const std::string why = name.filename() == file.filename()
                                    ? " is being saved by another session and was not opened"
                                    : " is being saved by another session, so " + ShownPath(file) + " was not opened";
        left.held.push_back({file, VbError(vbErrPathFileAccess, {},
                                           "Path/File access error: " + ShownPath(name) + why +
                                               "; open it again once that save is done")});
      }
  };
  const std::vector<std::string> records = RecordNames();
  if (records.empty()) {
    tellHeld();
    return left;
  }
  // A record a write was still making when it was cut short: the file was not touched yet.
  for (const auto& name : records) {
    struct stat st {};
    const fs::path making = RecordFolder() / name;
    if (name.starts_with('.') && ::lstat(making.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      if (const int fd = TakeLeftover(making, st); fd >= 0) {
        ::unlink(making.c_str());
        ::close(fd);
      }
  }
  // The newest record of a file is judged first: a write of it began after the older ones, over
  // what they left, so once it settles what the file holds they are only older texts.
  for (const auto& file : candidates) {
    const std::optional<Identity> id = IdentityOf(file);
    if (!id || held.contains(file)) continue;
    const std::vector<fs::path> ofFile = RecordsOf(*id, records);
    for (std::size_t i = 0; i < ofFile.size(); ++i) {
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(ofFile[i], ec))) continue;
      const Judged judged = FinishRecordedWrite(ofFile[i], file, *id, wait, left);
      if (judged == Judged::kHeld) held.insert(file);
      if (judged == Judged::kSettled) DropRecords({ofFile.begin() + static_cast<std::ptrdiff_t>(i) + 1, ofFile.end()});
      if (judged != Judged::kPassed) break;
    }
  }
  tellHeld();
  return left;
}

OneWaitPerOpen::OneWaitPerOpen() : outermost_(!openWaitsUntil) {
  if (outermost_) openWaitsUntil = WaitLimitFromNow();
}

OneWaitPerOpen::~OneWaitPerOpen() {
  if (outermost_) openWaitsUntil.reset();
}

fs::path TemporaryName(const fs::path& target) {
  std::random_device rd;
  const std::string tail = ".qv" + std::to_string(rd()) + ".tmp";
  std::string name = target.filename().string();
  // A name as long as the system allows leaves no room: it is cut to fit, before a character
  // whose bytes would not all fit (LeftoverOf knows such a name for the file's).
  if (1 + name.size() + tail.size() > kLongestName) {
    const std::size_t fits = kLongestName - 1 - tail.size();
    std::size_t cut = fits;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return FolderOf(target) / ("." + name + tail);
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
    if (made != 0 && why != EEXIST) RaiseWriteError(why, target);
  }
  if (path_.empty()) RaiseWriteError(EEXIST, target);
}

TemporaryBeside::~TemporaryBeside() {
  RemoveListedFolder(path_);
  Release(held_);
}

}  // namespace vb
