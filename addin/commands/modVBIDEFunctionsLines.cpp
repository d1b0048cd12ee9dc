// The recoder commands that rewrite selected lines: Auto With, Sort Lines, Add and Remove Line
// Numbers, Reverse String.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codemodel/LineKind.h"
#include "codemodel/CodeReader.h"
#include "codemodel/KeptAttributes.h"
#include "codemodel/MemberBinding.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneral.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Column.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
// The field a line number stands in, left-aligned: numbers up to 9999 fit.
constexpr long kNumberField = 4;

long ComponentType(const vbide::CodeModule& cm) {
  if (!cm.Parent()) vb::Raise(vb::vbErrObjectNotSet);
  return cm.Parent()->Type();
}

// Removes up to count blanks from the start of the text.
std::string DropBlanks(std::string_view text, long count) {
  std::size_t n = 0;
  while (n < text.size() && static_cast<long>(n) < count && text[n] == ' ') ++n;
  return std::string(text.substr(n));
}

// Whether lines lie in a procedure's body: below its title, up to its End line. VB takes line
// numbers there only: not in the declarations section (nor its Type and Enum blocks), not in the
// comments between procedures, not on a one-line procedure.
class BodyLines {
 public:
  explicit BodyLines(const vbide::CodeModule& cm) : cm_(cm), read_(cm) {}
  bool Holds(long line) const {
    const ProcedureLines* p = read_.ProcedureAt(line);
    return p && line > p->titleLast && line <= (p->end ? p->end : p->last);
  }
  // The first line of the body holding the line; 0 outside a body.
  long BodyFirst(long line) const { return Holds(line) ? read_.ProcedureAt(line)->titleLast + 1 : 0; }
  // Whether the procedure holding the line has a line number of this value already: VB refuses a
  // label defined twice in one procedure.
  bool NumberTaken(long line, long number) {
    const ProcedureLines* p = read_.ProcedureAt(line);
    if (!p) return false;
    auto [at, added] = taken_.try_emplace(p);
    if (added) at->second = LineNumbersIn(cm_, p->title, p->end ? p->end : p->last);
    return at->second.count(number) > 0;
  }

 private:
  const vbide::CodeModule& cm_;
  CodeReading read_;
  std::unordered_map<const ProcedureLines*, std::unordered_set<long>> taken_;
};

// Whether a line of first to last that starts a statement carries a number field, each line read
// as `changed` gives it when it names the line, else as it stands.
bool HoldsNumberField(const vbide::CodeModule& cm, long first, long last,
                      const std::vector<std::pair<long, std::string>>& changed) {
  bool continued = first > 1 && Is_Continued_Line(cm.Line(first - 1));
  auto change = changed.begin();
  for (long i = first; i <= last; ++i) {
    while (change != changed.end() && change->first < i) ++change;
    const std::string_view text = change != changed.end() && change->first == i ? std::string_view(change->second) : cm.Line(i);
    if (!continued && HasNumberField(text)) return true;
    continued = Is_Continued_Line(text);
  }
  return false;
}

// Widens a range of lines to the whole statements it touches: a continued statement is one
// statement, and nothing may be put between its lines.
void WholeStatements(const vbide::CodeModule& cm, long& first, long& last) {
  while (first > 1 && Is_Continued_Line(cm.Line(first - 1))) --first;
  while (last < cm.CountOfLines() && Is_Continued_Line(cm.Line(last))) ++last;
}

// The trimmed text's comma-separated items in reverse order, joined with "," and trimmed again;
// only the commas outside string literals and brackets separate items.
std::string ReversedItems(std::string_view text) {
  bool quoted = false;
  const std::string trimmed = vb::Trim(text);
  std::vector<std::string> items(1);
  int depth = 0;
  for (char c : trimmed) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')' && depth > 0) --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  std::reverse(items.begin(), items.end());
  return vb::Trim(vb::Join(items, ","));
}

}  // namespace

void Auto_With(vbide::CodeModule& cm, long firstLine, long lastLine) {
  GuardWrite(kModule, &cm, "Auto_With", [&] {
    // The block takes continued statements whole: neither the With line nor the End With line may
    // land inside one.
    WholeStatements(cm, firstLine, lastLine);
    const long count = lastLine - firstLine + 1;
    if (count < 1) return;
    std::vector<std::string> lines = vb::Split(cm.Lines(firstLine, count), "\r\n");
    // An empty line reads as no line at all.
    if (lines.empty()) return;
    const std::string indent(static_cast<std::size_t>(White_Space(lines[0])), ' ');
    // The reference is looked for on the statements' first lines; their continuation lines follow
    // them into the block as they are, one tab further in.
    std::vector<bool> continues(lines.size(), false);
    std::vector<std::string> starts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      continues[i] = i > 0 && Is_Continued_Line(lines[i - 1]);
      if (!continues[i]) starts.push_back(lines[i]);
    }
    long p = GetDistinctDottedPrefix(starts);
    if (p == -1) return;
    // A member of the With block around the lines would become a member of the new block's
    // object: such lines are left as they are.
    std::string statement;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      if (i == lines.size() || !continues[i]) {
        if (HoldsWithMember(statement)) return;
        statement.clear();
        if (i == lines.size()) break;
      }
      // The statement as it reads in the new block, less the period that opens it.
      std::string text = continues[i] ? lines[i] : vb::Mid(lines[i], p + 1);
      if (Is_Continued_Line(text)) {
        text = vb::RTrim(text);
        text.back() = ' ';
      }
      statement += text;
    }
    std::vector<std::string> block{indent + "With " + vb::LTrim(vb::Left(lines[0], p - 1)), ""};
    for (std::size_t i = 0; i < lines.size(); ++i)
      block.push_back(continues[i] ? "\t" + lines[i] : indent + "\t" + vb::Mid(lines[i], p));
    block.push_back(indent + "End With");
    cm.DeleteLines(firstLine, count);
    cm.InsertLines(firstLine, vb::Join(block, "\r\n"));
    long after = firstLine + count + 3;
    vb::Try([&] { cm.CodePane()->SetSelection(after, vb::EndColumn(indent), after, vb::EndColumn(indent)); });
  });
}

void SortCodeModLines(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, &cm, "SortCodeModLines", [&] {
    WholeStatements(cm, startLine, endLine);
    // The statements, each with its continuation lines. A directive line (#If, #Else, #End If)
    // stays where it is and the lines sort between the directives: a line never moves into
    // another branch, and the directives stay paired.
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(endLine - startLine + 1));
    std::vector<std::vector<std::string>> statements;
    auto sortRun = [&] {
      std::size_t lineCount = 0;
      for (const auto& statement : statements) lineCount += statement.size();
      if (lineCount == statements.size()) {
        std::vector<std::string> run;
        for (auto& statement : statements) run.push_back(std::move(statement[0]));
        if (!run.empty()) QuickTrimmedSort(run, 0, static_cast<long>(run.size()) - 1);
        lines.insert(lines.end(), run.begin(), run.end());
      } else {
        // A continued statement moves as one, ordered by its first line.
        std::stable_sort(statements.begin(), statements.end(),
                         [](const auto& a, const auto& b) { return vb::LTrim(a[0]) < vb::LTrim(b[0]); });
        for (const auto& statement : statements) lines.insert(lines.end(), statement.begin(), statement.end());
      }
      statements.clear();
    };
    for (long i = startLine; i <= endLine; ++i) {
      const std::string_view line = cm.Line(i);
      const bool goesOn = i > startLine && Is_Continued_Line(cm.Line(i - 1));
      if (!goesOn && DirectiveOf(line) != Directive::None) {
        sortRun();
        lines.emplace_back(line);
        continue;
      }
      if (!goesOn) statements.emplace_back();
      statements.back().emplace_back(line);
    }
    sortRun();
    // A title among the lines comes back under its name: its attribute lines with it.
    const KeptAttributes attributes(cm, startLine, endLine);
    cm.DeleteLines(startLine, endLine - startLine + 1);
    cm.InsertLines(startLine, vb::Join(lines, "\r\n"));
    attributes.Restore();
    cm.CodePane()->SetSelection(endLine, 1, endLine, 1);
  });
}

void AddLineNumbersToSelectedCode(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, &cm, "AddLineNumbersToSelectedCode", [&] {
    switch (ComponentType(cm)) {
      case 1: case 2: case 5: case 6: case 7: case 11: break;
      default: return;
    }
    long number = 1;
    std::string first = vb::Trim(Remove_Comments(cm.Line(startLine), false));
    if (!first.empty()) {
      std::string leading = GetNumberedCodeLineNumber(first);
      if (leading != "-999") number = vb::CLng(leading) + 1;
    }
    // The whole range is worked out before anything changes, so that a number too wide for its
    // field leaves the code as it was instead of half numbered.
    bool numbered = false, isCase = false, comment = false;
    // A selection that starts inside a continued statement starts with a line that continues it.
    bool continued = startLine > 1 && Is_Continued_Line(cm.Line(startLine - 1));
    BodyLines bodies(cm);
    // The body above the selection is read first: a Select Case there may still wait for its Case.
    NumberPlaces places;
    bool goesOn = false;
    for (long i = bodies.BodyFirst(startLine); i > 0 && i < startLine; ++i) {
      const std::string_view t = cm.Line(i);
      if (!goesOn) places.Takes(t, LineKindOf(t));
      goesOn = Is_Continued_Line(t);
    }
    std::vector<std::pair<long, std::string>> changes;
    std::unordered_set<long> shifts;  // the Case and comment lines moved right
    for (long i = startLine; i <= endLine; ++i) {
      const std::string_view t = cm.Line(i);
      const std::string u = vb::UCase(t);
      const bool inBody = bodies.Holds(i);
      const LineKind kind = LineKindOf(t);
      const bool takes = !continued && places.Takes(t, kind);
      // A Dim or On Error statement in the first column keeps the decisions of the line before,
      // but is moved right only when it is a Case or comment line itself (never: Remove would not
      // move it back).
      const bool keepsDecisions = u.starts_with("DIM ") || u.starts_with("ON ERROR ");
      if (!keepsDecisions) {
        // Code is numbered; a comment or a Case line moves right under it; a label, a directive
        // and a title must begin their line.
        numbered = kind == LineKind::Code;
        comment = kind == LineKind::Comment;
        isCase = kind == LineKind::Case;
      }
      const bool hasNumber = GetNumberedCodeLineNumber(vb::LTrim(u)) != "-999";
      if (!hasNumber && !continued && inBody && numbered && takes) {
        while (bodies.NumberTaken(i, number)) ++number;
        if (static_cast<long>(std::to_string(number).size()) > kNumberField) vb::Raise(vb::vbErrInvalidProcedureCall);
        // A number that fills its field still gets its blank: "1082 End Sub", never "1082End Sub".
        changes.emplace_back(i, NumberField(number, kNumberField) + std::string(t));
        ++number;
      } else if (!hasNumber && !continued && inBody && (isCase || comment) && !keepsDecisions) {
        // As far right as the number field moves the numbered code, whatever the tab width: Remove
        // Line Numbers takes the same width off again.
        changes.emplace_back(i, std::string(static_cast<std::size_t>(kNumberField), ' ') + std::string(t));
        shifts.insert(i);
      }
      continued = Is_Continued_Line(t);
    }
    // Remove Line Numbers moves Case and comment lines back only in a range that holds a number;
    // a range that ends up with none keeps them where they are, so that Remove gives them back.
    if (!HoldsNumberField(cm, startLine, endLine, changes))
      changes.erase(std::remove_if(changes.begin(), changes.end(), [&](const auto& c) { return shifts.count(c.first); }),
                    changes.end());
    // A number in front can take a line past what VB loads: then no line is numbered.
    std::vector<std::string> written;
    for (const auto& change : changes) written.push_back(change.second);
    if (const std::string breach = VbLimitBreach(written); !breach.empty())
      return ShowVbLimitRefusal("Add Line Numbers", breach);
    for (const auto& [line, text] : changes) cm.ReplaceLine(line, text);
    vb::Try([&] { cm.CodePane()->SetSelection(endLine + 1, 4, endLine + 1, 4); });
  });
}

void RemoveLineNumbersFromSelectedCode(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, &cm, "RemoveLineNumbersFromSelectedCode", [&] {
    // The kinds Add Line Numbers numbers, an ActiveX designer's code too: what it numbered, this
    // takes off again.
    switch (ComponentType(cm)) {
      case 1: case 2: case 5: case 6: case 7: case 11: break;
      default: return;
    }
    // Add Line Numbers moved the Case and comment lines of a range right wherever they stand in it,
    // above its first number too, when the range holds a number.
    const bool numbersSeen = HoldsNumberField(cm, startLine, endLine, {});
    bool continued = startLine > 1 && Is_Continued_Line(cm.Line(startLine - 1));
    BodyLines bodies(cm);
    RemovableNumbers removable(cm);
    for (long i = startLine; i <= endLine; ++i) {
      const std::string_view original = cm.Line(i);
      // A line that continues the statement above starts with code, digits included.
      const bool continuation = continued;
      continued = Is_Continued_Line(original);
      if (continuation) continue;
      std::string s(original);
      // Only what a number field can hold goes: the digits, then blanks up to the field's width.
      // Digits followed by anything but a blank (a "10:" label) are no field of ours, nor is a
      // number the code jumps to.
      if (removable.At(i, s)) s = WithoutNumberField(s, kNumberField);
      // The Case and comment lines numbering moved right: inside procedures only, as it does.
      const bool shifted = numbersSeen && bodies.Holds(i);
      if (shifted) {
        const LineKind kind = LineKindOf(s);
        if (kind == LineKind::Case || kind == LineKind::Comment) s = DropBlanks(s, kNumberField);
      }
      if (s != original) cm.ReplaceLine(i, s);
    }
    cm.CodePane()->SetSelection(endLine, 1, endLine, 1);
  });
}

void ReverseString(vbide::CodePane& pane) {
  auto cm = pane.CodeModule();
  if (!cm) return;
  GuardWrite(kModule, cm.get(), "ReverseString", [&] {
    long startLine = 0, endLine = 0;
    vb::Column startColumn, endColumn;
    pane.GetSelection(startLine, startColumn, endLine, endColumn);
    if (startLine == endLine && startColumn == endColumn) return;
    if (startLine != endLine) return;
    const std::string line = cm->Lines(startLine, 1);
    // Whole items only: a selection that starts or ends inside a string or date literal would cut
    // it (and put a quote of it among the other items), so it changes nothing.
    for (const vb::ColumnSpan& literal : ReadCodeColumns(line).literals)
      if (literal.CutBy(startColumn) || literal.CutBy(endColumn)) return;
    const std::string prefix(vb::BeforeColumn(line, startColumn));
    const std::string suffix(vb::FromColumn(line, endColumn));
    // The selection's items are those of the code: a comma inside a string literal or inside
    // brackets is part of its item.
    const std::string selected(vb::InColumns(line, {startColumn, endColumn}));
    std::string middle = ReversedItems(selected);
    // The blanks that part the selection from a " _" continuation stay: "a &_" goes on no more.
    if (!suffix.empty() && suffix[0] == '_') middle += selected.substr(vb::RTrim(selected).size());
    cm->ReplaceLine(startLine, prefix + middle + suffix);
    pane.SetSelection(startLine, startColumn, endLine, endColumn);
  });
}

}  // namespace qv
