// Gives the owner the write right to everything in a folder, so that a test can change a copied
// fixture (shared fixtures are read-only) or remove its folder. Only what lies in the folder: a
// link is never followed, so that a clean-up never changes the mode of a file elsewhere (a link
// a test made to /dev/zero, or to a file outside its folder).
#pragma once

#include <filesystem>
#include <system_error>

namespace qvtest {

inline void MakeWritable(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
}

}  // namespace qvtest
