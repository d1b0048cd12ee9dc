// The files below a folder whose extension is one of a set (compared without case), in name order:
// the modules or designers of the samples and the corpus a test walks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "vbrt/runtime/Strings.h"

namespace qvtest {

inline std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder,
                                                     const std::set<std::string>& extensions) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && extensions.contains(vb::LCase(entry.path().extension().string())))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace qvtest
