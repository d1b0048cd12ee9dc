// How VB reads a line of code: where its literals, its comment, its label or line number and its
// statements are, which conditional-compilation directive it is, and how directive blocks nest.
// The procedure map of CodeModule reads code through this, and so does the add-in's reader
// (addin/codemodel/CodeReader.h): one reading of the language for every tool.
//
// The rules, as the VB compiler applies them:
//  - A string literal runs from " to the next lone " ("" inside it is one quote); a date literal
//    (#1/2/2003#, #12:30:00 PM#) from # to #. Nothing inside a literal is a separator or comment.
//  - A comment begins at an apostrophe outside a literal, or with Rem as a statement's first word;
//    it runs to the line's end (and on over lines continued with " _").
//  - ":" outside literals and comments separates statements; ":=" names an argument.
//  - A line may begin with a line number (digits) or a label (a name followed by ":"); statement
//    words that may stand alone before a separator (Else, End, Loop ...) are no labels.
//  - A directive (#If, #ElseIf, #Else, #End If, #Const) stands alone on its line, behind blanks
//    only; "#EndIf" reads as "#End If".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbide/SourceText.h"
#include "vbrt/text/Column.h"

namespace vbide::code {

using Span = std::pair<std::size_t, std::size_t>;  // [begin, end) in the line, byte offsets

// A line as the readers that cut it take it: byte offsets, each where a character starts.
struct CodeLine {
  std::string_view label;     // the line number or label as written ("120", "Retry"); empty when none
  bool lineNumber = false;    // the label is a line number
  std::size_t codeStart = 0;  // after the label, its ":" and the blanks (or after the indentation)
  std::size_t comment = 0;    // where the comment begins; the line's length when there is none
  std::vector<Span> statements;  // each statement between separators, blanks trimmed, none empty
  std::vector<Span> literals;    // string and date literals, their quotes or #s included
};

// Reads one logical line (a statement continued with " _" is joined first, or read line by line
// knowing that a line after a continued comment is comment).
CodeLine ReadCodeLine(std::string_view line);

// The same line as a selection in the code pane is measured against it: its literals and its
// comment in columns (characters from 1).
struct CodeColumns {
  std::vector<vb::ColumnSpan> literals;  // their quotes or #s included
  vb::Column comment;                    // where the comment begins; past the line's end when none
};
CodeColumns ReadCodeColumns(std::string_view line);

// A physical line ending in " _" goes on on the next line (a comment too, as VB reads it).
inline bool IsContinued(std::string_view line) { return detail::IsContinued(line); }

// The physical lines InsertLines makes of a text, in a module whose lines end in CR LF or LF: it is
// parted at CR LF, at LF and at a CR outside a string literal.
std::vector<std::string_view> InsertedLines(std::string_view text);

// Where the line's comment begins (its length when there is none): ReadCodeLine(line).comment.
std::size_t CommentStart(std::string_view line);

enum class Directive { None, If, ElseIf, Else, EndIf, Const };
Directive ReadDirective(std::string_view line);
// Most lines begin with a character that is neither "#" nor a blank: those are told at once.
inline Directive DirectiveOf(std::string_view line) {
  if (line.empty() || (line[0] != '#' && line[0] != ' ' && line[0] != '\t')) return Directive::None;
  return ReadDirective(line);
}

// "End Sub", "End Function" or "End Property" is one of the statements of the line (a one-line
// procedure ends on its own title line: "Public Sub Reset(): End Sub").
bool EndsProcedure(std::string_view line);

// The #If blocks open at a point of a walk from the top of a module. Each block has an id (in the
// order the blocks open, from 1) and each of its branches a number (#If 0, each #ElseIf or #Else
// one more). Apply takes the module's lines in order; a stray #Else or #End If changes nothing.
class DirectiveBlocks {
 public:
  struct Place {
    int block = 0;  // the innermost open block; 0: outside every block
    int branch = 0;
    bool operator==(const Place&) const = default;
  };
  // Returns the line's directive. An #If line is read as inside its new block (branch 0), an
  // #End If line as inside the block it closes.
  Directive Apply(std::string_view line) {
    // Most lines begin with neither "#" nor a blank and follow no #End If: told at once.
    if (!closing_ && !line.empty() && line[0] != '#' && line[0] != ' ' && line[0] != '\t') return Directive::None;
    return ApplyRead(line);
  }
  Place Where() const { return open_.empty() ? Place{} : open_.back(); }
  std::size_t Depth() const { return open_.size(); }
  // Whether `earlier` is another branch of a block still open here (two branches of one block
  // never both compile: what they hold are alternatives).
  bool IsAlternativeTo(const Place& earlier) const;
  void Reset();

 private:
  Directive ApplyRead(std::string_view line);

  std::vector<Place> open_;
  int next_ = 0;
  bool closing_ = false;  // the last line was an #End If: its block is popped on the next line
};

// A procedure title read from a statement: Sub, Function, Property Get/Let/Set, with its scope.
struct Title {
  std::string name;
  int kind = 0;  // vbext_ProcKind: 0 Sub or Function, 1 Let, 2 Set, 3 Get
  int type = 0;  // 0 Sub, 1 Function, 2 Property Get, 3 Property Let, 4 Property Set
  int scope = 2;  // 1 private, 2 public, 3 friend
  bool isStatic = false;
};
bool ReadTitle(std::string_view statement, Title& title);

// The procedures of a module's code lines as the IDE maps them (CodeModule.h lists the rules):
// each range from the line after the previous one's end (or after the declarations) to its End
// statement's last line, the last one to the module's end. Lines are 1-based here; lineAt takes
// a 0-based index.
struct ProcRange {
  std::string name;
  int kind = 0;
  int type = 0;
  int scope = 2;
  bool isStatic = false;
  long start = 0, body = 0, end = 0;  // the range's first line, the (first) title's, the range's last
  bool closed = false;                // by an End statement (not by the next title or the module's end)
};
struct ProcedureMap {
  long declLines = 0;
  std::vector<ProcRange> procs;  // in line order; a procedure defined twice has two
  bool directives = false;       // a directive line (#If, #Else, #Const ...) stands in the lines
};
// A reader that wants more of each statement than the map keeps takes it from the map's own walk
// instead of reading the lines again: `each` is told every statement, lines first to last
// (0-based), its first line with the indentation taken off, its directive and the #If blocks as
// the walk reads them after its first line.
using EachStatement =
    std::function<void(std::size_t first, std::size_t last, std::string_view firstLine, Directive directive,
                       const DirectiveBlocks& blocks)>;
ProcedureMap MapProcedures(std::size_t lineCount, const std::function<std::string_view(std::size_t)>& lineAt,
                           const EachStatement& each = nullptr);

}  // namespace vbide::code
