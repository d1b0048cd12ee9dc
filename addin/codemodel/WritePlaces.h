// Where a tool may write lines of code into a procedure: the one rule every writer asks, built on
// the code model's reading of the module (CodeReader.h).
//
// A place is a line number: the new lines go in above that line (InsertLines(place, ...)). A
// statement may start, inside a procedure's body, where
//   - the line above is a whole statement: never inside a continued statement, nor inside a
//     comment continued with " _";
//   - the title block lies above it: the title's continuation lines, a comment continued behind
//     the title and, for a title written in both branches of an #If block, that block's #End If;
//   - it is not between a Select Case and its first Case, where VB takes only comments;
//   - it is not past the procedure's End (above the End line is the body's last place).
#pragma once

#include <string_view>

#include "codemodel/CodeReader.h"

namespace qv {

bool IsStatementPlace(const CodeReading& read, const vbide::CodeModule& cm, long place);

// The place nearest to the line in the procedure whose title, body or End line holds it: the start
// of the statement the line is part of when a statement may start there, else the nearest place
// above or below it (above when both are as near); 0 when the line lies in no procedure's body (the
// declarations, the comments above a title, the lines after an End, a procedure written on one
// line), so that the caller writes nothing.
long StatementPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line);

// Where whole lines of any kind (statements, declarations, a procedure) go for a caret on the
// line: above the statement the line is part of, so that no continued statement or comment is cut;
// inside a procedure's title block or body, where only statements may stand, at the place for
// statements nearest to the line. Past the module's last line: after it.
long LinesPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line);

// Whether a block of lines (CR LF or LF parted) holds a statement VB runs, which only a procedure's
// body takes: a line outside a whole procedure of the block that is no declaration (Dim, Const,
// Declare, Type and Enum blocks, Option, Def..., Implements, Event, Attribute), directive, comment
// or blank line.
bool HoldsStatementsToRun(std::string_view lines);

// Where a block of whole lines goes for a caret on the line: where LinesPlaceNear puts any lines,
// or, when the block holds statements VB runs, where a statement may start near the line (0 when
// the line lies in no procedure's body, so that the caller writes nothing).
long BlockPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line, std::string_view lines);

// Where an error handler's lines go in the procedure whose title begins on the line: the On Error
// line right below `after` (the title block's last line), the closing lines right above `end` (the
// End statement's line, 0 when the procedure has none). No room (after == 0) where no handler
// fits: a procedure written on one line, one without an End, one whose End line has code in front
// of the End. Only the procedure's own lines are read (the whole module only for a title written
// in both branches of an #If block), so a tool may ask it for every procedure of a module it
// changes as it goes.
struct HandlerPlace {
  long after = 0;
  long end = 0;
  explicit operator bool() const { return after != 0; }
};
HandlerPlace HandlerPlaceOf(const vbide::CodeModule& cm, long title);

// A line continued in its code (its last character a " _" mark outside any comment): a statement
// that goes on. A comment continued with " _" goes on too, but holds no code to join.
bool ContinuedInCode(std::string_view line);

// "<command> changed nothing: there is no place for code at the cursor ...", with the
// exclamation icon.
void ShowNoPlaceRefusal(std::string_view command);

}  // namespace qv
