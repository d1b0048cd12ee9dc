// The programs the check starts (qvide, qvreg): each in a process group of its own, held to a time
// limit, and stopped at once when a signal (Ctrl+C, SIGTERM, a closed terminal) stops the check.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corpus {

// Installs the handling: SIGINT, SIGTERM, SIGHUP or SIGQUIT stops the check, which then starts
// nothing more, stops what runs, and counts nothing it saw from then on.
void StopOnSignals();
// The signal that stopped the check; 0 while none did.
int StopSignal();

struct Ended {
  int status = -1;  // the exit status; -1 when a signal ended it
  bool timedOut = false;
  bool stopped = false;  // ended, or never started, because the check was stopped
};

// Runs the program (argv[0], a path) in `folder` (empty: this one), with `setEnv` ("NAME=value")
// added to the environment, standard input empty, output and errors into the files named (empty:
// nowhere), and waits for it. Past `limitSeconds` it is asked to end (SIGTERM), and killed five
// seconds later, as a stop of the check ends it.
Ended RunProgram(const std::vector<std::string>& argv, const std::string& folder, const std::vector<std::string>& setEnv,
                 const std::string& out, const std::string& err, int limitSeconds);

// Why a program the check runs cannot start (its --help run), or nothing: a check that cannot
// start qvide has nothing to say about any project.
std::optional<std::string> CannotStart(const std::string& program);

}  // namespace corpus
