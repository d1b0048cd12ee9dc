// What VB refuses to load or compile, read from a module's file with the check's own reader: the
// rules any command's output must keep, whatever the command.
#pragma once

#include <string>
#include <vector>

#include "Checks.h"

namespace corpus {

// One broken rule: `key` names the rule and where (procedure, name), without line numbers, so that
// the faults of a file before and after a command can be matched.
struct CompileFault {
  std::string key;
  int line = 0;  // 1-based physical line
  std::string text;
};

// Lines over 1,023 characters, statements with more than 24 continuations, titles without their
// End (or an End of another kind), `#If` without `#End If`, a label or line number defined twice in
// a procedure, a name declared twice in one scope, an `Attribute` line below a procedure's first
// statement, `On Error GoTo L` without `L:` in its procedure, names over 255 characters, a
// statement in the declarations that declares nothing (or any statement between procedures), a
// statement or label between `Select Case` and its first `Case`, an unterminated string literal.
std::vector<CompileFault> CompileFaults(const std::string& text);

// The faults of `after` that `before` did not have, and another number of `#If` or `#End If` lines.
Differences CompareStillCompiles(const std::string& before, const std::string& after);

}  // namespace corpus
