// How the object model reports a file it can't read and a save that fails part-way. Internal to
// vbide.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"

namespace vbide::detail {

// Error 321 for a file the IDE would not load, naming the file and the line; the file's name and
// what the file holds are shown with their control characters visible.
inline vb::VbError MalformedError(const char* source, const std::filesystem::path& file, std::size_t line,
                                  const std::string& why) {
  return vb::VbError(321, source,
                     "Invalid file format: " + vb::ShownPath(file) + ", line " + std::to_string(line) + ": " +
                         vb::ShownText(why));
}
[[noreturn]] inline void RaiseMalformed(const char* source, const std::filesystem::path& file, std::size_t line,
                                        const std::string& why) {
  throw MalformedError(source, file, line, why);
}

// Runs every step of a save whatever the steps before it did, and keeps the first failure to
// raise once all have run: one file that can't be written doesn't keep the others unsaved.
class FirstFailure {
 public:
  template <class Step>
  void Run(Step&& step) {
    try {
      step();
    } catch (...) {
      if (!first_) first_ = vb::CurrentError(std::current_exception());
    }
  }
  void RaiseIfAny() const {
    if (first_) throw *first_;
  }

 private:
  std::optional<vb::VbError> first_;
};

}  // namespace vbide::detail
