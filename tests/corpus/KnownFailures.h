// The list of known failures the check is given (--known): a module, project or every one, per command.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corpus {

// Known failures: "COMMAND MODULE-OR-PROJECT-OR-* REASON", one a line, `#` comments.
struct Known {
  std::string command, target, reason;
};

// The list's lines; none when `file` is empty.
std::vector<Known> ReadKnown(const std::filesystem::path& file);

// The line that names this failure, or none.
const Known* FindKnown(const std::vector<Known>& known, const std::string& command, const std::string& module,
                       const std::string& project);

}  // namespace corpus
