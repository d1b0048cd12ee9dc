#include "Paths.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "Environment.h"
#include "Text.h"
#include "VbError.h"

namespace vb {

namespace {

std::array<std::optional<fs::path>, 26>& DriveRoots() {
  static std::array<std::optional<fs::path>, 26> roots;
  return roots;
}

// A drive's host folder: the one set, else QORVANETTE_DRIVE_X, else drive_x in the user's own
// data folder, so that no default path ("C:\", "C:\DBScript.sql") lands in the file system's
// root. Drive C, which every Windows machine has, is made when it is first asked for.
fs::path DriveRoot(char drive) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i < 0 || i >= 26) return UserDataFolder();
  auto& root = DriveRoots()[i];
  if (root) return *root;
  std::string var = std::string("QORVANETTE_DRIVE_") + static_cast<char>('A' + i);
  if (const char* env = std::getenv(var.c_str()); env && *env) return env;
  fs::path folder = UserDataFolder() / (std::string("drive_") + static_cast<char>('a' + i));
  if (i == 'C' - 'A') {
    std::error_code ec;
    fs::create_directories(folder, ec);
  }
  return folder;
}

// The entries of the folders searched for a name in another case. A project asks the same folder
// once for each of its forms' missing .frx files, so a listing is kept while the folder's change
// time says its entries are the same. A listing made in the same moment as the folder's last
// change is not kept: an entry added in that moment would leave the time as it was.
struct Listing {
  struct timespec changed {};
  std::vector<std::string> names;
};

// A name written in the code page (as VB writes names into its files) whose bytes above 127 name
// no entry as they stand may be on disk in UTF-8, as a checkout on Linux holds a name committed
// from Windows: under a UTF-8 locale such an entry is read as the code page's text too.
bool MayBeSpelledInUtf8(std::string_view part) {
  return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
         LocaleIsUtf8();
}

std::optional<std::string> EntryNoCase(const fs::path& folder, std::string_view part) {
  static std::mutex guard;
  static std::unordered_map<std::string, Listing> listings;
  const bool utf8 = MayBeSpelledInUtf8(part);
  auto find = [&](const std::vector<std::string>& names) -> std::optional<std::string> {
    for (const std::string& name : names)
      if (IEquals(name, part)) return name;
    if (utf8)
      for (const std::string& name : names)
        if (IEquals(Utf8ToAnsi(name), part)) return name;
    return std::nullopt;
  };
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::error_code ec;
  const std::string key = fs::absolute(folder, ec).native();
  std::lock_guard<std::mutex> lock(guard);
  auto it = listings.find(key);
  if (it != listings.end() && it->second.changed.tv_sec == st.st_ctim.tv_sec &&
      it->second.changed.tv_nsec == st.st_ctim.tv_nsec)
    return find(it->second.names);
  Listing listing;
  listing.changed = st.st_ctim;
  for (const auto& entry : fs::directory_iterator(folder, ec)) listing.names.push_back(entry.path().filename().string());
  std::optional<std::string> found = find(listing.names);
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double settled = static_cast<double>(now.tv_sec - st.st_ctim.tv_sec) +
                         static_cast<double>(now.tv_nsec - st.st_ctim.tv_nsec) / 1e9;
  if (!ec && settled > 0.1)
    listings[key] = std::move(listing);
  else
    listings.erase(key);
  return found;
}

// Follows each component of `rest` from `start`, taking the exact name when it exists and
// otherwise the one entry of the folder that matches without case (or, see MayBeSpelledInUtf8,
// its UTF-8 spelling). Below a drive's root (`atDriveRoot`), ".." is taken as Windows takes it:
// by the path's text, one step up, and never above the drive's root.
fs::path Resolve(fs::path start, std::string_view rest, bool atDriveRoot = false) {
  fs::path current = std::move(start);
  bool resolving = true;
  size_t depth = 0;  // the steps taken below the drive's root
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && atDriveRoot) {
      if (depth > 0) {
        current = current.parent_path();
        --depth;
        resolving = true;
      }
      continue;
    }
    if (part == "..") {
      current = current.empty() ? fs::path("..") : current / "..";
      continue;
    }
    ++depth;
    fs::path exact = current / std::string(part);
    std::error_code ec;
    if (resolving && !fs::exists(exact, ec)) {
      std::optional<std::string> name;
      if (MayBeSpelledInUtf8(part) && fs::exists(current / AnsiToUtf8(part), ec)) name = AnsiToUtf8(part);
      if (!name) name = EntryNoCase(current.empty() ? fs::path(".") : current, part);
      if (name)
        exact = current / *name;
      else
        resolving = false;  // nothing below a missing folder can exist
    }
    current = exact;
  }
  return current;
}

}  // namespace

void SetDriveRoot(char drive, const fs::path& root) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i < 0 || i >= 26) return;
  if (root.empty())
    DriveRoots()[i].reset();
  else
    DriveRoots()[i] = root;
}

fs::path HostPath(std::string_view windowsPath) { return HostPath(windowsPath, fs::path()); }

fs::path HostPath(std::string_view p, const fs::path& base) {
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    return Resolve(DriveRoot(p[0]), p.substr(2), true);
  }
  if (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/')) {
    return Resolve("//", p.substr(2));  // a UNC name stays a network name
  }
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return Resolve("/", p.substr(1));
  return Resolve(base, p);
}

std::string PathText(const fs::path& path) { return path.generic_string(); }

bool IsReadOnly(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

void SetReadOnly(const fs::path& path, bool readOnly) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(vbErrFileNotFound);
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(path.c_str(), mode) != 0) Raise(vbErrPermissionDenied);
}

namespace {

// Opened without waiting (a FIFO would block until a writer comes) and checked before a byte is
// read: a folder, device or pipe named where a file belongs is refused at once rather than read
// until memory runs out.
int OpenRegularFile(const fs::path& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) Raise(vbErrFileNotFound, {}, "File not found: " + path.string());
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string());
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string() + " is not a regular file");
  }
  return fd;
}

FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

void CheckReadable(const fs::path& path) {
  struct stat st {};
  ::close(OpenRegularFile(path, st));
}

std::string ReadFileBytes(const fs::path& path) {
  FileStamp ignored;
  return ReadFileBytes(path, ignored);
}

std::string ReadFileBytes(const fs::path& path, FileStamp& stamp) {
  struct stat st {};
  int fd = OpenRegularFile(path, st);
  stamp = StampOfStat(st);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);  // room to see the end in the first read
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew since fstat
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + path.string());
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

VbError WriteError(int systemError, const fs::path& file) {
  const std::string name = file.string();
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

// The file a path names after following its links: a save replaces what a link points at and
// leaves the link, so a module shared between projects through a link stays shared.
fs::path FollowLinks(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(current, ec)) return current;
    fs::path to = fs::read_symlink(current, ec);
    if (ec) return current;
    current = to.is_absolute() ? to : current.parent_path() / to;
  }
  Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string());
}

fs::path FolderOf(const fs::path& path) { return path.parent_path().empty() ? fs::path(".") : path.parent_path(); }

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A file written beside its target, not yet in place.
struct Aside {
  fs::path target;
  fs::path temp;
  dev_t device = 0;  // the file system holding both
  FileStamp written;  // the new file's
  bool linked = false;  // the target has more than one name
};

// Writes all the bytes; the system's reason when it could not.
int WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Writes the bytes to a new file beside the target carrying the old file's mode, owner and
// hidden/system/archive bits. The data is handed to the disk without waiting for it; `durable`
// waits too, as it always does for a target with more than one name, whose new text must
// survive beside it while it is written in place.
Aside WriteAside(const fs::path& path, std::string_view bytes, bool durable) {
  fs::path target = FollowLinks(path);
  std::error_code ec;
  fs::path folder = FolderOf(target);
  if (!fs::is_directory(folder, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + folder.string());
  mode_t mode = 0644;
  struct stat st {};
  bool existed = ::stat(target.c_str(), &st) == 0;
  const bool linked = existed && S_ISREG(st.st_mode) && st.st_nlink > 1;
  if (existed) {
    if ((st.st_mode & S_IWUSR) == 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string());
    mode = st.st_mode & 07777;
  }
  durable = durable || linked;
  std::random_device rd;
  fs::path temp = folder / ("." + target.filename().string() + ".qv" + std::to_string(rd()) + ".tmp");
  // The temporary file is ours; a failure names the file the user asked for.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) RaiseWriteError(errno, path);
  int failure = WriteAll(fd, bytes);  // the system's reason for the first step that failed
  // A file saved by root (or by a member of its group) keeps its owner and group.
  if (!failure && existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) ::fchown(fd, st.st_uid, st.st_gid);
  if (!failure && ::fchmod(fd, mode) != 0) failure = errno;
  struct stat written {};
  if (!failure && ::fstat(fd, &written) != 0) failure = errno;
  if (!failure && (durable ? ::fdatasync(fd) : ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE)) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  char attrib[64];
  ssize_t attribLen = existed ? ::getxattr(target.c_str(), "user.DOSATTRIB", attrib, sizeof attrib) : -1;
  if (!failure && attribLen > 0) ::setxattr(temp.c_str(), "user.DOSATTRIB", attrib, static_cast<size_t>(attribLen), 0);
  if (failure) {
    ::unlink(temp.c_str());
    RaiseWriteError(failure, path);
  }
  return {std::move(target), std::move(temp), written.st_dev, StampOfStat(written), linked};
}

void PutInPlace(const Aside& a) {
  if (::rename(a.temp.c_str(), a.target.c_str()) != 0) {
    const int failure = errno;
    ::unlink(a.temp.c_str());
    RaiseWriteError(failure, a.target);
  }
}

// The target of a file written aside rewritten in place, for a file with more than one name.
// Nothing is written before the whole text is sure to fit (the file-size limit, the space
// reserved); should the write fail even so, the text beside it replaces the name given, whole.
FileStamp WriteInPlace(const Aside& a, std::string_view bytes, const fs::path& path) {
  int fd = ::open(a.target.c_str(), O_WRONLY | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  rlimit limit{};
  if (!failure && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur)
    failure = EFBIG;
  if (!failure && !bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP)
    failure = errno;
  if (failure) {
    if (fd >= 0) ::close(fd);
    ::unlink(a.temp.c_str());
    RaiseWriteError(failure, path);
  }
  struct stat st {};
  const bool whole = WriteAll(fd, bytes) == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                     ::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!whole) {
    PutInPlace(a);
    SyncFolder(FolderOf(a.target));
    return a.written;
  }
  ::unlink(a.temp.c_str());
  return StampOfStat(st);
}

thread_local WriteBatch* currentBatch = nullptr;

}  // namespace

void FailWritesBeyondTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  Aside a = WriteAside(path, bytes, currentBatch == nullptr);
  if (a.linked) return WriteInPlace(a, bytes, path);
  if (currentBatch) {
    currentBatch->pending_.push_back({path, std::move(a.temp), std::move(a.target), a.device});
    return a.written;
  }
  PutInPlace(a);
  SyncFolder(FolderOf(a.target));
  return a.written;
}

WriteBatch::WriteBatch() : outer_(currentBatch) { currentBatch = this; }

WriteBatch::~WriteBatch() {
  currentBatch = outer_;
  for (const auto& p : pending_) ::unlink(p.temp.c_str());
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
  // to learn which failed). Then each is put in place and each folder synced once.
  std::vector<bool> ready(pending.size(), true);
  std::vector<dev_t> synced;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    dev_t device = pending[i].device;
    if (std::find(synced.begin(), synced.end(), device) != synced.end()) continue;
    synced.push_back(device);
    int fd = ::open(FolderOf(pending[i].temp).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (ok) continue;
    for (std::size_t j = i; j < pending.size(); ++j) {
      if (pending[j].device != device) continue;
      int file = ::open(pending[j].temp.c_str(), O_RDONLY | O_CLOEXEC);
      ready[j] = file >= 0 && ::fdatasync(file) == 0;
      const int failure = errno;
      if (file >= 0) ::close(file);
      if (!ready[j]) fail(pending[j], WriteError(failure, pending[j].path));
    }
  }
  std::vector<fs::path> folders;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!ready[i]) continue;
    try {
      PutInPlace({pending[i].target, pending[i].temp, pending[i].device, {}, false});
      fs::path folder = FolderOf(pending[i].target);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    } catch (const VbError& e) {
      fail(pending[i], e);
    }
  }
  for (const auto& folder : folders) SyncFolder(folder);
  if (first) throw *first;
}

bool WriteBatch::Failed(const fs::path& path) const {
  return std::find(failed_.begin(), failed_.end(), path) != failed_.end();
}

}  // namespace vb
