#include "Paths.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>

#include "Text.h"
#include "VbError.h"

namespace vb {

namespace {

std::array<std::optional<fs::path>, 26>& DriveRoots() {
  static std::array<std::optional<fs::path>, 26> roots;
  return roots;
}

fs::path DriveRoot(char drive) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i < 0 || i >= 26) return "/";
  auto& root = DriveRoots()[i];
  if (root) return *root;
  std::string var = std::string("QORVANETTE_DRIVE_") + static_cast<char>('A' + i);
  if (const char* env = std::getenv(var.c_str()); env && *env) return env;
  return "/";
}

// Follows each component of `rest` from `start`, taking the exact name when it exists and
// otherwise the one entry of the folder that matches without case.
fs::path Resolve(fs::path start, std::string_view rest) {
  fs::path current = std::move(start);
  bool resolving = true;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current.empty() ? fs::path("..") : current / "..";
      continue;
    }
    fs::path exact = current / std::string(part);
    std::error_code ec;
    if (resolving && !fs::exists(exact, ec)) {
      bool found = false;
      fs::path folder = current.empty() ? fs::path(".") : current;
      for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (IEquals(name, part)) {
          exact = current / name;
          found = true;
          break;
        }
      }
      if (!found) resolving = false;  // nothing below a missing folder can exist
    }
    current = exact;
  }
  return current;
}

}  // namespace

void SetDriveRoot(char drive, const fs::path& root) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i >= 0 && i < 26) DriveRoots()[i] = root;
}

fs::path HostPath(std::string_view windowsPath) { return HostPath(windowsPath, fs::path()); }

fs::path HostPath(std::string_view p, const fs::path& base) {
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    return Resolve(DriveRoot(p[0]), p.substr(2));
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

std::string ReadFileBytes(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) Raise(vbErrFileNotFound, {}, "File not found: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Raise(vbErrDeviceIO, {}, "Device I/O error: " + path.string());
  return bytes;
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (!fs::is_directory(folder, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + folder.string());
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + path.string());
    mode = st.st_mode & 07777;
  }
  std::random_device rd;
  fs::path temp = folder / ("." + path.filename().string() + ".qv" + std::to_string(rd()) + ".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) Raise(vbErrPathFileAccess, {}, "Path/File access error: " + temp.string());
  const char* data = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::fchmod(fd, mode) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  // The replacement keeps the hidden/system/archive bits the old file carried.
  char attrib[64];
  ssize_t attribLen = ::getxattr(path.c_str(), "user.DOSATTRIB", attrib, sizeof attrib);
  if (ok && attribLen > 0) ::setxattr(temp.c_str(), "user.DOSATTRIB", attrib, static_cast<size_t>(attribLen), 0);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    Raise(vbErrDeviceIO, {}, "Device I/O error: " + path.string());
  }
}

}  // namespace vb
