// Starting programs and opening documents. Programs always run from an argument vector, never
// through a shell, so nothing in a name or path can turn into a command. In recording mode
// (tests, or QORVANETTE_RECORD_PROGRAMS=1 in the environment) nothing runs: each argument vector
// is kept, and written to the transcript as "run ARG0 ARG1 ...".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Programs.h"

namespace vb {

enum VbAppWinStyle : int {
  vbHide = 0,
  vbNormalFocus = 1,
  vbMinimizedFocus = 2,
  vbMaximizedFocus = 3,
  vbNormalNoFocus = 4,
  vbMinimizedNoFocus = 6,
};

// A Windows command line split as programs receive it: blanks separate, double quotes group
// (a doubled or backslash-escaped quote inside is a quote).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// One argument of a started program, crossed to the machine's side as it is made: text of the
// project goes in its UTF-8 spelling, as the machine's programs read their arguments; a file goes
// as the disk names it, whichever spelling it has there. Pieces join into one argument ("/f:" and
// a file).
class ProgramArgument {
 public:
  ProgramArgument(std::string_view text);
  ProgramArgument(const std::string& text) : ProgramArgument(std::string_view(text)) {}
  ProgramArgument(const char* text) : ProgramArgument(std::string_view(text)) {}
  explicit ProgramArgument(const std::filesystem::path& file);
  ProgramArgument& operator+=(const ProgramArgument& more);
  // The bytes the program is handed.
  const std::string& Host() const { return host_; }
  // The same as code-page text: the program's name looked up, a message naming it.
  const std::string& Text() const { return text_; }

 private:
  std::string host_, text_;
};

// Runs argv[0] (a path through the path policy, or a name on PATH) with the other arguments and
// does not wait; returns the process id. The program's standard streams are its own (the null
// device), never this process's: what it writes reaches nothing this process prints, and this
// process's end waits for nothing of it. A program that cannot be found raises error 53, one that is
// there but may not be run (no right to run the file, a folder) error 70, except
// the help workshop's compiler: a program file named hhc.exe that does not exist here runs the
// help compiler's stand-in (qvhhc, or the program QORVANETTE_HELP_COMPILER names) in its place.
// A recorded run keeps the arguments as the program would have been handed them.
long RunProgram(const std::vector<ProgramArgument>& argv);
// The same with the window style the program starts in (vbNormalFocus above); a desktop without
// windows styles has no use for it, but a recorded run keeps it. A folder (Windows or host path)
// is the program's current folder, this process's own left as it is; none, this process's.
// Error 76 when the folder is missing. With keepOutput, what the program writes to its standard
// output and error is kept for ProgramEnded instead.
long RunProgram(const std::vector<ProgramArgument>& argv, int windowStyle, std::string_view folder = {},
                bool keepOutput = false);
// The same, started in the folder the descriptor holds open, whatever its names lead to by then:
// a program that works in a folder of this process's own never works elsewhere through a link
// put in its place meanwhile.
long RunProgramIn(int folder, const std::vector<ProgramArgument>& argv, int windowStyle, bool keepOutput = false);

// VB's Shell: the command line's program with its arguments; returns the task id. An unquoted
// program path may hold blanks, as Windows allows ("C:\Program Files\x\x.exe /a"). "Explorer.exe"
// with a folder opens the folder with the desktop's opener (Explorer reads the rest of its command
// line as one path). The window style has no meaning here.
double Shell(std::string_view commandLine, int windowStyle = vbMinimizedFocus);

// Shell from an argument vector: the program and each argument exactly as given, never split at
// blanks or read by a shell. "Explorer.exe" with a folder opens it with the desktop's opener, as
// the command line form does; "NotePad.exe" with a file opens it in a text editor: the command
// the VISUAL environment variable names, else EDITOR's, else a plain text editor found on the
// search path; error 53 naming both variables when there is none. A windowed editor (one of those
// looked for on the search path) starts beside this process with none of its standard streams; any
// other is an editor of the terminal, run in the foreground on this process's terminal and waited
// for, or, when standard input is no terminal, not started: error 53 saying so. Returns the task id.
// A folder given is the program's current folder, as RunProgram takes it.
double Shell(const std::vector<std::string>& argv, int windowStyle = vbMinimizedFocus, std::string_view folder = {});

// ShellExecute's "open": a URL or mailto: address as it stands, a file or folder through the path
// policy, handed to the desktop's opener (xdg-open); a program file is run with the parameters.
// Returns ShellExecute's codes: above 32 on success, 2 when the file is missing, 31 when nothing
// can open it.
long ShellOpen(std::string_view target, std::string_view parameters = "", std::string_view directory = "");

void RecordPrograms(bool on);
std::vector<std::vector<std::string>> RecordedPrograms();
// The window style of each recorded run, in the same order.
std::vector<int> RecordedProgramStyles();
void ClearRecordedPrograms();

}  // namespace vb
