// Paths in lists that mix host paths found on the disk with paths the add-in wrote.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "vbrt/files/Paths.h"

namespace vb {

// A path that names something as it stands is that host path: a name found on the disk may hold
// a "\", which the path policy would take for a folder step. Any other goes through HostPath.
inline std::filesystem::path FoundOrHostPath(std::string_view path) {
  std::filesystem::path asFound(path);
  struct stat st {};
  if (!path.empty() && ::lstat(asFound.c_str(), &st) == 0) return asFound;
  return HostPath(path);
}

}  // namespace vb
