// Runs the qvide program on a fresh copy of a fixture with a script, as a user would from the
// shell, and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "support/ShellQuote.h"
#include "support/Writable.h"
#include "vbrt/files/TempFolder.h"

namespace qvide::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below the folder, by relative path, with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadAll(e.path());
  return files;
}

class QvideRun {
 public:
  // Copies the fixture folder (if any) into a fresh temporary folder.
  explicit QvideRun(const fs::path& fixture = {}) {
    std::random_device rd;
    root_ = vb::TempFolder() / ("qv-ide-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_ / "work");
    if (!fixture.empty()) {
      fs::copy(fixture, root_ / "work", fs::copy_options::recursive);
      qvtest::MakeWritable(root_ / "work");
    }
  }
  ~QvideRun() {
    std::error_code ec;
    qvtest::MakeWritable(root_);
    fs::remove_all(root_, ec);
  }

  fs::path Work(const std::string& rel = {}) const { return rel.empty() ? root_ / "work" : root_ / "work" / rel; }

  // Runs qvide with the script on the project (relative to the copy); returns the exit status.
  int Run(const std::string& script, const std::string& project, const std::string& extraArgs = {}) {
    std::ofstream(root_ / "script.qvs", std::ios::binary) << script;
    return Start("--script '" + (root_ / "script.qvs").string() + "' " + extraArgs, project, "/dev/null");
  }
  // Runs qvide at the console, the lines typed coming from `typed`.
  int RunConsole(const std::string& typed, const std::string& project, const std::string& extraArgs = {}) {
    return RunPiped(typed, project, "--console " + extraArgs);
  }
  // Runs qvide with `input` as its standard input (a file, no terminal) and no --script.
  int RunPiped(const std::string& input, const std::string& project, const std::string& extraArgs = {}) {
    std::ofstream(root_ / "typed.txt", std::ios::binary) << input;
    return Start(extraArgs, project, (root_ / "typed.txt").string());
  }
  // Runs qvide with its standard input read from `input` (a FIFO the test writes to as it goes).
  int RunFrom(const fs::path& input, const std::string& project, const std::string& extraArgs = {}) {
    return Start(extraArgs, project, input.string());
  }
  // What qvide has written to standard error so far, while it runs.
  std::string ErrSoFar() const { return ReadAll(root_ / "err.txt"); }
  // Runs qvide with the arguments alone: no project, standard input empty.
  int RunArguments(const std::string& args) { return Start(args, {}, "/dev/null"); }

  std::string Program = QVIDE_PATH;  // the qvide the run starts
  std::string Locale = "C";  // LC_ALL for the run: the bytes pass unchanged
  std::string Limits;        // shell commands run before qvide in its shell ("ulimit -f 200; ")
  std::string Out;  // standard output: what print and show wrote
  std::string Err;  // standard error: the transcript and qvide's own messages

 private:
  int Start(const std::string& args, const std::string& project, const std::string& input) {
    std::string command = Limits + "LC_ALL='" + Locale + "' " + shell::Quote(Program) + " --registry '" +
                          (root_ / "registry.db").string() + "' " + args + " " +
                          (project.empty() ? std::string() : "'" + Work(project).string() + "'") + " <'" + input +
                          "' >'" + (root_ / "out.txt").string() + "' 2>'" + (root_ / "err.txt").string() + "'";
    int status = std::system(command.c_str());
    Out = ReadAll(root_ / "out.txt");
    Err = ReadAll(root_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
};

}  // namespace qvide::testing
