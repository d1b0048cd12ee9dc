// What the check prints once every project is checked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Checker.h"
#include "KnownFailures.h"

namespace corpus {

// The projects' outcomes as one, merged in the projects' order, so that the report is the same
// whatever the order they finished in.
std::map<std::string, Outcome> Merged(std::vector<Checker>& checkers);

// Per command, the modules checked and wrong, with each wrong module's first differences, then the
// known failures no longer seen; true when a module is wrong that `known` does not name.
bool PrintReport(const Options& o, const std::vector<Known>& known, const std::vector<Project>& projects,
                 std::map<std::string, Outcome>& outcomes);

}  // namespace corpus
