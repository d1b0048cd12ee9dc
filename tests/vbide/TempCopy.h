// A fresh copy of a fixture folder in a temporary directory, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "vbrt/files/Paths.h"
#include "support/Writable.h"
#include "vbrt/files/TempFolder.h"

namespace vbide::testing {

namespace fs = std::filesystem;

// Tests edit files under root_ freely while the source stays untouched; paths taken from the
// object lead nowhere once it is destroyed.
class TempCopy {
 public:
  explicit TempCopy(const fs::path& source) {
    std::random_device rd;
    // Two random numbers make a clash unlikely; create_directories would accept an existing folder
    // without complaint.
    root_ = vb::TempFolder() / ("qv-vbide-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_);
    fs::copy(source, root_, fs::copy_options::recursive);
    qvtest::MakeWritable(root_);  // shared fixtures are read-only
  }
  ~TempCopy() {
    std::error_code ec;
    // Failure lands in ec and is dropped, since an exception leaving a destructor would end the
    // test program.
    fs::remove_all(root_, ec);
  }
  // Two objects sharing one root_ would each delete it.
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;

  // An absolute rel would replace root_ entirely.
  fs::path operator/(const std::string& rel) const { return root_ / rel; }
  const fs::path& Root() const { return root_; }
  std::string Text(const std::string& rel) const { return vb::ReadFileBytes(root_ / rel); }

 private:
  fs::path root_;
};

inline fs::path OwnFixtures() { return fs::path(QV_TEST_FIXTURES) / "vbide"; }
inline fs::path SharedSample() { return fs::path(QV_SHARED_FIXTURES) / "vb6"; }

}  // namespace vbide::testing
