// A compiled help file read back with chmlib: its header, the objects it lists and their bytes.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include <chm_lib.h>

#include "QvideRun.h"

namespace qvide::testing {

// Reads a help file two ways, its first four bytes raw and its objects through a chmlib handle
// held until destruction.
class HelpFileReader {
 public:
  // A file shorter than four bytes gives a shorter header, and a failed chm_open leaves chm_ null.
  explicit HelpFileReader(const fs::path& file) : header_(ReadAll(file).substr(0, 4)), chm_(chm_open(file.c_str())) {}
  ~HelpFileReader() {
    if (chm_) chm_close(chm_);
  }
  bool Opened() const { return chm_ != nullptr; }
  const std::string& Header() const { return header_; }
  std::set<std::string> Objects() {
    std::set<std::string> names;
    if (!chm_) return names;
    // chmlib takes a plain function pointer, so the lambda captures nothing and gets the set
    // through context.
    chm_enumerate(
        chm_, CHM_ENUMERATE_ALL,
        [](chmFile*, chmUnitInfo* ui, void* context) {
          static_cast<std::set<std::string>*>(context)->insert(ui->path);
          return CHM_ENUMERATOR_CONTINUE;
        },
        &names);
    return names;
  }
  std::string Read(const std::string& path) {
    chmUnitInfo ui{};
    // The marker tells an absent object from an empty one, which gives "".
    if (chm_resolve_object(chm_, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return "<missing>";
    std::string bytes(static_cast<size_t>(ui.length), '\0');
    chm_retrieve_object(chm_, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0, static_cast<LONGINT64>(ui.length));
    return bytes;
  }

 private:
  std::string header_;
  chmFile* chm_;
};

}  // namespace qvide::testing
