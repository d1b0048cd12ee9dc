// Move Declarations: the Dim statements of the procedure at the cursor gathered into a block of
// Dim lines of limited length right after its title.
#include <algorithm>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

// The declared variables of Dim statements, split at the commas between them; a comma inside
// an array's bounds or a quoted text stays with its variable, and empty pieces are dropped.
std::vector<std::string> DeclarationPieces(const std::vector<std::string>& statements) {
  std::vector<std::string> pieces;
  for (const std::string& statement : statements) {
    std::string current;
    int depth = 0;
    bool quoted = false;
    auto flush = [&] {
      std::string piece = vb::Trim(current);
      if (vb::Left(piece, 4) == "Dim ") piece = vb::Trim(piece.substr(4));
      if (!piece.empty()) pieces.push_back(piece);
      current.clear();
    };
    for (char c : statement) {
      if (c == '"') quoted = !quoted;
      if (!quoted && c == '(') ++depth;
      if (!quoted && c == ')') --depth;
      if (!quoted && depth == 0 && c == ',') {
        flush();
        continue;
      }
      current += c;
    }
    flush();
  }
  return pieces;
}

// A Dim line that can take the gathered declarations at its end: one left in place because
// another statement follows it (on its line or after its continuation) is none.
bool IsBlockDim(std::string_view line) {
  return IsDimStatement(line) && !HoldsFurtherStatement(line) && !IsContinued(line);
}

// Whether the statement names one of the constants: a Dim whose bounds or fixed length use a
// constant of its procedure must stay below that constant, which VB reads first.
bool NamesAny(std::string_view statement, const std::vector<std::string>& constants) {
  if (constants.empty()) return false;
  bool quoted = false;
  for (std::size_t i = 0; i < statement.size();) {
    if (statement[i] == '"') quoted = !quoted;
    if (quoted || !vb::IsNameLetter(statement[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    end = vb::NameEnd(statement, end);
    const std::string_view word = statement.substr(i, end - i);
    for (const std::string& constant : constants)
      if (vb::IEquals(word, constant)) return true;
    i = end;
  }
  return false;
}

struct Declaration {
  std::string Name;
  std::string Type;
};

Declaration Parse(const std::string& piece) {
  // The IDE shows the keyword as "As" whatever was typed; what this command and Auto Declare
  // write (" AS ") stays as written, so the keyword is found in any letter case.
  long as = vb::InStr(1, piece, " As ", vb::vbTextCompare);
  if (as > 0) return {vb::Trim(vb::Left(piece, as - 1)), vb::Trim(vb::Mid(piece, as + 4))};
  return {piece, CheckForTypeDeclarationChars(vb::Right(piece, 1)) ? "" : "Variant"};
}

std::string WithType(std::string_view keyword, const Declaration& d) {
  std::string text = d.Name;
  if (!vb::Trim(d.Type).empty()) text += std::string(keyword) + d.Type;
  return text;
}

// Puts newLines in place of oldLines, which start at the line first: only the lines that differ
// are touched. The caller's module edit takes a change refused on the way back whole.
void ReplaceRange(vbide::CodeModule& cm, long first, const std::vector<std::string>& oldLines,
                  const std::vector<std::string>& newLines) {
  std::size_t head = 0;
  while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head]) ++head;
  std::size_t tail = 0;
  while (tail < oldLines.size() - head && tail < newLines.size() - head &&
         oldLines[oldLines.size() - 1 - tail] == newLines[newLines.size() - 1 - tail])
    ++tail;
  const long at = first + static_cast<long>(head);
  const long oldCount = static_cast<long>(oldLines.size() - head - tail);
  const long newCount = static_cast<long>(newLines.size() - head - tail);
  if (newCount > 0) {
    std::vector<std::string> middle(newLines.begin() + static_cast<std::ptrdiff_t>(head),
                                    newLines.end() - static_cast<std::ptrdiff_t>(tail));
    cm.InsertLines(at, vb::Join(middle, "\r\n"));
  }
  if (oldCount > 0) cm.DeleteLines(at + newCount, oldCount);
}

}  // namespace

void MoveDims_Proc(vbide::CodeModule& cm, long line) {
  GuardWrite(kModule, &cm, "MoveDims_Proc", [&] {
    const long limit = ReadRuleLength();
    // Both walks stay inside the procedure that holds the line, whatever its kind, and its end is
    // the IDE's: an End line with a comment behind it ends the procedure as well.
    long title = 0, end = 0;
    if (!Procedure_Extent(cm, line, title, end) || end <= title) return;
    const CodeReading read(cm);
    const ProcedureLines& proc = *read.ProcedureAt(line);

    // The procedure as lines: [0] the title, back() its end.
    std::vector<std::string> old;
    for (long i = title; i <= end; ++i) old.emplace_back(cm.Line(i));
    std::vector<std::string> lines = old;
    // The title's own continuation lines: the block goes directly below them. A title written in
    // both branches of an #If block (#If VBA7 ... #Else ... #End If) is followed by that block:
    // the block goes below its #End If, where both titles' bodies begin.
    const long titleEnd = read.BodyAfter(proc);
    std::size_t titleLines = static_cast<std::size_t>(std::min(titleEnd, end - 1) - title + 1);
    // Only the Dims in the directive branch the block is written in move, and only the Dim lines
    // there take more declarations: one inside an #If block stays in its branch (#If Win64 / Dim
    // h As LongLong / #Else / Dim h As Long / #End If declares h once in either).
    const Place target = read.PlaceAfter(titleEnd);
    std::vector<bool> inBranch(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i)
      inBranch[i] = read.PlaceOf(title + static_cast<long>(i)) == target;
    std::vector<std::string> constants;
    for (const Declared& d : ReadDeclarations(cm, title, end, false))
      if (d.kind == DeclKind::Constant) constants.push_back(d.name);
    // A line that continues the statement above is no statement of its own.
    std::vector<bool> continues(lines.size(), false);
    for (std::size_t i = 1; i < lines.size(); ++i) continues[i] = Is_Continued_Line(lines[i - 1]);
    auto insert = [&](std::size_t at, std::string text) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
      inBranch.insert(inBranch.begin() + static_cast<std::ptrdiff_t>(at), true);
    };

    // Collect and remove, bottom up; each statement joined from its continuation lines.
    std::vector<std::string> statements;
    for (long i = static_cast<long>(lines.size()) - 2; i >= static_cast<long>(titleLines); --i) {
      if (continues[static_cast<std::size_t>(i)] || !inBranch[static_cast<std::size_t>(i)]) continue;
      std::string s = Remove_Comments(vb::Trim(lines[static_cast<std::size_t>(i)]), false);
      if (vb::Left(s, 4) != "Dim ") continue;
      // The statement's continuation lines go with it; only those its code goes on over are joined
      // (a comment continued behind it is comment to its end).
      long taken = 1;
      bool codeGoesOn = ContinuedInCode(lines[static_cast<std::size_t>(i)]);
      while (i + taken < static_cast<long>(lines.size()) - 1 && continues[static_cast<std::size_t>(i + taken)]) {
        const std::string& next = lines[static_cast<std::size_t>(i + taken)];
        if (codeGoesOn) {
          s = vb::RTrim(s);
          s.pop_back();
          s += Remove_Comments(vb::Trim(next), false);
          codeGoesOn = ContinuedInCode(next);
        }
        ++taken;
      }
      // A Dim followed by another statement (Dim t As Single: t = Timer) stays where it is:
      // moving it would move that statement too.
      if (HoldsFurtherStatement(s) || NamesAny(s.substr(4), constants)) continue;
      statements.push_back(s);
      lines.erase(lines.begin() + i, lines.begin() + i + taken);
      continues.erase(continues.begin() + i, continues.begin() + i + taken);
      inBranch.erase(inBranch.begin() + i, inBranch.begin() + i + taken);
    }
    if (statements.empty()) return;
    std::reverse(statements.begin(), statements.end());

    for (const std::string& piece : DeclarationPieces(statements)) {
      const Declaration d = Parse(piece);
      std::size_t last = lines.size() - 1;
      bool taken = false;
      bool haveDim = false;
      for (std::size_t i = last; i >= titleLines; --i) {
        if (!IsBlockDim(lines[i]) || !inBranch[i]) continue;
        haveDim = true;
        // Whatever the limit is set to, the line stays one VB loads.
        const std::string more = ", " + WithType(" AS ", d);
        if (vb::Len(vb::Trim(lines[i])) < limit && FitsOnLine(lines[i] + more)) {
          lines[i] += more;
          taken = true;
          break;
        }
      }
      if (taken) continue;
      if (haveDim) {
        std::size_t i = titleLines;
        while (i < last && !(IsBlockDim(lines[i]) && inBranch[i])) ++i;
        while (i < last && !vb::Trim(lines[i]).empty()) ++i;
        insert(i, "Dim " + WithType(" AS ", d));
        continue;
      }
      // The first line of the block: directly below the title, set off by blank lines.
      const std::size_t p = titleLines;
      if (!vb::Trim(lines[p]).empty()) insert(p, "");
      insert(p + 1, "Dim " + WithType(" As ", d));
      if (!vb::Trim(lines[p + 2]).empty()) insert(p + 2, "");
    }
    ReplaceRange(cm, title, old, lines);
  });
}

}  // namespace qv
