#include "Paths.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "Environment.h"
#include "FileNames.h"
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

// The entries of the folders searched for a name in another spelling, filed under each folded
// form of their names (FileNames.h). A project asks the same folder once for each of its forms'
// missing .frx files, so a listing is kept while the folder's change time says its entries are the
// same. A listing made in the same moment as the folder's last change is not kept: an entry added
// in that moment would leave the time as it was.
struct Listing {
  struct timespec changed {};
  std::map<std::u32string, std::vector<std::string>> byFolded;
};

bool HasHighBytes(std::string_view part) {
  return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The name a part of VB text that is not on disk is made under. VB text is the code page, and so
// are the names VB writes into its files; under a UTF-8 locale the host's names are UTF-8, so a
// new name takes its UTF-8 spelling there, unless it is UTF-8 already (a host name kept as its
// bytes: see HostText). Under any other locale it is made as its bytes.
std::string HostSpelling(std::string_view part) {
  return LocaleIsUtf8() && HasHighBytes(part) && !IsUtf8(part) ? AnsiToUtf8(part) : std::string(part);
}

// The entries of the folder that spell `part` (see FileNames.h), in the order of their bytes.
std::vector<std::string> EntriesSpelling(const fs::path& folder, std::string_view part) {
  static std::mutex guard;
  static std::unordered_map<std::string, Listing> listings;
  auto find = [&](const Listing& listing) {
    std::vector<std::string> names;
    for (const std::u32string& form : FoldedNames(part))
      if (auto it = listing.byFolded.find(form); it != listing.byFolded.end())
        names.insert(names.end(), it->second.begin(), it->second.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  };
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::error_code ec;
  const std::string key = fs::absolute(folder, ec).native();
  std::lock_guard<std::mutex> lock(guard);
  auto it = listings.find(key);
  if (it != listings.end() && it->second.changed.tv_sec == st.st_ctim.tv_sec &&
      it->second.changed.tv_nsec == st.st_ctim.tv_nsec)
    return find(it->second);
  Listing listing;
  listing.changed = st.st_ctim;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    for (std::u32string& form : FoldedNames(name)) listing.byFolded[std::move(form)].push_back(name);
  }
  std::vector<std::string> found = find(listing);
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

// Follows the components of a path from a folder as the file system finds them. A component is
// looked for as written, then in its UTF-8 spelling, then as each entry of the folder that spells
// it in another case or form (EntriesSpelling), in that order; a checkout of a Windows repository
// can hold two of them ("Modules" and "modules"), so each is followed in turn until the whole path
// is found. When no spelling leads all the way, the path is the one that got furthest on disk
// (the first of those), with the rest kept as written: a file to be made is made there. Below a
// drive's root (`atDriveRoot`), ".." is taken as Windows takes it: by the path's text, one step
// up, and never above the drive's root. A host path ("/home/...", `hostSpelled`) names its
// folders as the host spells them: a component there as written is the one meant, and no other
// spelling of it is tried, so that a folder beside it in another case (a second checkout of the
// project) is never taken for it.
class Resolver {
 public:
  Resolver(std::string_view rest, bool atDriveRoot, bool hostSpelled)
      : hostSpelled_(hostSpelled) {
    for (std::size_t pos = 0; pos <= rest.size();) {
      std::size_t end = rest.find_first_of("\\/", pos);
      if (end == std::string_view::npos) end = rest.size();
      const std::string_view part = rest.substr(pos, end - pos);
      pos = end + 1;
      if (part.empty() || part == ".") continue;
      // Below a drive's root a step up takes back the component before it, and none is above it.
      if (atDriveRoot && part == "..") {
        if (!parts_.empty()) parts_.pop_back();
        continue;
      }
      parts_.push_back(part);
    }
  }

  fs::path From(fs::path start) {
    if (Walk(std::move(start), 0, 0, true)) return found_;
    return furthest_;
  }

 private:
  // A folder reached at a component: whatever spelling led there, what follows is the same, so a
  // folder that led nowhere is not walked from again (two links to one folder in every level of a
  // tree would otherwise double the walk at each).
  struct Visit {
    std::size_t index;
    unsigned long long device, inode;
    auto operator<=>(const Visit&) const = default;
  };

  // `onDisk`: the components found on the way.
  bool Walk(fs::path current, std::size_t index, std::size_t onDisk, bool resolving) {
    for (; index < parts_.size(); ++index) {
      const std::string_view part = parts_[index];
      if (part == "..") {
        current = current.empty() ? fs::path("..") : current / "..";
        continue;
      }
      if (resolving) break;
      current /= HostSpelling(part);  // nothing below a missing folder can exist
    }
    if (index == parts_.size()) {
      if (resolving) {
        found_ = std::move(current);
        return true;
      }
      if (!reached_ || onDisk > furthestOnDisk_) {
        furthest_ = std::move(current);
        furthestOnDisk_ = onDisk;
        reached_ = true;
      }
      return false;
    }
    const std::string_view part = parts_[index];
    const fs::path folder = current.empty() ? fs::path(".") : current;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 &&
        !visited_.insert(Visit{index, static_cast<unsigned long long>(st.st_dev),
                               static_cast<unsigned long long>(st.st_ino)}).second)
      return false;
    std::vector<std::string> tried;
    auto follow = [&](const std::string& name) {
      if (std::find(tried.begin(), tried.end(), name) != tried.end()) return false;
      tried.push_back(name);
      return Walk(current / name, index + 1, onDisk + 1, true);
    };
    std::error_code ec;
    const std::string written(part);
    if (fs::exists(current / written, ec)) {
      if (follow(written)) return true;
      if (hostSpelled_) return false;
    }
    if (HasHighBytes(part)) {
      const std::string utf8 = AnsiToUtf8(part);
      if (fs::exists(current / utf8, ec) && follow(utf8)) return true;
    }
    // A listed entry that leads nowhere (a link whose target is gone) spells nothing, and in
    // another case a regular file (for the last component) or a folder (on the way) is taken
    // before anything else of that spelling, a FIFO or a device another program left: only a name
    // written exactly as the project writes it is taken for whatever it is.
    const bool last = index + 1 == parts_.size();
    const std::vector<std::string> entries = EntriesSpelling(folder, part);
    for (const bool plainPass : {true, false})
      for (const std::string& name : entries) {
        const fs::file_status status = fs::status(current / name, ec);
        if (ec || !fs::exists(status)) continue;
        const bool plain = last ? fs::is_regular_file(status) : fs::is_directory(status);
        if (plain == plainPass && follow(name)) return true;
      }
    return Walk(current / HostSpelling(part), index + 1, onDisk, false);
  }

  const bool hostSpelled_;
  std::vector<std::string_view> parts_;
  std::set<Visit> visited_;
  fs::path found_, furthest_;
  std::size_t furthestOnDisk_ = 0;
  bool reached_ = false;
};

fs::path Resolve(fs::path start, std::string_view rest, bool atDriveRoot = false, bool hostSpelled = false) {
  return Resolver(rest, atDriveRoot, hostSpelled).From(std::move(start));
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
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return Resolve("/", p.substr(1), false, p[0] == '/');
  return Resolve(base, p);
}

std::string PathText(const fs::path& path) { return HostText(path.generic_string()); }

std::string HostText(std::string_view text) {
  if (!LocaleIsUtf8()) return std::string(text);
  return InCodePage(text).value_or(std::string(text));
}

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
    if (errno == ENOENT || errno == ENOTDIR) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path));
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path) + " is not a regular file");
  }
  return fd;
}

FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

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
  NoteReadThroughLink(path);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);  // room to see the end in the first read
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew since fstat
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + ShownPath(path));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::string ReadFileRange(const fs::path& path, unsigned long long at, std::size_t count) {
  struct stat st {};
  int fd = OpenRegularFile(path, st);
  const auto size = static_cast<unsigned long long>(st.st_size);
  std::string bytes(at < size ? static_cast<std::size_t>(std::min<unsigned long long>(count, size - at)) : 0, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + ShownPath(path));
    }
    if (n == 0) break;  // the file shrank since fstat
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

VbError WriteError(int systemError, const fs::path& file) {
  const std::string name = PathText(file);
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

// The seams of FailSyncsOf and OnWriteInPlaceBeforeCut.
std::mutex seamGuard;
std::optional<fs::path> failingSync;
int failingSyncs = 0;
std::atomic<bool> syncSeamArmed{false};
std::function<void(const fs::path&)> beforeCut;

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

void OnWriteInPlaceBeforeCut(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(seamGuard);
  beforeCut = std::move(hook);
}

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

fs::path FollowLinks(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(current, ec)) return current;
    fs::path to = fs::read_symlink(current, ec);
    if (ec) return current;
    current = to.is_absolute() ? to : current.parent_path() / to;
  }
  Raise(vbErrPathFileAccess, {}, "Path/File access error: " + PathText(path));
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

// The whole text as the file's content, from its start, synced; the system's reason when it did
// not land whole. `named`: the user's file, for the test seams between the text and the cut.
int WriteWhole(int fd, std::string_view bytes, struct stat* after, const fs::path* named = nullptr) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  if (int failure = WriteAll(fd, bytes)) return failure;
  if (named) {
    std::function<void(const fs::path&)> hook;
    {
      std::lock_guard<std::mutex> lock(seamGuard);
      hook = beforeCut;
    }
    if (hook) hook(*named);
  }
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  if (const int synced = named ? SyncData(fd, *named) : ::fdatasync(fd) == 0 ? 0 : errno) return synced;
  if (after && ::fstat(fd, after) != 0) return errno;
  return 0;
}

// What the open file holds; the system's reason when it could not be read.
int ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

// A file written beside its target, not yet in place.
struct Aside {
  fs::path target;
  fs::path temp;
  dev_t device = 0;  // the file system holding both
  FileStamp written;  // the new file's
  bool linked = false;  // the target has more than one name
};

// Writes the bytes to a new file beside the target carrying the old file's mode, owner and
// hidden/system/archive bits. The data is handed to the disk without waiting for it; `durable`
// waits too, as it always does for a target with more than one name, whose new text must
// survive beside it while it is written in place. A `fresh` file must find its name free.
Aside WriteAside(const fs::path& path, std::string_view bytes, bool durable, bool fresh) {
  struct stat st {};
  if (fresh && ::lstat(path.c_str(), &st) == 0) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + PathText(path));
  fs::path target = fresh ? path : WriteTarget(path);
  std::error_code ec;
  fs::path folder = FolderOf(target);
  if (!fs::is_directory(folder, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + PathText(folder));
  mode_t mode = 0644;
  // A link that stays the target is replaced as it stands: what it points at is no file of ours.
  bool existed = !fresh && !IsLink(target) && ::stat(target.c_str(), &st) == 0;
  const bool linked = existed && S_ISREG(st.st_mode) && st.st_nlink > 1;
  if (existed) {
    if ((st.st_mode & S_IWUSR) == 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + PathText(path));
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
  if (!failure && durable) failure = SyncData(fd, path);
  if (!failure && !durable && ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) failure = errno;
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

// The name under which the whole new text of a file written in place waits beside it
// (".NAME.qvN.whole.tmp" for ".NAME.qvN.tmp"): only a text synced whole ever has that name, so
// the next open knows it may put it back (FinishWritesLeftIn).
fs::path WholeTextName(const fs::path& temp) {
  std::string name = temp.filename().string();
  name.insert(name.size() - 4, ".whole");
  return temp.parent_path() / name;
}

// A temporary file the write no longer needs, removed; one left is told, naming it, so that a
// save never ends well with a stray name beside the user's file.
void RemoveTemporary(const fs::path& temp, const fs::path& path) {
  if (::unlink(temp.c_str()) == 0 || errno == ENOENT) return;
  Raise(vbErrPathFileAccess, {},
        "Path/File access error: " + PathText(path) + " was written, but the temporary file " + PathText(temp) +
            " beside it could not be removed (" + std::strerror(errno) + ")");
}

// The whole new texts a write in place left waiting beside their files when the device failed
// again as the old text went back: a later write of the file that lands drops them, so that the
// next open never puts an older text back over a newer one.
std::mutex leftGuard;
std::vector<std::pair<fs::path, fs::path>> leftWaiting;  // the file, the text waiting beside it

void KeepWaiting(const fs::path& target, const fs::path& whole) {
  std::lock_guard<std::mutex> lock(leftGuard);
  leftWaiting.emplace_back(target, whole);
}

void DropWaiting(const fs::path& target) {
  std::lock_guard<std::mutex> lock(leftGuard);
  std::erase_if(leftWaiting, [&](const auto& w) { return w.first == target && ::unlink(w.second.c_str()) == 0; });
}

// The file beside its target put in its place: over it, or, for a fresh file, only while
// nothing has the name. Error 58 when something took the name meanwhile; the error of any other
// cause, naming the file asked for.
void PutInPlace(const fs::path& temp, const fs::path& target, bool fresh, const fs::path& path) {
  int failure = 0;
  if (!fresh) {
    if (::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    failure = errno;
    // A file system without that kind of rename: a second name, which link makes only where
    // none is, then the temporary one dropped.
    if ((failure == EINVAL || failure == ENOSYS) && ::link(temp.c_str(), target.c_str()) == 0) {
      RemoveTemporary(temp, path);
      return DropWaiting(target);
    }
  }
  if (!failure) return DropWaiting(target);
  ::unlink(temp.c_str());
  if (fresh && failure == EEXIST) Raise(vbErrFileAlreadyExists, {}, "File already exists: " + PathText(path));
  RaiseWriteError(failure, path);
}

// The target of a file written aside rewritten in place, for a file with more than one name.
// Nothing is written before the whole text is sure to fit (the file-size limit, the space
// reserved), and the old text is read first. The new text waits beside the file, synced whole and
// named so before a byte of the file changes: a crash while the file is written (before it is
// cut to the new length, say) leaves what the next open puts back. Should the write fail half-way,
// the old text is written back so that every name holds it again; should that fail too, the
// error names the file, every name of which may hold part of the new text, and where the whole
// new text waits. Either way the write fails with the error it met.
FileStamp WriteInPlace(const Aside& a, std::string_view bytes, const fs::path& path) {
  int fd = ::open(a.target.c_str(), O_RDWR | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  struct stat st {};
  if (!failure && ::fstat(fd, &st) != 0) failure = errno;
  const auto names = static_cast<unsigned long long>(st.st_nlink);
  std::string old;
  if (!failure) failure = ReadWhole(fd, old);
  rlimit limit{};
  if (!failure && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur)
    failure = EFBIG;
  if (!failure && !bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP)
    failure = errno;
  const fs::path whole = WholeTextName(a.temp);
  if (!failure && ::rename(a.temp.c_str(), whole.c_str()) != 0) failure = errno;
  if (!failure) failure = SyncFolder(FolderOf(a.target));
  if (failure) {
    if (fd >= 0) ::close(fd);
    ::unlink(a.temp.c_str());
    ::unlink(whole.c_str());
    RaiseWriteError(failure, path);
  }
  failure = WriteWhole(fd, bytes, &st, &path);
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure) {
    DropWaiting(a.target);
    RemoveTemporary(whole, path);
    return StampOfStat(st);
  }
  const int back = ::open(a.target.c_str(), O_WRONLY | O_CLOEXEC);
  bool restored = back >= 0 && WriteWhole(back, old, nullptr) == 0;
  if (back >= 0 && ::close(back) != 0) restored = false;
  if (restored && ::unlink(whole.c_str()) == 0) RaiseWriteError(failure, path);
  VbError error = WriteError(failure, path);
  if (restored) {
    error.Description += "; its old text is back, but " + PathText(whole) +
                         " beside it, which holds the new text, could not be removed";
    throw error;
  }
  error.Description += " is left damaged, under each of its " + std::to_string(names) +
                       " names (hard links): the device failed again as its old text was written back. Its "
                       "whole new text is in " + PathText(whole) +
                       ", which the next open of its project puts back";
  KeepWaiting(a.target, whole);
  throw error;
}

thread_local WriteBatch* currentBatch = nullptr;

}  // namespace

struct BatchAccess {
  static FileStamp Write(const fs::path& path, std::string_view bytes, bool fresh) {
    Aside a = WriteAside(path, bytes, currentBatch == nullptr, fresh);
    if (a.linked) return WriteInPlace(a, bytes, path);
    if (currentBatch) {
      currentBatch->pending_.push_back({path, std::move(a.temp), std::move(a.target), a.device, fresh});
      return a.written;
    }
    PutInPlace(a.temp, a.target, fresh, path);
    if (const int failure = SyncFolder(FolderOf(a.target))) RaiseWriteError(failure, path);
    return a.written;
  }
};

void FailWritesBeyondTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, false); }

FileStamp WriteNewFile(const fs::path& path, std::string_view bytes) { return BatchAccess::Write(path, bytes, true); }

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
  if (first) throw *first;
}

bool WriteBatch::Failed(const fs::path& path) const {
  return std::find(failed_.begin(), failed_.end(), path) != failed_.end();
}

namespace {

// The parts of a name of the writers' own pattern, ".NAME.qvDIGITS.tmp" or
// ".NAME.qvDIGITS.whole.tmp"; nothing for any other name.
struct Leftover {
  std::string file;
  bool whole;
};
std::optional<Leftover> LeftoverOf(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp", kWhole = ".whole";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kEnd)) return std::nullopt;
  name.remove_suffix(kEnd.size());
  const bool whole = name.ends_with(kWhole);
  if (whole) name.remove_suffix(kWhole.size());
  const std::size_t qv = name.rfind(".qv");
  if (qv == std::string_view::npos || qv < 2 || qv + 3 == name.size()) return std::nullopt;
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(qv) + 3, name.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return Leftover{std::string(name.substr(1, qv - 1)), whole};
}

// The whole text of a file whose write in place was cut short, put back into it (in place, so
// every name of the file shows it); a file no longer there takes it under its name. Whether the
// file now holds the text; `changed` whether it did not before.
bool PutBackWholeText(const fs::path& waiting, const fs::path& file, bool& changed, int& failure) {
  std::string text, now;
  int in = ::open(waiting.c_str(), O_RDONLY | O_CLOEXEC);
  failure = in < 0 ? errno : ReadWhole(in, text);
  if (in >= 0) ::close(in);
  if (failure) return false;
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    changed = true;
    if (::renameat2(AT_FDCWD, waiting.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
      failure = errno;
      return false;
    }
    failure = SyncFolder(FolderOf(file));
    return failure == 0;
  }
  failure = fd < 0 ? errno : ReadWhole(fd, now);
  if (!failure && now != text) {
    changed = true;
    failure = WriteWhole(fd, text, nullptr);
  }
  if (fd >= 0 && ::close(fd) != 0 && !failure) failure = errno;
  return failure == 0;
}

}  // namespace

LeftWrites FinishWritesLeftIn(const fs::path& folder) {
  LeftWrites left;
  std::error_code ec;
  std::vector<std::pair<fs::path, Leftover>> found;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (auto leftover = LeftoverOf(entry.path().filename().native()))
      found.emplace_back(entry.path(), std::move(*leftover));
  // Texts written aside go first: one may be a second name of a file whose whole text waits.
  std::stable_partition(found.begin(), found.end(), [](const auto& f) { return !f.second.whole; });
  for (const auto& [path, leftover] : found) {
    const fs::path file = folder / leftover.file;
    if (!leftover.whole) {
      if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                                 "Path/File access error: " + PathText(path) + ", left beside " + PathText(file) +
                                     " by a save cut short, could not be removed (" + std::strerror(errno) + ")");
      continue;
    }
    bool changed = false;
    int failure = 0;
    if (!PutBackWholeText(path, file, changed, failure)) {
      VbError error = WriteError(failure, file);
      error.Description += " was left half-written by a save cut short and could not be put back; its whole new text is in " +
                           PathText(path);
      left.failed.push_back(std::move(error));
      continue;
    }
    ::unlink(path.c_str());
    if (changed)
      left.restored.push_back(PathText(file) + " was left half-written by a save cut short; its whole new text is put back");
  }
  return left;
}

}  // namespace vb
