// Where a tool may write lines of code: the one rule every writer asks, by the kind of the lines it
// writes (statements, declarations, whole procedures; BlockKind below), built on the code model's
// reading of the module (CodeReader.h).
//
// A place is a line number: the new lines go in above that line (InsertLines(place, ...)). A
// statement may start, inside a procedure's body, where
//   - the line above is a whole statement: never inside a continued statement, nor inside a
//     comment continued with " _";
//   - the title block lies above it: the title's continuation lines, a comment continued behind
//     the title and, for a title written in both branches of an #If block, that block's #End If;
//   - it is not between a Select Case and its first Case, where VB takes only comments, in any
//     build: directives between them are passed over, and a place in an #If branch looks above
//     the block's #If;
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

// The kinds of line a tool writes, each taken by VB in places of its own:
enum class BlockKind {
  Any,           // comments, blank lines and paired directives only: wherever LinesPlaceNear puts lines
  Statements,    // statements VB runs, labels, Static: where a statement may start in a body
  Locals,        // Dim and Const: a body's statement place, else the module's declarations
  Declarations,  // what only a module takes (Private, Public and Global variables and constants,
                 // Declare, Type, Enum, Option, Def..., Attribute): the module's declarations, below
                 // its Option and Def<type> lines, never inside a Type or Enum
  ObjectDeclarations,  // what only an object module (class, form, user control ...) takes: Event,
                       // Implements, a WithEvents variable; its declarations, as Declarations
  Procedures,    // whole procedures: between procedures, never inside one, a Type or above Option
  Mixed,         // kinds no one place takes together (statements with declarations or procedures,
                 // declarations with procedures), a procedure without its End, directives unpaired
};

// The kind of a block of lines (CR LF or LF parted). Comments, blank lines and directives take
// the kind of what they stand with; Dim and Const join statements or declarations.
BlockKind KindOfBlock(std::string_view lines);

// A block's kind and, for a Mixed block, why, as the refusal tells it: "mix declarations with
// statements", "hold a procedure without its End" ...; empty for a block of any other kind.
struct BlockReading {
  BlockKind kind = BlockKind::Any;
  std::string why;
};
BlockReading ReadBlock(std::string_view lines);

// Where lines of the kind go for a caret on the line; 0 where no place near it takes them (a
// statement outside every body, a mixed block, an Event, Implements or WithEvents line in a
// standard module), so that the caller writes nothing and says so. Declarations for a caret below
// the declarations go at the declarations' end (DeclarationsEnd); inside a Type or Enum block,
// above it (on its End line, below it); above the Option and Def<type> lines, below them. A procedure for a caret in a
// procedure goes below its End; in the declarations, at their end.
long PlaceFor(BlockKind kind, const CodeReading& read, const vbide::CodeModule& cm, long line);

// Where a block of whole lines goes for a caret on the line: PlaceFor its kind. `read` may be the
// reading Around the line.
inline long BlockPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line, std::string_view lines) {
  return PlaceFor(KindOfBlock(lines), read, cm, line);
}

// Where a module-level declaration goes that belongs to no caret (a tool's own constant or
// variable): right below the module's last declaration, which lies below every Option line and
// outside every Type and Enum block; PlaceFor(BlockKind::Declarations) past the module's end.
// Declarations that end inside an #If block whose branches hold procedures too (#If Win64 /
// Declare ... / Sub A ... / #Else / Declare ... / Sub A ... / #End If) end in one build only, and
// below them VB takes no declaration in the other: there the place is above that #If (the
// outermost such), where every build has the line before its first procedure. With that #If above
// the module's Option lines there is no such place: error 5, telling why, and nothing written.
long DeclarationsEnd(const vbide::CodeModule& cm);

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

// Where a paste of whole lines goes for a caret on the line (BlockPlaceNear, reading only the
// lines around it), or 0 once the user is told why it goes nowhere: a line longer than VB loads
// (ShowVbLimitRefusal), a block no one place takes (what it mixes), Event, Implements or
// WithEvents lines in a standard module, no place of the block's kind near the caret.
long PastePlace(const vbide::CodeModule& cm, long line, std::string_view lines, std::string_view command);

}  // namespace qv
