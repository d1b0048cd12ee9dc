#include "Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <signal.h>
#include <thread>

#include "EndingSignals.h"
#include "Environment.h"
#include "FileNames.h"
#include "HostEdge.h"
#include "NameText.h"
#include "Programs.h"
#include "PageText.h"
#include "Paths.h"
#include "SafeWrite.h"
#include "TempFolder.h"
#include "Text.h"
#include "UserDriver.h"
#include "VbError.h"

extern char** environ;

namespace vb {

namespace {

struct Recorder {
  std::mutex mutex;
  bool on = [] {
    const char* v = std::getenv("QORVANETTE_RECORD_PROGRAMS");
    return v && *v && std::string(v) != "0";
  }();
  std::vector<std::vector<std::string>> runs;
  std::vector<int> styles;  // the window style of each run
};

Recorder& Rec() {
  static Recorder r;
  return r;
}

bool IsExecutableFile(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

bool IsThere(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// The first file that fits: a path through the path policy, or a name looked up on PATH.
std::optional<fs::path> LookUpProgram(std::string_view name, bool (*fits)(const fs::path&)) {
  if (LastPathSeparator(name) != std::string_view::npos || (name.size() > 1 && name[1] == ':')) {
    fs::path p = HostPath(name);
    if (fits(p)) return p;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    fs::path p = fs::path(std::string(dir)) / std::string(name);
    if (fits(p)) return p;
  }
  return std::nullopt;
}

// The program file, one this process may run.
std::optional<fs::path> FindProgram(std::string_view name) { return LookUpProgram(name, IsExecutableFile); }

// A program that is not there raises error 53; one that is there but may not be run (a file
// without the right to run it, a folder) raises 70, as Windows refuses to start such a file with
// access denied.
[[noreturn]] void RaiseNoProgram(std::string_view name) {
  if (LookUpProgram(name, IsThere)) Raise(vbErrPermissionDenied, {}, "Permission denied: " + ShownText(name));
  Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(name));
}

bool Record(const std::vector<std::string>& argv, int windowStyle = vbNormalFocus) {
  auto& r = Rec();
  std::lock_guard lock(r.mutex);
  if (!r.on) return false;
  r.runs.push_back(argv);
  r.styles.push_back(windowStyle);
  std::string line = "run";
  for (const auto& a : argv) line += " " + a;
  TranscriptLine(line);
  return true;
}

// An unnamed file for a program's output: it lives as long as this process holds it open.
int OutputFile() { return OpenUnnamedTempFile("qv-output-"); }

// Where a started program's standard streams lead: its output and errors into a file kept for
// ProgramEnded; none of this process's (input, output and errors on the null device), as a program
// started from the IDE writes nowhere the IDE prints and holds none of its pipes open after it has
// ended; or the terminal, all three, for a program that works in it in this process's stead.
// Whichever, the program is handed no other descriptor of this process's.
enum class Streams { OutputKept, Detached, Terminal };

// Starts the program; its id, or error 53. Each program leads a process group of its own, so that
// stopping it stops what it started, but for one given the terminal: it shares this process's
// group, the terminal's foreground, and takes Ctrl+C and Ctrl+\ with their default effect.
// The folder it starts in: one named (none: this process's own), or one held open, entered
// whatever its names lead to by then.
struct StartFolder {
  fs::path named;
  int held = -1;
};

pid_t Start(const fs::path& program, const std::vector<std::string>& argv, const StartFolder& folder, Streams streams,
            int streamsFile) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The file-size signal this process ignores (FailWritesBeyondTheFileSizeLimit) is the
  // program's default again.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  if (streams == Streams::Terminal) {
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, streams == Streams::Terminal ? POSIX_SPAWN_SETSIGDEF
                                                                     : POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (folder.held >= 0)
    posix_spawn_file_actions_addfchdir_np(&actions, folder.held);
  else if (!folder.named.empty())
    posix_spawn_file_actions_addchdir_np(&actions, folder.named.c_str());
  if (streams == Streams::OutputKept) {
    posix_spawn_file_actions_adddup2(&actions, streamsFile, 1);
    posix_spawn_file_actions_adddup2(&actions, streamsFile, 2);
  } else if (streams == Streams::Terminal) {
    for (int stream : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, streamsFile, stream);
  } else if (streams == Streams::Detached) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // A file system that runs nothing (mounted noexec) refuses as a file without the right does.
  if (failed == EACCES) Raise(vbErrPermissionDenied, {}, "Permission denied: " + argv[0]);
  if (failed != 0) Raise(vbErrFileNotFound, {}, "File not found: " + argv[0]);
  return pid;
}

long Spawn(const fs::path& program, const std::vector<std::string>& argv, const StartFolder& folder, Streams streams,
           int terminal = -1) {
  const int output = streams == Streams::OutputKept ? OutputFile() : -1;
  pid_t pid = 0;
  try {
    pid = Start(program, argv, folder, streams, streams == Streams::Terminal ? terminal : output);
  } catch (...) {
    if (output >= 0) ::close(output);
    throw;
  }
  WatchStartedProgram(static_cast<long>(pid), output);
  return static_cast<long>(pid);
}

bool IsUrl(std::string_view t) {
  size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;  // "C:" is a drive
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(t[i])) && t[i] != '+' && t[i] != '-' && t[i] != '.') return false;
  return true;
}

// The desktop's opener takes one argument; a relative path that looks like an option is made
// plainly a path.
ProgramArgument OpenerArgument(const fs::path& p) {
  return ProgramArgument(!p.empty() && p.native()[0] == '-' ? fs::path(".") / p : p);
}

// Windows reads an unquoted program name that holds blanks as a person would have meant it:
// "C:\Program Files\Tool\tool.exe /a" tries "C:\Program", then "C:\Program Files\Tool\tool.exe",
// and the first prefix ending at a blank that names a program is the program; the rest of the
// line is its arguments. Settings hold program locations stored that way, unquoted.
std::vector<std::string> ProgramAndArguments(std::string_view commandLine) {
  auto argv = SplitCommandLine(commandLine);
  size_t at = commandLine.find_first_not_of(" \t");
  if (argv.empty() || commandLine[at] == '"' || FindProgram(argv[0])) return argv;
  size_t end = commandLine.find_last_not_of(" \t") + 1;
  for (size_t blank = at; blank < end;) {
    blank = std::min(commandLine.find_first_of(" \t", blank + 1), end);
    std::string_view candidate = commandLine.substr(at, blank - at);
    if (FindProgram(candidate)) {
      std::vector<std::string> out{std::string(candidate)};
      for (auto& a : SplitCommandLine(commandLine.substr(blank))) out.push_back(std::move(a));
      return out;
    }
  }
  return argv;
}

// The plain text editors that open a window of their own, looked for when VISUAL and EDITOR name none.
constexpr const char* kPlainEditors[] = {"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad",
                                         "xed", "pluma", "featherpad", "leafpad", "geany"};

// Whether the editor's program is one of the windowed ones; any other that VISUAL or EDITOR names
// is taken for what those variables name by custom, an editor that works in the terminal.
bool IsWindowedEditor(std::string_view program) {
  size_t slash = program.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  return std::any_of(std::begin(kPlainEditors), std::end(kPlainEditors),
                     [&](const char* editor) { return base == editor; });
}

// The characters that make an editor's command the shell's to read, as version-control tools
// judge their editor's: a quote, a blank, a backslash, ~, $ and the like.
constexpr const char kShellSpecial[] = "|&;<>()$`\\\"' \t\n*?[#~=%";

// The editor that stands for Notepad, and how it runs on the file.
struct Editor {
  std::string command;            // as VISUAL or EDITOR holds it, or the editor found
  std::vector<std::string> argv;  // what runs, the file last
  std::string program;            // the command's first word as the shell reads it
};

// The first word of a shell command, its quotes and backslashes taken away.
std::string FirstShellWord(std::string_view command) {
  std::string word;
  size_t i = command.find_first_not_of(" \t\n");
  for (char quote = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote == '\'') {
      if (c == '\'') quote = 0; else word += c;
    } else if (c == '\\' && i + 1 < command.size() && (quote == 0 || std::strchr("\"\\$`", command[i + 1]))) {
      word += command[++i];
    } else if (c == '"' && quote == '"') {
      quote = 0;
    } else if (quote == '"') {
      word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

// The text editor that stands for Notepad: the command VISUAL names, else EDITOR's, read by the
// shell as version-control tools read their editor (so that it may carry arguments, quotes, a
// path with blanks or ~), else the first plain text editor on the search path. Never the
// desktop's opener, which would open a page in a browser or a project file in whatever claims it.
Editor TextEditor(const std::string& file, const std::string& argument) {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (!value || std::string_view(value).find_first_not_of(" \t\n") == std::string_view::npos) continue;
    const std::string command = value;
    if (command.find_first_of(kShellSpecial) == std::string::npos) return {command, {command, argument}, command};
    return {command, {"/bin/sh", "-c", command + " \"$@\"", command, argument}, FirstShellWord(command)};
  }
  for (const char* editor : kPlainEditors)
    if (FindProgram(editor)) return {editor, {editor, argument}, editor};
  Raise(vbErrFileNotFound, {},
        "No text editor was found to open " + ShownText(file) + ". Set VISUAL or EDITOR to the text editor to use.");
}

// An editor that works in the terminal runs as a version-control tool runs its editor: in the
// foreground, on this process's terminal (input, output and errors alike, so that nothing it
// paints lands in what this process prints to a file or pipe), and this process waits for it,
// letting Ctrl+C and Ctrl+\ go to the editor alone. Without a terminal at its standard input
// this process has no keyboard to lend: nothing is started, and the error says so; nor when the
// shell finds no such program.
long RunInTerminal(const Editor& editor, const std::string& file) {
  const int terminal = ::isatty(STDIN_FILENO) ? ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY) : -1;
  if (terminal < 0)
    Raise(vbErrFileNotFound, {},
          "The text editor " + ShownText(editor.command) + " works in a terminal, and this session has none: " + ShownText(file) +
              " was not opened. Set VISUAL or EDITOR to a windowed text editor, or work at a terminal.");
  const auto program = FindProgram(editor.argv[0]);
  struct sigaction ignore {}, interrupt {}, quit {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &interrupt);
  ::sigaction(SIGQUIT, &ignore, &quit);
  long pid = 0;
  try {
    if (!program) Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(editor.argv[0]));
    // Should a signal end this process meanwhile, the editor is stopped with it, not left holding
    // the terminal.
    pid = StartStoppedOnEndingSignal([&] { return Spawn(*program, editor.argv, {}, Streams::Terminal, terminal); });
    while (ProgramRunning(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } catch (...) {
    ::sigaction(SIGINT, &interrupt, nullptr);
    ::sigaction(SIGQUIT, &quit, nullptr);
    ::close(terminal);
    throw;
  }
  ::sigaction(SIGINT, &interrupt, nullptr);
  ::sigaction(SIGQUIT, &quit, nullptr);
  ::close(terminal);
  // The shell's word for a command it could not find or run.
  if (const auto end = ProgramEnded(pid); end && (end->ExitCode == 126 || end->ExitCode == 127))
    Raise(vbErrFileNotFound, {},
          "The text editor " + ShownText(editor.command) + " could not be started: " + ShownText(file) +
              " was not opened. Set VISUAL or EDITOR to a text editor that is installed.");
  return pid;
}

// Notepad's stand-in on the file: a windowed editor beside the session, its streams its own; an
// editor of the terminal in the foreground, waited for.
long OpenInTextEditor(const std::string& file) {
  const Editor editor = TextEditor(file, OpenerArgument(HostPath(file)).Host());
  if (Record({editor.command, editor.argv.back()})) return 1;
  if (!IsWindowedEditor(editor.program)) return RunInTerminal(editor, file);
  // Without a display it would start only to fail, unseen.
  if (Environ("DISPLAY").empty() && Environ("WAYLAND_DISPLAY").empty())
    Raise(vbErrFileNotFound, {},
          "The text editor " + ShownText(editor.command) + " opens a window, and this session has no display: " + ShownText(file) +
              " was not opened. Set VISUAL or EDITOR to an editor that works in the terminal, or work on a desktop.");
  auto program = FindProgram(editor.argv[0]);
  if (!program) Raise(vbErrFileNotFound, {}, "File not found: " + ShownText(editor.argv[0]));
  return Spawn(*program, editor.argv, {}, Streams::Detached);
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    // By character: the "\\" that escapes a quote is never the second byte of a double-byte
    // character ("C:\\表" in 932 ends in 95 5C, then its closing quote).
    const PageText text(s);
    for (; i < text.End(); ++i) {
      const PageChar c = text.CharAt(i);
      const bool quoteNext = c.End() < text.End() && text.CharAt(c.End()).Is('"');
      if (c.Is('\\') && quoteNext) {
        arg += '"';
        ++i;
      } else if (c.Is('"')) {
        if (quoted && quoteNext) {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
      } else if (!quoted && (c.Is(' ') || c.Is('\t'))) {
        break;
      } else {
        arg += c.Bytes();
        i = c.End() - 1;
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

// The help workshop's compiler is not here: its stand-in compiles the same projects.
std::optional<fs::path> HelpCompilerStandIn(std::string_view program) {
  size_t slash = LastPathSeparator(program);
  std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  if (!IEquals(base, "hhc.exe")) return std::nullopt;
  const char* configured = std::getenv("QORVANETTE_HELP_COMPILER");
  fs::path standIn = configured && *configured ? fs::path(configured) : fs::path(QV_HELP_COMPILER);
  if (IsExecutableFile(standIn)) return standIn;
  // The person set the variable and it names nothing that runs: that program is what is missing.
  if (configured && *configured)
    Raise(vbErrFileNotFound, {},
          "File not found: " + ShownPath(standIn) + " (QORVANETTE_HELP_COMPILER, in place of " + std::string(program) + ")");
  return std::nullopt;
}

ProgramArgument::ProgramArgument(std::string_view text) : host_(ToUtf8Side(text).bytes), text_(text) {}

ProgramArgument::ProgramArgument(const fs::path& file) : host_(file.native()), text_(PathText(file)) {}

ProgramArgument& ProgramArgument::operator+=(const ProgramArgument& more) {
  host_ += more.host_;
  text_ += more.text_;
  return *this;
}

long RunProgram(const std::vector<ProgramArgument>& argv) { return RunProgram(argv, vbNormalFocus); }

namespace {

long RunProgramFrom(const std::vector<ProgramArgument>& arguments, int windowStyle, std::string_view folder,
                    int heldFolder, bool keepOutput) {
  if (arguments.empty() || arguments[0].Text().empty()) Raise(vbErrInvalidProcedureCall);
  std::vector<std::string> argv;
  for (const ProgramArgument& argument : arguments) argv.push_back(argument.Host());
  if (Record(argv, windowStyle)) return 1;
  const std::string& name = arguments[0].Text();
  auto program = FindProgram(name);
  if (!program) program = HelpCompilerStandIn(name);
  if (!program) RaiseNoProgram(name);
  StartFolder current{{}, heldFolder};
  if (!folder.empty()) {
    current.named = HostPath(folder);
    std::error_code ec;
    if (!fs::is_directory(current.named, ec)) Raise(vbErrPathNotFound, {}, "Path not found: " + ShownText(folder));
  }
  return Spawn(*program, argv, current, keepOutput ? Streams::OutputKept : Streams::Detached);
}

}  // namespace

long RunProgram(const std::vector<ProgramArgument>& arguments, int windowStyle, std::string_view folder,
                bool keepOutput) {
  return RunProgramFrom(arguments, windowStyle, folder, -1, keepOutput);
}

long RunProgramIn(int folder, const std::vector<ProgramArgument>& arguments, int windowStyle, bool keepOutput) {
  return RunProgramFrom(arguments, windowStyle, {}, folder, keepOutput);
}

double Shell(std::string_view commandLine, int) {
  auto argv = SplitCommandLine(commandLine);
  if (argv.empty()) Raise(vbErrInvalidProcedureCall);
  std::string_view program = argv[0];
  size_t slash = LastPathSeparator(program);
  std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  if (IEquals(base, "explorer.exe") || IEquals(base, "explorer")) {
    // Explorer reads everything after its name as one path, quoted or not.
    size_t at = commandLine.find_first_not_of(" \t");
    size_t after = commandLine.find_first_of(" \t", at);
    std::string rest = after == std::string_view::npos ? "" : std::string(commandLine.substr(after));
    size_t b = rest.find_first_not_of(" \t\"");
    size_t e = rest.find_last_not_of(" \t\"");
    rest = b == std::string::npos ? "." : rest.substr(b, e - b + 1);
    return static_cast<double>(RunProgram({"xdg-open", OpenerArgument(HostPath(rest))}));
  }
  const std::vector<std::string> words = ProgramAndArguments(commandLine);
  return static_cast<double>(RunProgram(std::vector<ProgramArgument>(words.begin(), words.end())));
}

double Shell(const std::vector<std::string>& argv, int, std::string_view folder) {
  if (argv.empty() || argv[0].empty()) Raise(vbErrInvalidProcedureCall);
  std::string_view program = argv[0];
  size_t slash = LastPathSeparator(program);
  std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  const bool explorer = IEquals(base, "explorer.exe") || IEquals(base, "explorer");
  const bool notepad = IEquals(base, "notepad.exe") || IEquals(base, "notepad");
  if (notepad && argv.size() == 2) return static_cast<double>(OpenInTextEditor(argv[1]));
  if (explorer && argv.size() == 2)
    return static_cast<double>(RunProgram({"xdg-open", OpenerArgument(HostPath(argv[1]))}));
  return static_cast<double>(RunProgram(std::vector<ProgramArgument>(argv.begin(), argv.end()), vbNormalFocus, folder));
}

long ShellOpen(std::string_view target, std::string_view parameters, std::string_view directory) {
  constexpr long kOk = 42, kFileNotFound = 2, kNoAssociation = 31;
  ProgramArgument arg("");
  if (IsUrl(target)) {
    arg = ProgramArgument(target);
  } else {
    fs::path p = directory.empty() ? HostPath(target) : HostPath(target, HostPath(directory));
    std::error_code ec;
    if (!fs::exists(p, ec)) return kFileNotFound;
    if (IsExecutableFile(p)) {
      std::vector<ProgramArgument> argv{ProgramArgument(p)};
      for (auto& a : SplitCommandLine(parameters)) argv.push_back(a);
      RunProgram(argv);
      return kOk;
    }
    arg = OpenerArgument(p);
  }
  if (Record({"xdg-open", arg.Host()})) return kOk;
  if (!FindProgram("xdg-open")) return kNoAssociation;
  RunProgram({"xdg-open", arg});
  return kOk;
}

void RecordPrograms(bool on) {
  std::lock_guard lock(Rec().mutex);
  Rec().on = on;
}

std::vector<std::vector<std::string>> RecordedPrograms() {
  std::lock_guard lock(Rec().mutex);
  return Rec().runs;
}

std::vector<int> RecordedProgramStyles() {
  std::lock_guard lock(Rec().mutex);
  return Rec().styles;
}

void ClearRecordedPrograms() {
  std::lock_guard lock(Rec().mutex);
  Rec().runs.clear();
  Rec().styles.clear();
}

}  // namespace vb
