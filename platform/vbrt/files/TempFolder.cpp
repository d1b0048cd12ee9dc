/*
 * Finds the temporary folder and makes scratch items in it. Both makers first run
 * CheckedTempFolder, so a missing folder raises 76 before anything is created, then hand mkdtemp
 * or mkostemp a name pattern; a failure there raises 75 through RaiseRefused. TMPDIR is read
 * afresh on each call, so a change to it takes effect at once.
 */
#include "vbrt/files/TempFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"

namespace vb {

namespace {

// The folder as the user set it, with how it is set: TMPDIR's value, or the system's default.
std::string Named(const std::filesystem::path& folder) {
  const char* set = std::getenv("TMPDIR");
  // The bracket stays open: the caller must append the cause and the closing ")".
  return ShownPath(folder) + (set && *set ? " (the temporary folder, TMPDIR" : " (the temporary folder");
}

// The folder, checked: it must be there and be a folder.
std::filesystem::path CheckedTempFolder() {
  const std::filesystem::path folder = TempFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    Raise(vbErrPathNotFound, {}, "Path not found: " + Named(folder) + ": " + std::strerror(errno) + ")");
  if (!S_ISDIR(st.st_mode)) Raise(vbErrPathNotFound, {}, "Path not found: " + Named(folder) + ", is not a folder)");
  return folder;
}

[[noreturn]] void RaiseRefused(const std::filesystem::path& folder, int systemError) {
  Raise(vbErrPathFileAccess, {}, "Path/File access error: " + Named(folder) + ": " + std::strerror(systemError) + ")");
}

}  // namespace

std::filesystem::path TempFolder() {
  const char* set = std::getenv("TMPDIR");
  return set && *set ? std::filesystem::path(set) : std::filesystem::path("/tmp");
}

std::filesystem::path MakeTempFolder(std::string_view prefix) {
  const std::filesystem::path folder = CheckedTempFolder();
  std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
  // The call writes the chosen characters over the X's, so `pattern` must be writable and then
  // holds the folder's real name.
  if (!::mkdtemp(pattern.data())) RaiseRefused(folder, errno);
  return pattern;
}

int OpenUnnamedTempFile(std::string_view prefix) {
  const std::filesystem::path folder = CheckedTempFolder();
  std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) RaiseRefused(folder, errno);
  ::unlink(pattern.c_str());
  // The caller owns the descriptor and must close it.
  return fd;
}

}  // namespace vb
