#include "codemodel/WritePlaces.h"

#include <algorithm>
#include <vector>
#include <string>

#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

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
  while (at < text.size() && vb::IsNameChar(text[at])) ++at;
  return text.substr(from, at - from);
}

bool IsSelectCase(std::string_view statement) {
  std::size_t at = 0;
  return vb::IEquals(WordAt(statement, at), "Select") && vb::IEquals(WordAt(statement, at), "Case");
}

// Whether the last statement above the place, comments and blank lines passed over, opens a
// Select Case block whose first Case is still to come.
bool FollowsSelectCase(const CodeReading& read, const vbide::CodeModule& cm, long place, long first) {
  long l = place - 1;
  while (l >= first && read.IsCommentOrBlank(l)) --l;
  if (l < first || read.DirectiveAt(l) != Directive::None) return false;
  const std::string text = StatementText(cm, read.StatementStart(l), l);
  const CodeLine code = ReadCodeLine(text);
  if (code.statements.empty()) return false;
  const Span& lastStatement = code.statements.back();
  return IsSelectCase(std::string_view(text).substr(lastStatement.first, lastStatement.second - lastStatement.first));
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

// The words a statement outside procedures begins with: declarations, their scopes, and the
// module's settings (Option, Def<type>, Attribute).
bool IsDeclarationWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "Dim",     "Private", "Public",  "Global",  "Friend", "Const",  "Declare", "Type",   "Enum",
      "Option",  "Implements", "Event", "Attribute", "DefBool", "DefByte", "DefInt", "DefLng", "DefCur",
      "DefSng",  "DefDbl",  "DefDec",  "DefDate", "DefStr", "DefObj", "DefVar"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) { return vb::IEquals(word, w); });
}

}  // namespace

bool HoldsStatementsToRun(std::string_view lines) {
  std::vector<std::string> physical = vb::Split(vb::Replace(std::string(lines), vb::vbCrLf, vb::vbLf), vb::vbLf);
  bool inProcedure = false, inBlock = false;  // a whole procedure, a Type or Enum block of the lines
  for (std::size_t i = 0; i < physical.size(); ++i) {
    std::string statement = physical[i];
    while (IsContinued(physical[i]) && i + 1 < physical.size()) statement += "\n" + physical[++i];
    if (DirectiveOf(statement) != Directive::None) continue;
    const CodeLine code = ReadCodeLine(statement);
    if (!code.label.empty() && !inProcedure) return true;
    for (const Span& span : code.statements) {
      const std::string_view text = std::string_view(statement).substr(span.first, span.second - span.first);
      Title title;
      if (inProcedure) {
        if (EndsProcedure(text)) inProcedure = false;
        continue;
      }
      if (ReadTitle(text, title)) {
        if (EndsProcedure(statement)) break;  // a procedure written on one line
        inProcedure = true;
        continue;
      }
      std::size_t at = 0;
      const std::string_view first = WordAt(text, at);
      if (inBlock) {
        if (vb::IEquals(first, "End")) inBlock = false;
        continue;
      }
      if (!IsDeclarationWord(first)) return true;
      std::string_view word = first;
      while (vb::IEquals(word, "Private") || vb::IEquals(word, "Public") || vb::IEquals(word, "Global") ||
             vb::IEquals(word, "Friend"))
        word = WordAt(text, at);
      if (vb::IEquals(word, "Type") || vb::IEquals(word, "Enum")) inBlock = true;
    }
  }
  return false;
}

long BlockPlaceNear(const CodeReading& read, const vbide::CodeModule& cm, long line, std::string_view lines) {
  if (!HoldsStatementsToRun(lines)) return LinesPlaceNear(read, cm, line);
  return StatementPlaceNear(read, cm, std::min(std::max(1L, line), cm.CountOfLines()));
}

HandlerPlace HandlerPlaceOf(const vbide::CodeModule& cm, long title) {
  const long count = cm.CountOfLines();
  if (title < 1 || title > count) return {};
  long titleLast = title;
  while (titleLast < count && IsContinued(cm.Line(titleLast))) ++titleLast;
  const long after = BodyAfterTitle(cm, titleLast);
  std::string statement;
  for (long l = title; l <= count;) {
    long last = l;
    while (last < count && IsContinued(cm.Line(last))) ++last;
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

bool ContinuedInCode(std::string_view line) { return IsContinued(line) && CommentStart(line) == line.size(); }

void ShowNoPlaceRefusal(std::string_view command) {
  vb::MsgBox(std::string(command) +
                 " changed nothing: there is no place for a statement at the cursor. Put the cursor inside the body "
                 "of a procedure.",
             vb::vbExclamation);
}

}  // namespace qv
