// The steps SafeWrite.h's writers and recovery share, and the error every file writer reports.
#include "vbrt/files/SafeWriteSteps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/Text.h"

namespace vb {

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

void RaiseFolderRefusal(int systemError, const fs::path& file, const fs::path& folder) {
  VbError error = WriteError(systemError, file);
  // A name the system takes whole whose folder's name leaves no room for the longer one beside it.
  if (systemError == ENAMETOOLONG) {
    error.Description += " can't be written: its full name leaves no room for the longer name of the file a save writes "
                         "beside it first (" + std::string(std::strerror(systemError)) + ")";
    throw error;
  }
  if (error.Number != vbErrPermissionDenied) throw error;
  // The file may be writable and its folder not: what refused is named, and whose it is.
  std::string why = WriteRefusal(folder);
  if (why.empty()) why = ShownPath(folder) + ": " + std::strerror(systemError);
  error.Description += " can't be written: its folder takes no new file beside it, which a save writes first (" + why + ")";
  throw error;
}

namespace {

// The seam of FailSyncsOf: the file it is armed for, and how many of its syncs fail.
std::mutex syncSeamGuard;
std::optional<fs::path> failingSync;
int failingSyncs = 0;
std::atomic<bool> syncSeamArmed{false};

fs::path SeamKey(const fs::path& path) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path.lexically_normal() : key;
}

// The seam of FailWritesInto: the file it is armed for, and how far its writes go.
struct WriteFault {
  dev_t device = 0;
  ino_t inode = 0;
  std::size_t after = 0;
  int times = 0;
  int error = EIO;
};
std::mutex faultGuard;
std::optional<WriteFault> fault;
std::atomic<bool> faultArmed{false};

// How many of `size` bytes go into the file open as fd before the seam fails the write.
std::size_t BytesBeforeFault(int fd, std::size_t size, int& error) {
  if (!faultArmed.load(std::memory_order_relaxed)) return size;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return size;
  std::lock_guard<std::mutex> lock(faultGuard);
  if (!fault || fault->device != st.st_dev || fault->inode != st.st_ino || size <= fault->after) return size;
  const std::size_t allowed = fault->after;
  error = fault->error;
  if (--fault->times <= 0) {
    fault.reset();
    faultArmed = false;
  }
  return allowed;
}

// Past this many locks held at once (a batch of a great many files), a text written aside goes
// unlocked rather than take the process's files: each lock is one open file kept.
constexpr int kMostHeldLocks = 256;
std::atomic<int> heldLocks{0};

}  // namespace

void FailSyncsOf(const fs::path& path, int times) {
  std::lock_guard<std::mutex> lock(syncSeamGuard);
  failingSync.reset();
  syncSeamArmed = false;
  if (times <= 0) return;
  failingSync = SeamKey(path);
  failingSyncs = times;
  syncSeamArmed = true;
}

int SyncToDisk(const fs::path& path, const fs::path& writtenFor) {
  if (detail::SyncFailsFor(writtenFor.empty() ? path : writtenFor)) return EIO;
  struct stat st {};
  const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return folder ? 0 : errno;
  const int failure = ::fsync(fd) == 0 || (folder && errno == EINVAL) ? 0 : errno;
  ::close(fd);
  return failure;
}

void FailWritesInto(const fs::path& path, std::size_t bytes, int times, int error) {
  std::lock_guard<std::mutex> lock(faultGuard);
  fault.reset();
  faultArmed = false;
  struct stat st {};
  if (times <= 0 || ::stat(path.c_str(), &st) != 0) return;
  fault = WriteFault{st.st_dev, st.st_ino, bytes, times, error};
  faultArmed = true;
}

namespace detail {

// Where the name is a plain last part after its folder ("/p/a.bas", "src/a.bas"), the folder is
// the text before it, taken without parsing the whole path twice: every file a save writes asks.
std::size_t FolderEnds(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == name.size() || name[slash - 1] == '/')
    return std::string::npos;
  return slash;
}

fs::path FolderOf(const fs::path& path) {
  if (const std::size_t slash = FolderEnds(path.native()); slash != std::string::npos) return path.native().substr(0, slash);
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string FolderName(const fs::path& path) {
  const std::size_t slash = FolderEnds(path.native());
  return slash == std::string::npos ? FolderOf(path).native() : path.native().substr(0, slash);
}

bool SyncFailsFor(const fs::path& path, bool take) {
  if (!syncSeamArmed.load(std::memory_order_relaxed)) return false;
  const fs::path key = SeamKey(path);
  std::lock_guard<std::mutex> lock(syncSeamGuard);
  if (!failingSync || *failingSync != key) return false;
  if (take && --failingSyncs <= 0) {
    failingSync.reset();
    syncSeamArmed = false;
  }
  return true;
}

int SyncData(int fd, const fs::path& writtenFor) {
  if (SyncFailsFor(writtenFor)) return EIO;
  return ::fdatasync(fd) == 0 ? 0 : errno;
}

int SyncFolder(const fs::path& folder) { return SyncToDisk(folder); }

int WriteAll(int fd, std::string_view bytes) {
  int error = EIO;
  const std::size_t allowed = BytesBeforeFault(fd, bytes.size(), error);
  const char* data = bytes.data();
  size_t left = allowed;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return allowed < bytes.size() ? error : 0;
}

int ReadWhole(int fd, std::string& bytes, std::uint64_t most) {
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

std::string LocalTime(long long seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local {};
  char text[32] = "?";
  if (::localtime_r(&at, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::optional<std::string> LeftoverOf(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kEnd)) return std::nullopt;
  name.remove_suffix(kEnd.size());
  const std::size_t qv = name.rfind(".qv");
  if (qv == std::string_view::npos || qv < 2 || qv + 3 == name.size()) return std::nullopt;
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(qv) + 3, name.end(),
                   IsDigit))
    return std::nullopt;
  return std::string(name.substr(1, qv - 1));
}

}  // namespace detail

fs::path TemporaryName(const fs::path& target) {
  // The system's random number where it gives one at once (one call, where the library's device
  // is set up anew for each name).
  unsigned number = 0;
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof number)) number = std::random_device()();
  std::string tail = ".qv";
  char digits[16];
  tail.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr).append(".tmp");
  const std::size_t slash = detail::FolderEnds(target.native());
  std::string name = slash != std::string::npos ? target.native().substr(slash + 1) : target.filename().string();
  // A name as long as the system allows leaves no room: it is cut to fit, before a character
  // whose bytes would not all fit (LeftoverOf knows such a name for the file's).
  if (1 + name.size() + tail.size() > detail::kLongestName) {
    const std::size_t fits = detail::kLongestName - 1 - tail.size();
    std::size_t cut = fits;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  if (slash == std::string::npos) return detail::FolderOf(target) / ("." + name + tail);
  std::string temp;
  temp.reserve(slash + 2 + name.size() + tail.size());
  temp.append(target.native(), 0, slash + 1).append(1, '.').append(name).append(tail);
  return fs::path(std::move(temp));
}

}  // namespace vb
