// The check's command line: its options, and the commands it knows.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corpus {

namespace fs = std::filesystem;

struct Options {
  fs::path corpus, known, work;
  std::set<std::string> only;
  int timeout = 15;
  int jobs = 3;
  int callersEvery = 10;  // List My Callers on every n-th public procedure
  bool all = false, keep = false;
};

// The commands, in the order they run and are reported.
const std::vector<std::string>& Commands();

void PrintUsage(std::ostream& out);

// The options into `o`; what is wrong with them, or nothing. --help and --version answer and end the program.
std::optional<std::string> ParseArguments(int argc, char** argv, Options& o);

}  // namespace corpus
