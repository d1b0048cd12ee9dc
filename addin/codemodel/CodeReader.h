// CodeReader: the add-in's one reading of VB code, as the compiler reads it. Every tool that walks
// a module's lines takes its statements, comments, literals, labels, directive blocks and
// procedures from here instead of testing the text its own way.
//
// Line level (vbide/Statements.h, the same reading the IDE's procedure map uses):
//   ReadCodeLine(line)   label or line number, where the code starts, where the comment starts,
//                        each ":"-separated statement, each string or date literal (byte offsets)
//   ReadCodeColumns(line) the literals and the comment in columns, as a selection counts
//   CommentStart(line)   where the comment begins (the line's length when none)
//   DirectiveOf(line)    #If / #ElseIf / #Else / #End If / #Const, or None
//   EndsProcedure(line)  one of its statements is End Sub / Function / Property
//   ReadTitle(stmt, t)   a procedure title: name, kind, scope
//
// Module level (CodeReading, a snapshot of one module: read again after changing it):
//   - Procedures(): every procedure range in line order, as the IDE's map has it, but by lines:
//     a procedure defined twice (a copy in each branch of an #If block) is two entries of one
//     name, where the IDE's name lookups (ProcStartLine, ProcCountLines) only ever give the first.
//     A tool that walks procedures walks these, never ProcStartLine(name) + ProcCountLines(name).
//   - One-line procedures ("Public Sub Reset(): End Sub") have title == end.
//   - A title written again in another branch of the #If block holding the first (#If VBA7 /
//     Sub Hook(LongPtr) / #Else / Sub Hook(Long) / #End If / body / End Sub) is one procedure:
//     its further titles are in otherTitles, and the indenter opens one level for all of them.
//   - Blocks(): every #If block with its branch lines; PlaceOf(line) the innermost block and
//     branch holding a line (block 0: outside all). Two lines in different branches of one
//     block never both compile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vbide/CodeModule.h"
#include "vbide/Statements.h"

namespace qv {

using vbide::code::CodeColumns;
using vbide::code::CodeLine;
using vbide::code::CommentStart;
using vbide::code::Directive;
using vbide::code::DirectiveOf;
using vbide::code::EndsProcedure;
using vbide::code::IsContinued;
using vbide::code::ReadCodeColumns;
using vbide::code::ReadCodeLine;
using vbide::code::ReadTitle;
using vbide::code::Span;
using vbide::code::Title;
using Place = vbide::code::DirectiveBlocks::Place;

// ---- line number fields ----------------------------------------------------------------------
// The numbering commands write a number left-aligned in a field of `width` characters (the tab
// width, or four), wider when the number needs it, so that at least one blank always parts it
// from the code; taking it off removes exactly what was written.
std::string NumberField(long number, long width);
// A line that carries a number field: digits and a blank at its very start, code behind them.
// Digits followed by anything else (a "10:" label, the code of a continued statement), or by
// nothing but blanks or a comment (a line number standing alone as a label), are no field.
bool HasNumberField(std::string_view line);
std::string WithoutNumberField(std::string_view line, long width);

// The statement on lines first to last (each but the last ending in " _") in one text, the
// continuation marks taken out.
std::string StatementText(const vbide::CodeModule& cm, long first, long last);

// The last line of the statement that begins on the line: the lines continued with " _" below it,
// up to the line `limit` at most.
long StatementEnd(const vbide::CodeModule& cm, long line, long limit);

struct ProcedureLines {
  std::string name;
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  long start = 0;      // the range's first line (the comments above the title included)
  long title = 0;      // the (first) title's first line
  long titleLast = 0;  // the title statement's last line (a title continued with " _")
  long end = 0;        // the End statement's line; 0 when the procedure has none
  long last = 0;       // the range's last line (the last procedure's runs to the module's end)
  std::vector<long> otherTitles;  // its titles in other branches of an #If block
  bool OneLine() const { return end != 0 && end == titleLast; }
};

struct DirectiveBlock {
  Place outer;  // the place around the block
  long ifLine = 0;
  long endLine = 0;               // 0 when the module ends before its #End If
  std::vector<long> branchLines;  // each #ElseIf and #Else
};

class CodeReading {
 public:
  explicit CodeReading(const vbide::CodeModule& cm);
  // The reading of the lines around one line only, which a tool that writes at a caret needs: the
  // declarations section for a line in it, else the procedure range that holds the line (the
  // IDE's, by lines). Its line numbers are the module's; asking about a line outside them raises
  // error 9. So a tool that writes at one place after another reads what each place needs, not
  // the whole module every time.
  static CodeReading Around(const vbide::CodeModule& cm, long line);
  // The procedures and #If blocks alone, for a tool that walks the lines itself: a module without
  // a directive is read without the facts of each line (asking for them raises error 9); one with
  // directives is read whole.
  static CodeReading Outline(const vbide::CodeModule& cm);

  long DeclarationLines() const { return declLines_; }
  const std::vector<ProcedureLines>& Procedures() const { return procs_; }
  // The procedure whose range holds the line; nullptr in the declarations.
  const ProcedureLines* ProcedureAt(long line) const;
  // Every range of the procedure (each copy of one defined twice), in line order, joined where
  // they meet; an #If block that holds nothing but the procedure (blank lines and comments aside)
  // takes its #End If along, away from the procedure below, and
  // the directives of a block that holds other code too are left out, so that the lines copied
  // or deleted together leave no directive open or stray.
  std::vector<std::pair<long, long>> LinesOf(std::string_view name, vbide::vbext_ProcKind kind) const;
  // The line a procedure's body begins after: its title's last line, or, for a title written again
  // in another branch of an #If block, the #End If that closes the block, below which the body of
  // every build begins (and each title keeps its attribute lines right under it).
  long BodyAfter(const ProcedureLines& p) const;
  const std::vector<DirectiveBlock>& Blocks() const { return blocks_; }
  // An #If line lies in its new block, an #End If line in the block it closes; PlaceAfter gives
  // the place that holds on right after a line (after an #End If: the place around its block).
  Place PlaceOf(long line) const { return lines_[Index(line)].place; }
  Place PlaceAfter(long line) const { return lines_[Index(line)].after; }
  Directive DirectiveAt(long line) const { return lines_[Index(line)].directive; }
  // The first line of the statement a line belongs to (a line after one ending in " _" goes on
  // with it), and whether the line is part of a comment (a comment continued with " _" included)
  // or blank.
  long StatementStart(long line) const { return lines_[Index(line)].statementStart; }
  bool IsCommentOrBlank(long line) const { return lines_[Index(line)].commentOrBlank; }

 private:
  struct LineFacts {
    long statementStart = 0;
    Directive directive = Directive::None;
    Place place;
    Place after;
    bool commentOrBlank = false;
  };
  // The lines LinesOf gives: the ranges of one procedure that meet, each with the blocks it wraps.
  struct Run {
    long first = 0;
    long last = 0;
    std::size_t proc = 0;  // its first range in procs_
  };
  CodeReading() = default;
  CodeReading(const vbide::CodeModule& cm, long first, long last);
  // The procedures of the map, each with its End and its further titles: `noCode(line)` tells a
  // statement's first line that is a directive, a comment or blank.
  void TakeProcedures(const vbide::CodeModule& cm, vbide::code::ProcedureMap& map, long shift,
                      const std::function<bool(long)>& noCode);
  std::size_t Index(long line) const;
  void ReadRuns();

  long first_ = 1;  // the first line read

  long declLines_ = 0;
  std::vector<ProcedureLines> procs_;
  std::vector<Run> runs_;
  std::vector<DirectiveBlock> blocks_;
  std::vector<LineFacts> lines_;
};

// Where each line's comment begins (the line's length when it has none), asked of a module's lines
// from the top down as a scan meets them: a line after one whose comment goes on with " _" is
// comment from its start. Each line is read at most twice however the questions fall, so a scan
// that asks about every line stays linear even inside a long continued comment.
class CommentStarts {
 public:
  explicit CommentStarts(const vbide::CodeModule& cm) : cm_(cm) {}
  std::size_t At(long line);

 private:
  const vbide::CodeModule& cm_;
  long known_ = 0;               // the last line read
  bool commentGoesOn_ = false;   // the line after it begins inside a comment
};

// The line numbers (by value: 010 and 10 are one label) that lines first to last define, a
// continued statement's later lines left out. VB refuses a number defined twice in a procedure.
std::unordered_set<long> LineNumbersIn(const vbide::CodeModule& cm, long first, long last);

// The line numbers that statements of lines first to last jump to: GoTo, GoSub and Resume 10,
// each number of an On ... GoTo list, and a number standing alone after Then or Else ("If x Then
// 10"). Words inside literals and comments jump nowhere.
std::unordered_set<long> JumpTargetsIn(const vbide::CodeModule& cm, long first, long last);

// The line with its string and date literals blanked, every position kept: what is looked for in
// it is looked for in the code, never in a literal's text.
std::string WithoutLiterals(std::string_view line);

// Which lines carry a number field that taking off leaves the code whole: every number field but
// one a statement of its procedure jumps to, which is the user's label (numbering never writes a
// number its procedure already uses), and without which VB refuses the jump.
class RemovableNumbers {
 public:
  explicit RemovableNumbers(const vbide::CodeModule& cm) : cm_(cm), read_(cm) {}
  bool At(long line, std::string_view text);

 private:
  const vbide::CodeModule& cm_;
  CodeReading read_;
  std::unordered_map<const ProcedureLines*, std::unordered_set<long>> targets_;
};

// BodyAfter for the procedure whose title ends on the line, without reading the whole module
// unless a directive follows the title.
long BodyAfterTitle(const vbide::CodeModule& cm, long titleLast);

}  // namespace qv
