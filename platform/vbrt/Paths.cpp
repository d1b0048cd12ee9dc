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
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "Environment.h"
#include "SafeWrite.h"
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

// The name a part of VB text that is not on disk is made under: its UTF-8 spelling where names
// are UTF-8, unless it is UTF-8 already (a host name kept as its bytes: see HostText).
std::string HostSpelling(std::string_view part) {
  return MayBeSpelledInUtf8(part) && !IsUtf8(part) ? AnsiToUtf8(part) : std::string(part);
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
    if (!resolving) exact = current / HostSpelling(part);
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
    if (errno == ENOENT || errno == ENOTDIR) Raise(vbErrFileNotFound, {}, "File not found: " + PathText(path));
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + PathText(path));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + PathText(path) + " is not a regular file");
  }
  return fd;
}

}  // namespace

FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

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
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + PathText(path));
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
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + PathText(path));
    }
    if (n == 0) break;  // the file shrank since fstat
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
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

}  // namespace vb
