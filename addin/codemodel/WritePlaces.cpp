#include "codemodel/WritePlaces.h"

#include <algorithm>
#include <vector>
#include <string>

#include "codemodel/VbLimits.h"
#include "vbide/VBComponent.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// The lines of a procedure that may take new statements above them: below the title block, up to
// its End line; none for a procedure written on one line or without an End.
bool BodyOf(const CodeReading& read, const ProcedureLines& p, long& first, long& last) {
  if (p.end == 0 || p.OneLine()) return false;
  first = read.BodyAfter(p) + 1;
  last = p.end;
  return first <= last;
}

// The word that begins at `at`, blanks before it passed over; `at` moves past it.
std::string_view WordAt(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const std::size_t from = at;
  at = vb::NameEnd(text, at);
  return text.substr(from, at - from);
}

bool IsSelectCase(std::string_view statement) {
  std::size_t at = 0;
  return vb::IEquals(WordAt(statement, at), "Select") && vb::IEquals(WordAt(statement, at), "Case");
}

bool OpensSelectCase(const CodeReading& read, const vbide::CodeModule& cm, long line) {
  const long start = read.StatementStart(line);
  const std::string text = StatementText(cm, start, StatementEnd(cm, start, cm.CountOfLines()));
  const CodeLine code = ReadCodeLine(text);
  if (code.statements.empty()) return false;
  const Span& lastStatement = code.statements.back();
  return IsSelectCase(std::string_view(text).substr(lastStatement.first, lastStatement.second - lastStatement.first));
}

// What the last statement at or above line l, down to line floor, is in the builds that reach it,
// comments, blank lines and directives passed over: 1 a Select Case (in some build), 0 another
// statement (in every build), -1 none above the floor (in some build). Inside an #If block's
// branch the lines above are those above the block's #If, since each build keeps one branch; below
// a block, each branch's last statement counts, and what stands above the #If where a branch has
// none or no #Else makes a build that takes no branch at all.
int SelectCaseAbove(const CodeReading& read, const vbide::CodeModule& cm, long l, long floor) {
  while (l >= floor) {
    if (read.IsCommentOrBlank(l)) {
      --l;
      continue;
    }
    const Directive d = read.DirectiveAt(l);
    if (d == Directive::None) return OpensSelectCase(read, cm, l) ? 1 : 0;
    const int block = read.PlaceOf(l).block;
    if (d == Directive::Const || block == 0) {
      --l;
      continue;
    }
    const DirectiveBlock& b = read.Blocks()[static_cast<std::size_t>(block - 1)];
    if (d == Directive::EndIf && b.endLine == l) {
      std::vector<long> starts{b.ifLine};
      starts.insert(starts.end(), b.branchLines.begin(), b.branchLines.end());
      bool everyBuild = false, fallsThrough = false;
      for (std::size_t k = 0; k < starts.size(); ++k) {
        const long to = k + 1 < starts.size() ? starts[k + 1] - 1 : l - 1;
        const int found = SelectCaseAbove(read, cm, to, starts[k] + 1);
        if (found == 1) return 1;
        fallsThrough = fallsThrough || found == -1;
        everyBuild = everyBuild || read.DirectiveAt(starts[k]) == Directive::Else;
      }
      if (everyBuild && !fallsThrough) return 0;
    }
    l = b.ifLine - 1;
  }
  return -1;
}

// Whether, in some build, the last statement above the place opens a Select Case block whose first
// Case is still to come.
bool FollowsSelectCase(const CodeReading& read, const vbide::CodeModule& cm, long place, long first) {
  return SelectCaseAbove(read, cm, place - 1, first) == 1;
}

bool IsPlaceIn(const CodeReading& read, const vbide::CodeModule& cm, long place, long first, long last) {
  return place >= first && place <= last && read.StatementStart(place) == place &&
         !FollowsSelectCase(read, cm, place, first);
}

}  // namespace

bool IsStatementPlace(const CodeReading& read, const vbide::CodeModule& cm, long place) {
  if (place < 1 || place > cm.CountOfLines()) return false;
  const ProcedureLines* p = read.ProcedureAt(place);
  long first = 0, last = 0;
  return p && BodyOf(read, *p, first, last) && IsPlaceIn(read, cm, place, first, last);
}

long StatementPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line) {
  if (line < 1 || line > cm.CountOfLines()) return 0;
  const ProcedureLines* p = read.ProcedureAt(line);
  long first = 0, last = 0;
  if (!p || line < p->title || line > p->end || !BodyOf(read, *p, first, last)) return 0;
  const long start = std::clamp(read.StatementStart(line), first, last);
  for (long distance = 0; start - distance >= first || start + distance <= last; ++distance) {
    if (IsPlaceIn(read, cm, start - distance, first, last)) return start - distance;
    if (IsPlaceIn(read, cm, start + distance, first, last)) return start + distance;
  }
  return 0;
}

long LinesPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line) {
  if (line > cm.CountOfLines()) return cm.CountOfLines() + 1;
  const long start = read.StatementStart(std::max(1L, line));
  // Above a title the lines stand between procedures, where anything may.
  const ProcedureLines* p = read.ProcedureAt(start);
  if (!p || start <= p->title || p->end == 0 || start > p->end || IsStatementPlace(read, cm, start)) return start;
  const long near = StatementPlaceNear(read, cm, start);
  return near != 0 ? near : start;
}

namespace {

bool IsScopeWord(std::string_view word) {
  return vb::IEquals(word, "Private") || vb::IEquals(word, "Public") || vb::IEquals(word, "Global") ||
         vb::IEquals(word, "Friend");
}

// The words that begin what only a module's declarations take (behind a scope word, anything does).
bool IsModuleWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "Declare", "Type",   "Enum",   "Option", "Implements", "Event",  "Attribute", "DefBool", "DefByte",
      "DefInt",  "DefLng", "DefCur", "DefSng", "DefDbl",     "DefDec", "DefDate",   "DefStr",  "DefObj", "DefVar"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) { return vb::IEquals(word, w); });
}

bool IsProcedureEnd(std::string_view word) {
  return vb::IEquals(word, "Sub") || vb::IEquals(word, "Function") || vb::IEquals(word, "Property");
}

// Lines only an object module takes in its declarations.
bool IsObjectWord(std::string_view word) {
  return vb::IEquals(word, "Event") || vb::IEquals(word, "Implements") || vb::IEquals(word, "WithEvents");
}

bool IsDeclarationKind(BlockKind kind) {
  return kind == BlockKind::Declarations || kind == BlockKind::ObjectDeclarations;
}

// What a kind of line is called in a refusal.
std::string_view KindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::Statements: return "statements";
    case BlockKind::Procedures: return "whole procedures";
    default: return "declarations";
  }
}

// Two kinds of line in one block: what one place takes for both.
BlockReading Together(BlockReading a, BlockKind b) {
  if (a.kind == BlockKind::Mixed) return a;
  if (a.kind == BlockKind::Any || a.kind == b) return {b, {}};
  if (b == BlockKind::Any) return a;
  if (a.kind == BlockKind::Locals && (b == BlockKind::Statements || IsDeclarationKind(b))) return {b, {}};
  if (b == BlockKind::Locals && (a.kind == BlockKind::Statements || IsDeclarationKind(a.kind))) return a;
  if (IsDeclarationKind(a.kind) && IsDeclarationKind(b)) return {BlockKind::ObjectDeclarations, {}};
  return {BlockKind::Mixed, "mix " + std::string(KindName(a.kind)) + " with " + std::string(KindName(b))};
}

BlockReading Incomplete(std::string why) { return {BlockKind::Mixed, std::move(why)}; }

// The Type and Enum blocks of the declarations (the opening line, the End line), and the line
// below the module's settings, its last Option or Def<type> line (1 when there is none): VB takes
// no declaration above them.
struct DeclarationLines {
  long afterOptions = 1;
  std::vector<std::pair<long, long>> blocks;
};

DeclarationLines ReadDeclarations(const CodeReading& read, const vbide::CodeModule& cm) {
  DeclarationLines out;
  const long declarations = read.DeclarationLines();
  long open = 0;
  for (long l = 1; l <= declarations;) {
    const long last = StatementEnd(cm, l, cm.CountOfLines());
    if (read.DirectiveAt(l) == Directive::None && !read.IsCommentOrBlank(l)) {
      const std::string text = StatementText(cm, l, last);
      std::size_t at = 0;
      std::string_view word = WordAt(text, at);
      if (open != 0) {
        if (vb::IEquals(word, "End")) {
          out.blocks.emplace_back(open, l);
          open = 0;
        }
      } else if (vb::IEquals(word, "Option") || (word.size() > 3 && vb::IEquals(word.substr(0, 3), "Def") &&
                                                   IsModuleWord(word))) {
        out.afterOptions = last + 1;
      } else {
        while (IsScopeWord(word)) word = WordAt(text, at);
        if (vb::IEquals(word, "Type") || vb::IEquals(word, "Enum")) open = l;
      }
    }
    l = last + 1;
  }
  return out;
}

long DeclarationsEndPlace(const vbide::CodeModule& cm);

long DeclarationPlace(const CodeReading& read, const vbide::CodeModule& cm, long line) {
  const long declarations = read.DeclarationLines();
  // Below the last declaration, which lies below every Option line and outside every block.
  if (line > declarations) return DeclarationsEndPlace(cm);
  const DeclarationLines d = ReadDeclarations(read, cm);
  long place = std::max(read.StatementStart(std::max(1L, line)), d.afterOptions);
  // Inside a Type or Enum block: above it; on its End line, below it.
  for (const auto& [open, end] : d.blocks) {
    if (place > open && place < end) place = open;
    if (place == end) place = end + 1;
  }
  return place;
}

// Below the declarations and every #If block they end in: a procedure inside a branch would be in
// one build only, and one above the block would stand before declarations, which VB refuses.
long BelowDeclarations(const CodeReading& read, const vbide::CodeModule& cm) {
  const long declarations = read.DeclarationLines();
  if (declarations < 1 || read.PlaceAfter(declarations).block == 0) return declarations + 1;
  const CodeReading whole(cm);
  long place = declarations + 1;
  for (Place around = whole.PlaceAfter(declarations); around.block != 0;) {
    const DirectiveBlock& b = whole.Blocks()[static_cast<std::size_t>(around.block - 1)];
    if (b.endLine == 0) return 0;
    place = b.endLine + 1;
    around = b.outer;
  }
  return place;
}

long ProcedurePlace(const CodeReading& read, const vbide::CodeModule& cm, long line) {
  const long count = cm.CountOfLines();
  if (line > count) return count + 1;
  line = std::max(1L, line);
  const ProcedureLines* p = read.ProcedureAt(line);
  if (!p) return line <= read.DeclarationLines() ? BelowDeclarations(read, cm) : read.StatementStart(line);
  if (line < p->title || (p->end != 0 && line > p->end)) return read.StatementStart(line);
  return p->end == 0 ? 0 : p->end + 1;
}

}  // namespace

BlockReading ReadBlock(std::string_view lines) {
  std::vector<std::string> physical = vb::Split(vb::Replace(std::string(lines), vb::vbCrLf, vb::vbLf), vb::vbLf);
  BlockReading block;
  bool inProcedure = false, inBlock = false;  // a whole procedure, a Type or Enum block of the lines
  int depth = 0;                              // #If blocks open
  for (std::size_t i = 0; i < physical.size(); ++i) {
    std::string statement = physical[i];
    while (IsContinued(physical[i]) && i + 1 < physical.size()) statement += "\n" + physical[++i];
    if (const Directive d = DirectiveOf(statement); d != Directive::None) {
      if (d == Directive::If) ++depth;
      if ((d == Directive::Else || d == Directive::ElseIf || d == Directive::EndIf) && depth == 0)
        return Incomplete("hold an #Else, #ElseIf or #End If without its #If");
      if (d == Directive::EndIf) --depth;
      continue;
    }
    const CodeLine code = ReadCodeLine(statement);
    if (!code.label.empty() && !inProcedure) block = Together(block, BlockKind::Statements);
    for (const Span& span : code.statements) {
      const std::string_view text = std::string_view(statement).substr(span.first, span.second - span.first);
      Title title;
      if (inProcedure) {
        if (EndsProcedure(text)) inProcedure = false;
        continue;
      }
      std::size_t at = 0;
      std::string_view word = WordAt(text, at);
      if (inBlock) {  // a member, whatever word it spells
        if (vb::IEquals(word, "End")) inBlock = false;
        continue;
      }
      if (ReadTitle(text, title)) {
        block = Together(block, BlockKind::Procedures);
        if (EndsProcedure(statement)) break;  // a procedure written on one line
        inProcedure = true;
        continue;
      }
      if (vb::IEquals(word, "End")) {
        std::size_t next = at;
        const std::string_view what = WordAt(text, next);
        // An End without its procedure, Type or Enum goes nowhere.
        if (IsProcedureEnd(what) || vb::IEquals(what, "Type") || vb::IEquals(what, "Enum"))
          return Incomplete("hold an End " + std::string(what) + " without what it ends");
      }
      if (vb::IEquals(word, "Dim") || vb::IEquals(word, "Const")) {
        std::size_t next = at;
        block = Together(block, vb::IEquals(WordAt(text, next), "WithEvents") ? BlockKind::ObjectDeclarations
                                                                              : BlockKind::Locals);
      } else if (IsScopeWord(word) || IsModuleWord(word)) {
        while (IsScopeWord(word)) word = WordAt(text, at);
        block = Together(block, IsObjectWord(word) ? BlockKind::ObjectDeclarations : BlockKind::Declarations);
        if (vb::IEquals(word, "Type") || vb::IEquals(word, "Enum")) inBlock = true;
      } else {
        block = Together(block, BlockKind::Statements);
      }
    }
  }
  if (inProcedure) return Incomplete("hold a procedure without its End");
  if (inBlock) return Incomplete("hold a Type or Enum without its End");
  if (depth != 0) return Incomplete("hold an #If without its #End If");
  return block;
}

namespace {

// Whether the module takes Event, Implements and WithEvents lines: every kind but a standard module.
bool TakesObjectLines(const vbide::CodeModule& cm) {
  return !cm.Parent() || cm.Parent()->Type() != vbide::vbext_ct_StdModule;
}

// DeclarationsEnd, 0 where there is none.
long DeclarationsEndPlace(const vbide::CodeModule& cm) {
  const long declarations = cm.CountOfDeclarationLines();
  if (declarations < 1) return 1;
  const CodeReading read = CodeReading::Around(cm, 1);
  long place = declarations + 1;
  for (Place around = read.PlaceAfter(declarations); around.block != 0;) {
    const DirectiveBlock& b = read.Blocks()[static_cast<std::size_t>(around.block - 1)];
    place = b.ifLine;
    around = b.outer;
  }
  return place > declarations || place >= ReadDeclarations(read, cm).afterOptions ? place : 0;
}

void Refuse(std::string_view command, std::string_view why) {
  vb::MsgBox(std::string(command) + " changed nothing: " + std::string(why), vb::vbExclamation);
}

}  // namespace

BlockKind KindOfBlock(std::string_view lines) { return ReadBlock(lines).kind; }

long DeclarationsEnd(const vbide::CodeModule& cm) {
  const long place = DeclarationsEndPlace(cm);
  if (place == 0)
    vb::Raise(vb::vbErrInvalidProcedureCall, "DeclarationsEnd",
              "There is no place for a module-level line in " + cm.Name() +
                  ": its declarations end inside an #If block that opens above its Option lines.");
  return place;
}

long PlaceFor(BlockKind kind, const CodeReading& read, const vbide::CodeModule& cm, long line) {
  const long count = cm.CountOfLines();
  switch (kind) {
    case BlockKind::Any: return LinesPlaceNear(read, cm, line);
    case BlockKind::Statements: return StatementPlaceNear(read, cm, std::min(std::max(1L, line), count));
    case BlockKind::Locals: {
      const long body = StatementPlaceNear(read, cm, std::min(std::max(1L, line), count));
      return body != 0 ? body : DeclarationPlace(read, cm, line);
    }
    case BlockKind::ObjectDeclarations:
      if (!TakesObjectLines(cm)) return 0;
      [[fallthrough]];
    case BlockKind::Declarations: return DeclarationPlace(read, cm, line);
    case BlockKind::Procedures: return ProcedurePlace(read, cm, line);
    case BlockKind::Mixed: return 0;
  }
  return 0;
}

HandlerPlace HandlerPlaceOf(const vbide::CodeModule& cm, long title) {
  const long count = cm.CountOfLines();
  if (title < 1 || title > count) return {};
  const long after = BodyAfterTitle(cm, StatementEnd(cm, title, count));
  std::string statement;
  for (long l = title; l <= count;) {
    const long last = StatementEnd(cm, l, count);
    if (l > after && DirectiveOf(cm.Line(l)) != Directive::None) {
      l = last + 1;
      continue;
    }
    statement = StatementText(cm, l, last);
    const CodeLine code = ReadCodeLine(statement);
    Title another;
    if (l > after && !code.statements.empty() && ReadTitle(statement, another)) return {};  // no End
    if (EndsProcedure(statement)) {
      // A one-line procedure has no body; the closing lines go above the End line, so a statement
      // in front of the End there would come after them, outside the procedure's normal way out.
      const Span first = code.statements.empty() ? Span{} : code.statements[0];
      if (l <= after || !EndsProcedure(std::string_view(statement).substr(first.first, first.second - first.first)))
        return {0, l};
      return {after, l};
    }
    l = last + 1;
  }
  return {};
}

long PastePlace(const vbide::CodeModule& cm, long line, std::string_view lines, std::string_view command) {
  if (const std::string breach = VbLimitBreach(lines); !breach.empty()) {
    ShowVbLimitRefusal(command, breach);
    return 0;
  }
  const BlockReading block = ReadBlock(lines);
  if (block.kind == BlockKind::Mixed) {
    Refuse(command, "the lines " + block.why +
                        (block.why.starts_with("mix ") ? ", and no one place in a module takes both. Paste each kind on its own."
                                                       : ", which VB takes nowhere."));
    return 0;
  }
  if (block.kind == BlockKind::ObjectDeclarations && !TakesObjectLines(cm)) {
    Refuse(command, "a standard module takes no Event, Implements or WithEvents line. Paste them into a class, form "
                    "or user control.");
    return 0;
  }
  const long at = PlaceFor(block.kind, CodeReading::Around(cm, line), cm, line);
  if (at != 0) return at;
  if (IsDeclarationKind(block.kind))
    Refuse(command, "the module's declarations end inside an #If block that opens above its Option lines, so no "
                    "place takes a declaration in every build.");
  else
    ShowNoPlaceRefusal(command);
  return 0;
}

bool ContinuedInCode(std::string_view line) { return IsContinued(line) && CommentStart(line) == line.size(); }

void ShowNoPlaceRefusal(std::string_view command) {
  vb::MsgBox(std::string(command) +
                 " changed nothing: there is no place for a statement at the cursor. Put the cursor inside the body "
                 "of a procedure.",
             vb::vbExclamation);
}

}  // namespace qv
