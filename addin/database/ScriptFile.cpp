#include "database/ScriptFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"
#include "vbrt/VbError.h"

namespace qv {

ScriptFile::ScriptFile(const std::filesystem::path& target) : target_(target) {
  std::error_code ec;
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) vb::Raise(76);
  // A file the user made read-only is kept as it is, as Windows keeps it.
  if (std::filesystem::exists(target, ec) && vb::IsReadOnly(target)) vb::Raise(75, {}, "The file cannot be written");
  // The file beside it is made new under a name of its own, so that nothing planted under a name
  // it might take (a link to a file elsewhere) is written through.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && partial_.empty(); ++attempt) {
    std::filesystem::path candidate = folder / ("." + target.filename().string() + "." + std::to_string(random()) + ".partial");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      partial_ = std::move(candidate);
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (partial_.empty()) vb::Raise(75);
  out_.open(partial_, std::ios::binary | std::ios::trunc);
  if (!out_) {
    std::filesystem::remove(partial_, ec);
    vb::Raise(75);
  }
}

ScriptFile::~ScriptFile() {
  if (committed_) return;
  out_.close();
  std::error_code ec;
  std::filesystem::remove(partial_, ec);
}

void ScriptFile::WriteLine(std::string_view line) {
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.write("\r\n", 2);
  if (!out_) vb::Raise(61);  // disk full
}

// The script reaches the disk before it takes the target's place, and a failure at any step (the
// last bytes, the sync, the rename, the folder's sync) fails the run with its cause.
void ScriptFile::Commit() {
  out_.close();
  if (out_.fail()) vb::Raise(61);
  if (const int failure = vb::SyncToDisk(partial_, target_)) vb::RaiseWriteError(failure, target_);
  std::error_code ec;
  std::filesystem::rename(partial_, target_, ec);
  if (ec) vb::RaiseWriteError(ec.value(), target_);
  committed_ = true;
  const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  if (const int failure = vb::SyncToDisk(folder)) vb::RaiseWriteError(failure, target_);
}

}  // namespace qv
