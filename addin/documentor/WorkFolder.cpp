#include "documentor/WorkFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "help/HelpProjectText.h"
#include "vbrt/CodePage.h"
#include "vbrt/EndingSignals.h"
#include "vbrt/HostEdge.h"
#include "vbrt/HostNames.h"
#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"
#include "vbrt/TempFolder.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"

namespace qv::documentor {

namespace {

namespace fs = std::filesystem;

// The session's run folder, removed as the add-in is unloaded, or as a signal ends the session.
struct SessionFolder {
  fs::path path;
  std::string text;  // the path as VB text
  ~SessionFolder() {
    if (!path.empty()) vb::RemoveListedFolder(path);
  }
};

const SessionFolder& Session() {
  static SessionFolder folder;
  if (folder.path.empty()) {
    folder.path = vb::MakeRemovedOnEndingSignal([] { return vb::MakeTempFolder("qorvanette-documentor-"); });
    folder.text = vb::PathText(folder.path);
  }
  return folder;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// What is refused and why, as the person is told it.
std::string Refused(std::string_view what, std::string_view why) {
  return std::string(what) + " is refused: " + std::string(why) + ". The Auto Documentor writes only inside its run folder.";
}

std::string Refusal(std::string_view setting, std::string_view why) {
  return Refused("The work folder " + vb::SingleQuoted(setting), why);
}

[[noreturn]] void RaiseRefusal(const std::string& message) { vb::Raise(vb::vbErrPathFileAccess, {}, message); }

// What the setting's text alone says against it: read as VB reads a path, it would step out of the
// run folder, name a drive, or name a folder beside the run folder (RunFolder() + "x" is a name of
// the temporary folder's).
std::string TextFault(std::string_view setting) {
  if (setting.empty()) return {};
  if (!IsSeparator(setting.front())) return "it does not begin with \\, so it names a folder beside the run folder";
  for (std::size_t at = 0; at <= setting.size();) {
    std::size_t end = vb::FindCodePageSeparator(setting, at);
    if (end == std::string_view::npos) end = setting.size();
    const std::string_view segment = setting.substr(at, end - at);
    if (segment == "..") return "'..' steps up out of the run folder";
    const char first = segment.empty() ? 0 : segment[0];
    if (segment.size() == 2 && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) && segment[1] == ':')
      return vb::SingleQuoted(segment) + " names a drive";
    if (segment.find(':') != std::string_view::npos)
      return vb::SingleQuoted(segment) + " holds a ':', which Windows reads as a drive or a stream";
    at = end + 1;
  }
  return {};
}

// The folders from the run folder down to the work folder, by their names on disk.
struct Steps {
  std::vector<fs::path> names;
  fs::path host;  // the work folder's host path
  std::string fault;
};

Steps StepsOf(std::string_view setting) {
  Steps steps;
  steps.fault = TextFault(setting);
  if (!steps.fault.empty()) return steps;
  const fs::path& run = Session().path;
  const std::size_t first = setting.find_first_not_of("\\/");
  const std::string_view rest = first == std::string_view::npos ? std::string_view() : setting.substr(first);
  steps.host = rest.empty() ? run : vb::HostPath(rest, run);
  // What the path policy made of it must still lie below the run folder, a name at a time.
  auto at = steps.host.begin();
  for (auto part = run.begin(); part != run.end(); ++part, ++at)
    if (at == steps.host.end() || *at != *part) {
      steps.fault = "it leads out of the run folder";
      return steps;
    }
  for (; at != steps.host.end(); ++at) {
    if (at->empty() || *at == ".") continue;
    if (*at == ".." || at->has_root_path()) {
      steps.fault = "it leads out of the run folder";
      return steps;
    }
    steps.names.push_back(*at);
  }
  return steps;
}

// The work folder entered from the run folder a folder at a time, none through a link, the
// missing ones made when asked: its descriptor, or the fault found on the way, or the system's
// reason it could not be entered.
struct Entered {
  Descriptor fd;
  std::string fault;
  int error = 0;
};

Entered Enter(const Steps& steps, bool make) {
  constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Entered entered;
  Descriptor fd(::open(Session().path.c_str(), kFolder));
  if (!fd) {
    entered.error = errno;
    return entered;
  }
  for (const fs::path& name : steps.names) {
    int next = ::openat(fd.Get(), name.c_str(), kFolder);
    if (next < 0 && errno == ENOENT && make) {
      if (::mkdirat(fd.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        entered.error = errno;
        return entered;
      }
      next = ::openat(fd.Get(), name.c_str(), kFolder);
    }
    if (next < 0) {
      const int why = errno;
      struct stat st {};
      if ((why == ELOOP || why == ENOTDIR) && ::fstatat(fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        entered.fault = vb::SingleQuoted(vb::PathText(name)) + (S_ISLNK(st.st_mode) ? " is a link" : " is no folder");
      else
        entered.error = why;
      return entered;
    }
    fd = Descriptor(next);
  }
  entered.fd = std::move(fd);
  return entered;
}

// The folder a run holds open, and the setting it was entered for.
struct HeldFolder {
  std::string setting;
  Descriptor fd;
  fs::path host;
};
std::optional<HeldFolder> held;

// The work folder to write in: the run's own while the setting is the one it was entered for, else
// entered now (the folder must be there).
struct WriteFolder {
  int fd = -1;
  fs::path host;
  Descriptor owned;
};

WriteFolder FolderToWrite() {
  const std::string setting = Options::ReadText(KeyWorkFolder);
  WriteFolder folder;
  if (held && held->setting == setting) {
    folder.fd = held->fd.Get();
    folder.host = held->host;
    return folder;
  }
  const Steps steps = StepsOf(setting);
  if (!steps.fault.empty()) RaiseRefusal(Refusal(setting, steps.fault));
  Entered entered = Enter(steps, false);
  if (!entered.fault.empty()) RaiseRefusal(Refusal(setting, entered.fault));
  if (!entered.fd) vb::RaiseWriteError(entered.error, steps.host);
  folder.owned = std::move(entered.fd);
  folder.fd = folder.owned.Get();
  folder.host = steps.host;
  return folder;
}

}  // namespace

std::string RunFolder() { return Session().text; }

std::string WorkFolderFault(std::string_view setting) {
  const Steps steps = StepsOf(setting);
  if (!steps.fault.empty()) return Refusal(setting, steps.fault);
  const Entered entered = Enter(steps, false);
  return entered.fault.empty() ? std::string() : Refusal(setting, entered.fault);
}

std::string HelpProjectFault(const std::string& hhp) {
  for (const std::string& compiled : help::ProjectOptions(hhp, "Compiled file"))
    if (help::LeavesProjectFolder(compiled))
      return Refused("The template 'CHM.hhp'", "its compiled file " + vb::SingleQuoted(compiled) + " lies outside the work folder");
  return {};
}

std::string WorkFolder() {
  const std::string setting = Options::ReadText(KeyWorkFolder);
  // The folder as the disk names it, so that a program started there, and a file named below it,
  // find the folder the run writes in, whatever spelling of it the setting holds.
  if (held && held->setting == setting) return vb::PathText(held->host) + "/";
  const Steps steps = StepsOf(setting);
  if (!steps.fault.empty()) RaiseRefusal(Refusal(setting, steps.fault));
  return vb::PathText(steps.host) + "/";
}

WorkFolderHeld::WorkFolderHeld() {
  held.reset();
  const std::string setting = Options::ReadText(KeyWorkFolder);
  const Steps steps = StepsOf(setting);
  if (!steps.fault.empty()) RaiseRefusal(Refusal(setting, steps.fault));
  Entered entered = Enter(steps, true);
  if (!entered.fault.empty()) RaiseRefusal(Refusal(setting, entered.fault));
  if (!entered.fd) vb::RaiseWriteError(entered.error, steps.host);
  held = HeldFolder{setting, std::move(entered.fd), steps.host};
}

WorkFolderHeld::~WorkFolderHeld() { held.reset(); }

void WriteWorkFile(std::string_view fileName, std::string_view bytes) {
  const WriteFolder folder = FolderToWrite();
  const std::string name(fileName);
  // A failure names the file, so that the user can find what is in the way.
  const auto path = [&] { return folder.host / name; };
  struct stat st {};
  if (::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
      vb::Raise(vb::vbErrPermissionDenied, {}, "Permission denied: " + vb::ShownPath(path()));
    // Whatever stands under the name goes (a page of an earlier run, or a link), and the page is
    // a new file: one truncated and rewritten in place would write through a link or into a file
    // of other names, and be flushed to disk as it is closed, which the scratch pages do not need.
    ::unlinkat(folder.fd, name.c_str(), 0);
  }
  const int fd = ::openat(folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) vb::RaiseWriteError(errno, path());
  int failure = 0;
  for (std::size_t done = 0; done < bytes.size() && !failure;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failure = n < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && !failure) failure = errno;
  if (failure) vb::RaiseWriteError(failure, path());
}

std::string ReadWorkFile(std::string_view fileName) {
  const WriteFolder folder = FolderToWrite();
  const std::string name(fileName);
  const fs::path path = folder.host / name;
  constexpr int kFile = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Descriptor fd(::openat(folder.fd, name.c_str(), kFile));
  if (!fd && errno == ENOENT) {
    const std::string utf8 = vb::ToUtf8Side(name).bytes;
    if (utf8 != name) fd = Descriptor(::openat(folder.fd, utf8.c_str(), kFile));
  }
  if (!fd && errno == ENOENT) vb::Raise(vb::vbErrFileNotFound, {}, "File not found: " + vb::ShownPath(path));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    vb::Raise(vb::vbErrPathFileAccess, {}, "Path/File access error: " + vb::ShownPath(path) + " is no file of the work folder");
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) vb::Raise(vb::vbErrPathFileAccess, {}, "Path/File access error: " + vb::ShownPath(path));
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

void RemoveWorkFileLinks(std::string_view fileName) {
  vb::Try([&] {
    const WriteFolder folder = FolderToWrite();
    const std::string name(fileName);
    struct stat st {};
    if (::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)))
      ::unlinkat(folder.fd, name.c_str(), 0);
  });
}

long StartInWorkFolder(const std::vector<vb::ProgramArgument>& argv, int windowStyle, bool keepOutput) {
  const WriteFolder folder = FolderToWrite();
  return vb::RunProgramIn(folder.fd, argv, windowStyle, keepOutput);
}

void EmptyWorkFolder() {
  vb::Try([&] {
    const Steps steps = StepsOf(Options::ReadText(KeyWorkFolder));
    if (!steps.fault.empty()) return;
    const Entered entered = Enter(steps, false);
    if (!entered.fd) return;
    const int listing = ::fcntl(entered.fd.Get(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
      ::close(listing);
      return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
      struct stat st {};
      if (::fstatat(entered.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        ::unlinkat(entered.fd.Get(), name.c_str(), 0);
    }
  });
}

}  // namespace qv::documentor
