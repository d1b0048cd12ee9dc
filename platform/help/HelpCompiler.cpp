// qvhhc PROJECT.hhp: compiles an HTML Help project as the help workshop's compiler would, with
// chmcmd doing the work. That compiler reads file names in any case ("Description.HTML" for
// Description.html) and contents entries that name their pages by full Windows path, as help
// projects written for it may. chmcmd reads neither, so qvhhc works on a copy of the project's
// folder in which the [FILES] names take the case of the files on disk and the contents entries
// are made relative to the project's folder; the files the project's author wrote are not touched.
// Exit status 0 when the compiled file is in place, its directory header set so that every reader
// can list the file; otherwise 1, with no compiled file left and chmcmd's own report on standard
// error (or, when chmcmd could not be started, which program and why; when the temporary folder
// has no room for its copy or the compiled file, that folder, with the system's reason or the room
// left). Stopped (SIGTERM, SIGINT, SIGHUP, SIGQUIT), it ends chmcmd, removes its copy and exits 1.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChmDirectory.h"
#include "help/HelpProjectText.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/edge/StandardOutput.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"


namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file of the copy the compiler reads; one that did not land whole ends the compile rather than
// leaving the compiler a part of it. The copy lies in the temporary folder, which is what refused
// (no room, no right): it is named with the system's reason, beside what was being put there.
std::runtime_error Refused(const std::string& what, int why) {
  return std::runtime_error("cannot " + what + " into the temporary folder " + vb::ShownPath(vb::TempFolder()) + ": " +
                            std::strerror(why));
}

void Write(const fs::path& p, std::string_view text, const std::string& what) {
  const auto refused = [&] { return Refused(what, errno); };
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw refused();
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      const auto error = refused();
      ::close(fd);
      throw error;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw refused();
}

// By character in the project's code page: a second byte that looks like a capital is no letter.
std::string Lower(std::string_view s) { return vb::LCase(s); }

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The project folder's files by lower-case name, each named as the project's texts name it: in
// the code page, where a name on disk is the UTF-8 spelling of one (see vb::HostText). The copy
// that is compiled holds them under those names, so that the pages' links find them.
std::map<std::string, std::string> FilesByName(const fs::path& folder) {
  std::map<std::string, std::string> names;
  for (auto& e : fs::directory_iterator(folder)) {
    const std::string name = vb::HostText(e.path().filename().string());
    if (e.is_regular_file()) names.emplace(Lower(name), name);
  }
  return names;
}

// A name as the folder writes it, when one matches without regard to case.
std::string OnDisk(const std::map<std::string, std::string>& files, const std::string& name) {
  auto it = files.find(Lower(name));
  return it == files.end() ? name : it->second;
}

// The value of an option the compiler takes, or "".
std::string Option(const std::string& hhp, const std::string& key) {
  auto values = help::ProjectOptions(hhp, key);
  return values.empty() ? std::string() : std::move(values.back());
}

// The names of files the project gives, each with how the project gives it: an option's key, or
// none for a [FILES] entry.
std::vector<std::pair<std::string, std::string>> NamedFiles(const std::string& hhp) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const char* key : {"Compiled file", "Contents file", "Index file"})
    for (std::string& value : help::ProjectOptions(hhp, key))
      if (!value.empty()) named.emplace_back(key, std::move(value));
  std::istringstream in(hhp);
  std::string line;
  bool inFiles = false;
  while (std::getline(in, line)) {
    line = TrimEnd(line);
    if (!line.empty() && line.front() == '[') inFiles = Lower(line) == "[files]";
    else if (inFiles && !line.empty()) named.emplace_back(std::string(), line);
  }
  return named;
}

// The [FILES] names in the case of the files on disk.
std::string FixFiles(const std::string& hhp, const std::map<std::string, std::string>& files) {
  std::istringstream in(hhp);
  std::string line, out;
  bool inFiles = false;
  while (std::getline(in, line)) {
    std::string bare = TrimEnd(line);
    std::string end = line.substr(bare.size());
    if (!bare.empty() && bare.front() == '[') inFiles = Lower(bare) == "[files]";
    else if (inFiles && !bare.empty()) bare = OnDisk(files, bare);
    out += bare + end + (in.eof() ? "" : "\n");
  }
  return out;
}

// Each contents entry's Local value made relative to the project's folder, in the case on disk.
std::string FixContents(const std::string& hhc, const fs::path& folder,
                        const std::map<std::string, std::string>& files) {
  const std::string marker = "<param name=\"Local\" value=\"";
  std::string out;
  size_t from = 0;
  for (size_t at = hhc.find(marker); at != std::string::npos; at = hhc.find(marker, from)) {
    const size_t start = at + marker.size();
    const size_t end = hhc.find('"', start);
    if (end == std::string::npos) break;
    std::string local = hhc.substr(start, end - start);
    if (vb::FindFirstOfByCharacter(local, "\\/") != std::string::npos) {
      const fs::path full = vb::HostPath(local);
      std::error_code ec;
      const fs::path relative = fs::relative(full, folder, ec);
      if (!ec && !relative.empty() && relative.native().rfind("..", 0) != 0) local = vb::HostText(relative.generic_string());
    }
    if (local.find('/') == std::string::npos) local = OnDisk(files, local);
    out += hhc.substr(from, start - from) + local;
    from = end;
  }
  return out + hhc.substr(from);
}

// Where chmcmd looks for a file the project names: it takes every "\\" of a name in [FILES] or the
// contents for a folder step, the second byte of a double-byte character too (表, ソ in code page
// 932), so the copy holds such a file there; the compiled file names it as the pages do.
fs::path InCopy(const fs::path& copy, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return copy / name;
}

// The name the project file has in the copy. chmcmd reads a project only by a name whose last
// step ends in ".hhp", and takes a "\\" of its name for a folder step: a name holding one (the
// second byte of 能 and 表 in code page 932) is given with those bytes as "_", and a number where
// the folder has a file of that name.
std::string ProjectInCopy(std::string name, const std::map<std::string, std::string>& files) {
  if (name.find('\\') == std::string::npos) return name;
  std::replace(name.begin(), name.end(), '\\', '_');
  const std::string stem = name.substr(0, name.size() - fs::path(name).extension().string().size());
  for (int n = 2; files.count(Lower(name)) != 0; ++n) name = stem + "_" + std::to_string(n) + ".hhp";
  return name;
}

// The compiler's report (file names in the code page) as it is written to standard error: at a
// terminal with its controls shown, as everything printed there.
std::string Report(const std::string& report) {
  return ::isatty(STDERR_FILENO) ? vb::ShownAtTerminal(report).bytes : report;
}

// Code-page text quoted in a message of qvhhc's own, its controls shown: at a terminal converted
// to the terminal's set by character, else in the code page, as the add-in reads it.
std::string Quoted(std::string_view text) {
  return ::isatty(STDERR_FILENO) ? vb::ShownOnTerminal(text).bytes : vb::ShownText(text);
}

// Set by a request to stop (the add-in's time-out ends the whole process group; a person's Ctrl+C).
volatile std::sig_atomic_t gStopped = 0;

void Stop(int) { gStopped = 1; }

void CatchStops() {
  struct sigaction action {};
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  for (int signal : vb::kEndingSignals) sigaction(signal, &action, nullptr);
}

// Runs chmcmd in the folder; its report (what it writes to its output and errors) comes through a
// pipe, so that a temporary folder too full for the compiled file keeps none of it from the user.
// A stop ends chmcmd too, and gives -1.
int Compile(const fs::path& folder, const std::string& project, std::string& report) {
  if (gStopped) return -1;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return -1;
  }
  if (pid == 0) {
    for (int stop : vb::kEndingSignals) signal(stop, SIG_DFL);
    if (chdir(folder.c_str()) != 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0) _exit(127);
    const char* named = std::getenv("QORVANETTE_CHMCMD");
    const char* chmcmd = named && *named ? named : "chmcmd";
    execlp(chmcmd, chmcmd, project.c_str(), static_cast<char*>(nullptr));
    // The report is what the caller shows: it says which program could not be started, and why.
    const int why = errno;
    if (named && *named)
      std::fprintf(stderr, "qvhhc: can't start the help compiler %s (QORVANETTE_CHMCMD): %s\n", chmcmd, strerror(why));
    else if (why == ENOENT)
      std::fprintf(stderr, "qvhhc: can't start the help compiler chmcmd: there is none on PATH (install fp-utils, or name it in QORVANETTE_CHMCMD)\n");
    else
      std::fprintf(stderr, "qvhhc: can't start the help compiler chmcmd: %s\n", strerror(why));
    std::fflush(stderr);
    _exit(127);
  }
  ::close(out[1]);
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  };
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  for (;;) {
    drain();
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      ::close(out[0]);
      return -1;
    }
    if (gStopped) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ::close(out[0]);
      return -1;
    }
    usleep(20000);
  }
  drain();
  ::close(out[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A compiler that fails for want of room says at best that a write failed (chmcmd: "Stream write
// error"), naming neither where nor why: a temporary folder with next to nothing left is named.
std::string RoomLeft(const fs::path& work) {
  struct statvfs st {};
  if (::statvfs(work.c_str(), &st) != 0) return {};
  const unsigned long long left = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  if (left >= (1ull << 20)) return {};
  return "qvhhc: the temporary folder " + vb::ShownPath(vb::TempFolder()) + " is full (" + std::to_string(left / 1024) +
         " KB left): the compiled file did not fit there\n";
}

int Run(const std::string& argument) {
  const fs::path hhpPath = fs::absolute(vb::HostPath(argument));
  const fs::path folder = hhpPath.parent_path();
  std::error_code ec;
  if (!fs::is_regular_file(hhpPath, ec)) {
    std::cerr << "qvhhc: no help project " << vb::ShownHostText(argument) << "\n";
    return 1;
  }
  const std::string hhp = Read(hhpPath);
  // Every file the compile reads or writes is in the copy: a name that would lead out of it is
  // refused before anything is made.
  for (const auto& [key, name] : NamedFiles(hhp)) {
    if (!help::LeavesProjectFolder(name)) continue;
    std::cerr << "qvhhc: the project names a file outside its folder, not compiled: "
              << Quoted((key.empty() ? "[FILES] " : key + "=") + name) << "\n";
    return 1;
  }
  const std::string compiledName = Option(hhp, "Compiled file");
  if (compiledName.empty() || vb::FindFirstOfByCharacter(compiledName, "\\/") != std::string::npos) {
    std::cerr << "qvhhc: the project names no compiled file in its folder\n";
    return 1;
  }
  const auto files = FilesByName(folder);

  // The copy is removed on every way out but a kill that cannot be caught: stops are caught from
  // here on and end the compile.
  CatchStops();
  fs::path work;
  try {
    work = vb::MakeTempFolder("qvhhc-");
  } catch (const vb::VbError& e) {
    std::cerr << "qvhhc: " << e.Description << "\n";
    return 1;
  }
  const fs::path copy = work / "project";
  std::string report;
  int rc = 1;
  try {
    fs::create_directory(copy);
    for (auto& e : fs::directory_iterator(folder)) {
      const std::string name = vb::HostText(e.path().filename().string());
      // A name that leads out of the folder as chmcmd reads it ("..\\..\\x", "\\tmp\\x") names no
      // file of the project: it stays out of the copy rather than landing outside it.
      if (!e.is_regular_file() || help::LeavesProjectFolder(name)) continue;
      const fs::path target = InCopy(copy, name);
      if (target.parent_path() != copy && (fs::create_directories(target.parent_path(), ec), ec))
        throw Refused("copy " + vb::ShownPath(e.path()), ec.value());
      // A link is copied as the file it leads to, read from the project's folder as chmcmd would
      // read it there; the copy's own files are all regular.
      if (!e.is_symlink()) fs::create_hard_link(e.path(), target, ec);
      if (e.is_symlink() || ec) Write(target, vb::ReadFileBytes(e.path()), "copy " + vb::ShownPath(e.path()));
    }
    const std::string project = ProjectInCopy(vb::HostText(hhpPath.filename().string()), files);
    fs::remove(copy / project, ec);
    Write(copy / project, FixFiles(hhp, files), "write the project " + vb::ShownPath(hhpPath));
    const std::string contents = Option(hhp, "Contents file");
    if (!contents.empty()) {
      const std::string onDisk = OnDisk(files, contents);
      if (fs::is_regular_file(InCopy(copy, onDisk), ec)) {
        const std::string fixed = FixContents(Read(InCopy(copy, onDisk)), folder, files);
        fs::remove(InCopy(copy, onDisk), ec);
        Write(InCopy(copy, onDisk), fixed, "write the contents " + vb::ShownPath(InCopy(folder, onDisk)));
      }
    }
    fs::remove(copy / compiledName, ec);
    const int status = Compile(copy, project, report);
    if (status == 0 && fs::is_regular_file(copy / compiledName, ec) && !gStopped) {
      if (!qvhhc::RepairDirectoryHeader(copy / compiledName))
        std::cerr << "qvhhc: the compiled file's directory cannot be read back\n";
      // Written beside the target, synced and renamed over it: a write that fails at any step (a
      // full disk, the disk failing) leaves no partial file where the compiled one belongs, and
      // the file that was there stays.
      vb::WriteFileAtomic(vb::HostPathOfCodePage(compiledName, folder), vb::ReadFileBytes(copy / compiledName));
      rc = 0;
    }
    if (gStopped) std::cerr << "qvhhc: stopped\n";
    else if (rc != 0) std::cerr << Report(report) << RoomLeft(work);
  } catch (const std::exception& e) {
    std::cerr << "qvhhc: " << Quoted(e.what()) << "\n";
    rc = 1;
  }
  fs::remove_all(work, ec);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  vb::GuardStandardStreams();
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h" || argument == "--version") {
    if (argument == "--version")
      std::cout << vb::VersionLine("qvhhc");
    else
      std::cout << "usage: qvhhc PROJECT.hhp\n"
                   "       qvhhc --help | --version\n"
                   "\n"
                   "Compiles the HTML Help project into the compiled file its \"Compiled file\" option names.\n"
                   "Exit status 0 when the compiled file is in place; 1 otherwise, the reason on standard error.\n";
    if (auto failure = vb::TakeStandardOutputFailure()) {
      std::cerr << "qvhhc: what was printed was not written to standard output: " << *failure << "\n";
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: qvhhc PROJECT.hhp\n";
    return 1;
  }
  return Run(argv[1]);
}
