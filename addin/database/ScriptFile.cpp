#include "database/ScriptFile.h"

#include <system_error>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace qv {

ScriptFile::ScriptFile(const std::filesystem::path& target) : target_(target) {
  std::error_code ec;
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) vb::Raise(76);
  // A file the user made read-only is kept as it is, as Windows keeps it.
  if (std::filesystem::exists(target, ec) && vb::IsReadOnly(target)) vb::Raise(75, {}, "The file cannot be written");
  // The file beside it is made new under the writers' one temporary name, so that nothing planted
  // under a name it might take (a link to a file elsewhere) is written through, and a run ended
  // by a signal (Ctrl+C) leaves nothing of it behind.
  partial_.emplace(target, false);
  out_.open(partial_->Path(), std::ios::binary | std::ios::trunc);
  if (!out_) vb::Raise(75);
}

ScriptFile::~ScriptFile() { out_.close(); }

void ScriptFile::WriteLine(std::string_view line, std::string_view end) {
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.write(end.data(), static_cast<std::streamsize>(end.size()));
  out_.write("\r\n", 2);
  if (!out_) vb::Raise(61);  // disk full
}

// The script reaches the disk before it takes the target's place, and a failure at any step (the
// last bytes, the sync, the rename, the folder's sync) fails the run with its cause.
void ScriptFile::Commit() {
  out_.close();
  if (out_.fail()) vb::Raise(61);
  if (const int failure = vb::SyncToDisk(partial_->Path(), target_)) vb::RaiseWriteError(failure, target_);
  std::error_code ec;
  std::filesystem::rename(partial_->Path(), target_, ec);
  if (ec) vb::RaiseWriteError(ec.value(), target_);
  const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  if (const int failure = vb::SyncToDisk(folder)) vb::RaiseWriteError(failure, target_);
}

}  // namespace qv
