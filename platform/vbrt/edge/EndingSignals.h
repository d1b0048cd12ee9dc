// What a program of this system puts right when a signal ends it. SIGTERM (kill, a shutdown),
// SIGINT (Ctrl+C at the terminal), SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\, which also
// leaves a core file where core files are kept) end a process on the spot: its
// scratch folders would stay on disk for good, and the programs it started, each leading a process
// group of its own (which the terminal's Ctrl+C does not reach), would run on.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "vbrt/edge/NamesOnDisk.h"

namespace vb {

// The signals that end a run at a person's or the system's request, and the word said of each as
// it does ("interrupted", "its terminal was closed", "quit", "terminated"). Every program of this
// system that puts anything right on a signal catches these same four.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
const char* EndingSignalWord(int signal);

// Installs the handling; a program calls it once as it starts. On one of those signals the
// programs marked below are stopped, the folders removed, and the process then ends by that
// signal, as it would have; the process's exit waits for a clean-up under way. A signal ignored
// when the process started (nohup, a background job's SIGINT) stays ignored.
void CleanUpOnEndingSignals();

// As a signal ends the process, the person is told once on standard error ("qvide: interrupted;
// the run was stopped"), and from then on nothing more reaches standard error: what the process
// still does while its programs are stopped and folders removed (a tool failing as its compiler
// or its scratch folder goes) would only mislead.
void SayOnEndingSignal(const std::string& program);
// While set (not empty), a line told after that one: what the ending loses (work not saved).
void AlsoSayOnEndingSignal(const std::string& line);

// A file or folder made by `make` (which gives its path, empty when it made none) is removed, with
// everything in it, should a signal end the process while it is listed. Made and listed in one
// step: a signal that came between the two would find it on disk and not listed, and leave it.
// Its owner removes it, and takes it off the list, with RemoveListedFolder, which waits for a
// clean-up under way: the two never remove it at once, each leaving the other half of it. A name
// gone from disk (a temporary file renamed into place) drops off the list in time by itself.
std::filesystem::path MakeRemovedOnEndingSignal(const std::function<std::filesystem::path()>& make);
void RemoveListedFolder(const std::filesystem::path& folder);
void RemoveListedFolder(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// The program started by `start` (which gives RunProgram's id) and its process group are stopped
// should a signal end the process while it runs: asked to end (SIGTERM), and killed if it is still
// there after three seconds. The start and the listing are one step, so that a signal between
// them cannot leave the program running.
long StartStoppedOnEndingSignal(const std::function<long()>& start);

}  // namespace vb
