// The programs this process started (Shell.h starts them): whether each still runs, stopping it
// with all it started, and how it ended.
#pragma once

#include <optional>
#include <string>

namespace vb {

// Whether a program this process started is still running (false for an id it never started, so a
// start in recording mode counts as ended at once), and stopping one that is: the program and
// every process it started, its whole process group.
bool ProgramRunning(long processId);
void StopProgram(long processId);
// For a program still running after it was asked to stop (one that ignores the request): ends
// it and its whole process group at once, and waits (a second at most) to see it end.
void KillProgram(long processId);

// How a program this process started ended: the exit code it gave, or the signal that ended it,
// and what it wrote when it was started with its output kept (as VB text: see HostText).
struct ProgramEnd {
  int ExitCode = 0;
  int Signal = 0;  // 0 when it exited
  std::string Output;
  bool Failed() const { return ExitCode != 0 || Signal != 0; }
};
// Once a program has ended: how, told once (the record then goes). Nothing while it runs, for an
// id this process never started, or for a start only recorded.
std::optional<ProgramEnd> ProgramEnded(long processId);

// For the starter: a program just started, watched until it ends; `output` is the file its output
// is kept in, or -1.
void WatchStartedProgram(long processId, int output);

}  // namespace vb
