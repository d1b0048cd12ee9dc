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
  Label,      // starts with a label and its ":" ("Retry:") or with a line number ("10: x = 1",
              // "8", "  10 x = 1"), whatever follows; a line that merely ends in ":" ("x = 1:",
              // "y = 2 ' note:") is code
  Case,       // a Case line of a Select Case block
  Title,      // a procedure's title: Sub, Function or Property, with any scope or Static
  Code,       // anything else (a Dim, an On Error and the like: the numberers have rules for them)
};

// The kind of a line read on its own, not as the continuation of the line above (the callers
// know which lines continue a statement and pass those over).
LineKind LineKindOf(std::string_view line);

// Where VB takes a line number or a label in a procedure's body, the one rule the numberers share:
// on a line of code only (never a directive, a comment, a Case line, a title or a line that has a
// label already), and never between a Select Case and its first Case, where VB takes nothing but
// comments: the End Select of a Select Case with no Case is such a line. Outside a body (the
// declarations, their Type and Enum blocks among them) and on a line that goes on with the
// statement above, the numberers write nothing at all.
class NumberPlaces {
 public:
  // Reads the next line that begins a statement, from the body's top down (a number in front of
  // it is read past); `kind` is LineKindOf(line). True when VB takes a number in front of it.
  bool Takes(std::string_view line, LineKind kind);

 private:
  bool awaitingCase_ = false;  // a Select Case was read and none of its Cases yet
};

}  // namespace qv
