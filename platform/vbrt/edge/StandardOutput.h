// What a program of this system prints on standard output lands, or the program says it did not.
// Printed through std::cout, a write to a full disk (> /dev/full), to a closed standard output or to
// a pipe whose reader went away fails without a word, and the program would end with status 0
// having written nothing. Each program calls GuardStandardStreams once as it starts and asks
// TakeStandardOutputFailure where what it printed must have landed: before it reports success.
#pragma once

#include <optional>
#include <string>

namespace vb {

// Standard input, output or error that the program was started without (closed) gets a stand-in
// that refuses every use, so that no file the program opens later takes its number (a registry
// or a project file would then receive what is printed), and std::cout writes straight to the
// descriptor, remembering the first write that failed.
void GuardStandardStreams();

// Writes what std::cout holds; why a write to standard output since the last call did not land
// ("standard output is closed", "No space left on device"), or nothing when all of it did.
std::optional<std::string> TakeStandardOutputFailure();

// What every program of the system answers to --version: its name and the system's version, the
// one the add-in reports as App.Major.Minor.Revision, on one line.
std::string VersionLine(const std::string& program);

}  // namespace vb
