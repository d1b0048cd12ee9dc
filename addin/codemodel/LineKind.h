// What one physical line of code is to the tools that number and indent lines: the one reading
// both line numberers (a selection's and a module's) and the indenter go by, so that a line is
// told the same way wherever it is numbered, unnumbered or indented.
#pragma once

#include <string_view>

namespace qv {

enum class LineKind {
  Blank,
  Comment,    // the line is a comment: "' ..." (a line after a continued comment is the caller's to know)
  Directive,  // "#If", "#Else", "#End If", "#Const": must begin its line
  Label,      // starts with a label or a line number and its ":" ("Retry:", "10: x = 1"), whatever
              // follows; a line that merely ends in ":" ("x = 1:", "y = 2 ' note:") is code
  Case,       // a Case line of a Select Case block
  Title,      // a procedure's title: Sub, Function or Property, with any scope or Static
  Code,       // anything else (a Dim, an On Error and the like: the numberers have rules for them)
};

// The kind of a line read on its own, not as the continuation of the line above (the callers
// know which lines continue a statement and pass those over).
LineKind LineKindOf(std::string_view line);

}  // namespace qv
