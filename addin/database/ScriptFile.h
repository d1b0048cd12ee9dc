// A text file written line by line (CR LF) into a file beside its target, which replaces the
// target only at Commit: a run that fails half-way leaves the old file as it was.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "vbrt/files/SafeWrite.h"

namespace qv {

class ScriptFile {
 public:
  // Error 76 (path not found) when the folder is missing, 75 when the file cannot be made or the
  // target is read-only.
  explicit ScriptFile(const std::filesystem::path& target);
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // The line, then `end` (a statement's ";"), then CR LF.
  void WriteLine(std::string_view line = {}, std::string_view end = {});
  // Flushes and puts the file in the target's place.
  void Commit();

 private:
  std::filesystem::path target_;
  std::optional<vb::TemporaryBeside> partial_;  // destroyed after the stream
  std::ofstream out_;
};

}  // namespace qv
