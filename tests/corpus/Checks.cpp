/*
 * Judges what a tool did to a module by comparing its text before and after, with a separate
 * comparison for each kind of change that is allowed. Some comparisons work on raw lines; others
 * parse both texts and compare procedures, statements or a flattened stream of tokens. An empty
 * result means nothing out of place was found; a difference carries a line counted from 1 (0 where
 * none is named), a reason and the texts concerned. Several comparisons first demand equal line
 * counts or the same procedures in the same order, and return at once otherwise, because their
 * later steps pair lines or procedures by index.
 */
#include "Checks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "VbCode.h"

namespace corpus {
namespace {

// Only blank and tab count as space, so any other character, a carriage return included, is
// content to the comparisons below.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string TrimLeft(const std::string& s) {
  std::size_t at = 0;
  while (at < s.size() && IsSpace(s[at])) ++at;
  return s.substr(at);
}
// Counts characters, not screen columns: a tab adds one, and a line of nothing but blanks has its
// whole length as indent.
std::size_t Indent(const std::string& s) { return s.size() - TrimLeft(s).size(); }

// Takes any index, -1 included, so callers can report a line that one text lacks. The reference
// points into `lines` or at the static text, so it must not outlive the list.
const std::string& LineOr(const std::vector<std::string>& lines, int i) {
  static const std::string kNone = "(no line)";
  return i >= 0 && i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : kNone;
}

// `i` counts from 0 and the reported line from 1. The same index is read in both texts, which
// shows a matching pair only while no line was added or removed above it.
Difference At(const std::vector<std::string>& a, const std::vector<std::string>& b, int i, std::string what) {
  return {i + 1, std::move(what), LineOr(a, i), LineOr(b, i)};
}

// The first line where two line lists part, or -1.
int FirstDifferentLine(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Running to the longer size makes a list that is the start of the other part from it at its own
  // end: two lines against the same two and a third give 2.
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<int>(i);
  return -1;
}

// Run before a line by line comparison, which reads both texts with one index and would run past
// the shorter one. The sizes differ when the search is made, so it cannot come back with -1.
Differences SameLineCount(const Module& a, const Module& b) {
  if (a.lines.size() == b.lines.size()) return {};
  int i = FirstDifferentLine(a.lines, b.lines);
  return {At(a.lines, b.lines, i,
             "line count " + std::to_string(a.lines.size()) + " became " + std::to_string(b.lines.size()) +
                 "; first different line")};
}

// The logical line of every physical line (-1 for the header).
std::vector<int> LogicalOf(const Module& m) {
  std::vector<int> of(m.lines.size(), -1);
  for (std::size_t l = 0; l < m.logical.size(); ++l)
    for (int i = m.logical[l].first; i <= m.logical[l].last; ++i) of[static_cast<std::size_t>(i)] = static_cast<int>(l);
  return of;
}

std::string ProcedureKey(const Procedure& p) { return p.kind + " " + p.name; }

// Compares by position, so a procedure that was moved counts as another one. Only the first
// mismatch is returned, since one added procedure shifts all that follow. Callers rely on an empty
// result before they use one index for both modules' procedures.
Differences SameProcedures(const Module& a, const Module& b) {
  const std::size_t n = std::max(a.procedures.size(), b.procedures.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string ka = i < a.procedures.size() ? ProcedureKey(a.procedures[i]) : "(none)";
    std::string kb = i < b.procedures.size() ? ProcedureKey(b.procedures[i]) : "(none)";
    if (ka != kb) {
      int line = i < a.procedures.size() ? a.logical[static_cast<std::size_t>(a.procedures[i].title)].first : 0;
      return {{line + 1, "procedure " + std::to_string(i + 1) + " is another", ka, kb}};
    }
  }
  return {};
}


}  // namespace

Differences CompareIdentical(const std::string& before, const std::string& after) {
  if (before == after) return {};
  std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  int i = FirstDifferentLine(a, b);
  // The bytes differ but the split lines do not, so the change lies in what SplitLines leaves out,
  // and there is no line to show.
  if (i < 0) return {{0, "line ends or the file's last line end differ", "", ""}};
  return {At(a, b, i, "changed")};
}

// Accepts two changes to a line: another indent, or digits and a blank put before its old text.
// Whether a line may take a number is decided from the old text's structure, so a wrongly numbered
// line cannot influence its own verdict.
Differences CompareNumbered(const std::string& before, const std::string& after) {
  Module a = Parse(before), b = Parse(after);
  Differences out = SameLineCount(a, b);
  if (!out.empty()) return out;
  const std::vector<int> logical = LogicalOf(a);
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const std::string& was = a.lines[i];
    const std::string& now = b.lines[i];
    // Unnumbered lines of a body may be moved right to stay aligned with the numbered ones.
    if (TrimLeft(was) == TrimLeft(now)) continue;
    const int li = logical[i];
    const int row = static_cast<int>(i);
    if (li < 0) {
      out.push_back(At(a.lines, b.lines, row, "header line changed"));
      continue;
    }
    const LogicalLine& l = a.logical[static_cast<std::size_t>(li)];
    const int owner = a.owner[static_cast<std::size_t>(li)];
    // The first rule that applies gives the reason, from the widest (outside a procedure) to the
    // narrowest (a Dim). The number itself is looked at only when none of them forbids one.
    std::string why;
    if (owner < 0) why = "numbered outside a procedure";
    else if (a.procedures[static_cast<std::size_t>(owner)].title == li) why = "numbered a procedure title";
    else if (row != l.first) why = "numbered a continuation line";
    else if (l.directive) why = "numbered a directive line";
    else if (!l.label.empty()) why = "numbered a line with a label or line number";
    // Dim takes no number; Static and Const are numbered like any statement.
    else if (!l.statements.empty() && Join({l.statements[0][0]}) == "DIM") why = "numbered a Dim";
    if (why.empty()) {
      // For "  x = 1" turned into "10 x = 1", d stops at 2, the character there is a blank, and
      // what follows equals the old text once both are trimmed. The size test comes before the
      // read of now[d], as a line of digits alone ends there.
      std::size_t d = 0;
      while (d < now.size() && std::isdigit(static_cast<unsigned char>(now[d]))) ++d;
      if (d == 0 || d >= now.size() || !IsSpace(now[d])) why = "the number is not followed by a blank";
      else if (TrimLeft(now.substr(d)) != TrimLeft(was)) why = "the numbered line's text changed";
    }
    if (!why.empty()) out.push_back(At(a.lines, b.lines, row, why));
  }
  return out;
}

// Works in two stages: first the tokens of each physical line must match, then the columns of each
// procedure's title and End are checked. Indents inside a body are not judged.
Differences CompareIndented(const std::string& before, const std::string& after) {
  Module a = Parse(before), b = Parse(after);
  Differences out = SameLineCount(a, b);
  if (!out.empty()) return out;
  // The indenter re-spaces separators and trailing comments and drops trailing blanks: blanks
  // between tokens may change, the tokens of every line (a comment's text included) may not.
  auto trimmed = [](std::string line) {
    while (!line.empty() && IsSpace(line.back())) line.pop_back();
    return Tokenize(line);
  };
  for (std::size_t i = 0; i < a.lines.size(); ++i)
    if (trimmed(a.lines[i]) != trimmed(b.lines[i]))
      out.push_back(At(a.lines, b.lines, static_cast<int>(i), "more than blanks changed"));
  // The columns are read from the new text at line positions taken from the old one's parse. That
  // holds only once every line is known to carry the same tokens.
  if (!out.empty()) return out;
  for (const Procedure& p : a.procedures) {
    const LogicalLine& title = a.logical[static_cast<std::size_t>(p.title)];
    const LogicalLine& end = a.logical[static_cast<std::size_t>(p.end)];
    // A title has to keep its indent exactly. If it moved, its End is not checked, because the
    // rule for the End is measured from that column.
    const std::size_t base = Indent(a.lines[static_cast<std::size_t>(title.first)]);
    const std::size_t now = Indent(b.lines[static_cast<std::size_t>(title.first)]);
    if (now != base) {
      out.push_back(At(a.lines, b.lines, title.first,
                       "title of " + p.name + " moved from column " + std::to_string(base + 1) + " to " +
                           std::to_string(now + 1)));
      continue;
    }
    // A procedure written on one logical line has no End line of its own to place.
    if (p.end == p.title) continue;
    // Where the End shares its line with another statement or follows a label, the line's indent
    // says nothing about the End's own column.
    if (end.statements.size() != 1 || !end.label.empty()) continue;
    // The title keeps its text, blanks and all; its End goes to the level around the procedure:
    // column 1 outside #If blocks. An #If block around procedures takes a level where they are
    // written one level in under it, none where they stand at its column: there the End is at
    // column 1 or at its title's.
    const std::size_t endNow = Indent(b.lines[static_cast<std::size_t>(end.first)]);
    // With a title in column 5 inside an #If block, an End in column 1 or 5 passes and one in
    // column 3 is reported. Outside #If blocks only column 1 passes, even if the title is
    // indented.
    if (endNow != 0 && (p.context.empty() || endNow != base))
      out.push_back(At(a.lines, b.lines, end.first,
                       "End of " + p.name + " at column " + std::to_string(endNow + 1) + ", its title at " +
                           std::to_string(base + 1) + (p.context.empty() ? ", outside #If blocks" : "")));
  }
  return out;
}

Differences CompareDeclarationsMoved(const std::string& before, const std::string& after) {
  Module a = Parse(before), b = Parse(after);
  Differences out = SameProcedures(a, b);
  if (!out.empty()) return out;
  // Per procedure (and -1 for the code outside them): the statements in order, the declarations
  // as a multiset, both with their directive branches.
  struct Code {
    // Each statement is held with its physical line, counted from 0, for the report; only the text
    // takes part in the comparison.
    std::vector<std::pair<std::string, int>> statements;
    std::map<std::string, std::vector<int>> declarations;
    std::map<std::string, int> names;  // branch + name -> times declared
  };
  auto gather = [](const Module& m) {
    std::map<int, Code> code;
    for (std::size_t li = 0; li < m.logical.size(); ++li) {
      const LogicalLine& l = m.logical[li];
      Code& c = code[m.owner[li]];
      if (l.directive) {
        // Directive lines may move with the declarations they hold: their order is not compared,
        // only that they are all there.
        c.declarations["directive " + Join(l.tokens)].push_back(l.first);
        continue;
      }
      // A label goes in among the statements, so one that ends up before or after another
      // statement than it did shows as a change of order.
      if (!l.label.empty()) c.statements.push_back({l.context + " " + l.label + ":", l.first});
      for (const auto& s : l.statements) {
        // Declarations are free to move only inside a procedure. Outside procedures they go in
        // with the statements, so their order must stay.
        if (m.owner[li] >= 0 && IsDeclaration(s)) {
          // Declarators are counted one by one under their #If branch, so their order and the
          // lines they share do not matter, while a move into another branch changes the key and
          // is reported.
          for (const std::string& d : Declarators(s)) c.declarations[l.context + " " + d].push_back(l.first);
          for (const std::string& name : DeclaredNames(s)) ++c.names[l.context + " " + name];
        } else {
          c.statements.push_back({l.context + " " + Join(s), l.first});
        }
      }
    }
    return code;
  };
  std::map<int, Code> x = gather(a), y = gather(b);
  for (auto& [proc, cx] : x) {
    Code& cy = y[proc];
    const std::string where = proc < 0 ? "outside procedures" : "in " + a.procedures[static_cast<std::size_t>(proc)].name;
    const std::size_t n = std::max(cx.statements.size(), cy.statements.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (i < cx.statements.size() && i < cy.statements.size() && cx.statements[i].first == cy.statements[i].first)
        continue;
      int la = i < cx.statements.size() ? cx.statements[i].second : -1;
      int lb = i < cy.statements.size() ? cy.statements[i].second : -1;
      out.push_back({la + 1, "statement " + where + " changed or moved (now line " + std::to_string(lb + 1) + ")",
                     LineOr(a.lines, la), LineOr(b.lines, lb)});
      break;
    }
    // Compares how often each declaration stands there, so one of two equal declarations going
    // missing is seen. The loop after it covers the other direction, declarations the old text did
    // not have at all.
    for (const auto& [d, lines] : cx.declarations) {
      auto found = cy.declarations.find(d);
      std::size_t now = found == cy.declarations.end() ? 0 : found->second.size();
      if (now != lines.size())
        out.push_back({lines[0] + 1, "declaration " + where + " left its branch or changed (" + d + ")",
                       LineOr(a.lines, lines[0]), now ? LineOr(b.lines, found->second[0]) : "(gone)"});
    }
    for (const auto& [d, lines] : cy.declarations)
      if (!cx.declarations.count(d))
        out.push_back({0, "new declaration " + where + " (" + d + ")", "", LineOr(b.lines, lines[0])});
    // Only growth counts: a name declared once before and twice now is reported, one declared
    // twice both times is not.
    for (const auto& [name, times] : cy.names)
      if (times > 1 && cx.names[name] < times)
        out.push_back({0, "declared " + std::to_string(times) + " times " + where + " (was " +
                              std::to_string(cx.names[name]) + "): " + name, "", ""});
  }
  return out;
}

// Three checks cover each other's gaps: whole procedure texts with their branch, then a count of
// the remaining lines whatever their order, then the nesting of the #If blocks.
Differences CompareProceduresSorted(const std::string& before, const std::string& after) {
  // Sort Procedures moves each procedure's range (the comment and blank lines above its title
  // belong to it, the last one's takes the rest of the module) without the empty lines at either
  // end: every other line, blanks and all, stands as it stood.
  const Module a = Parse(before), b = Parse(after);
  Differences out;
  auto procedures = [](const Module& m) {
    std::map<std::string, std::vector<int>> texts;
    for (const Procedure& p : m.procedures) {
      // The branch goes in front of the text, so a procedure that kept every line but landed in
      // another #If branch no longer matches itself.
      std::string text = p.context + "\n";
      const int first = m.logical[static_cast<std::size_t>(p.title)].first;
      const int last = m.logical[static_cast<std::size_t>(p.end)].last;
      for (int i = first; i <= last; ++i) text += m.lines[static_cast<std::size_t>(i)] + "\n";
      // The text is the key and the title lines are the value, so identical procedures in one
      // branch are told apart by their number alone.
      texts[text].push_back(first);
    }
    return texts;
  };
  auto x = procedures(a), y = procedures(b);
  for (const auto& [text, lines] : x) {
    auto found = y.find(text);
    std::size_t now = found == y.end() ? 0 : found->second.size();
    if (now != lines.size())
      out.push_back({lines[0] + 1,
                     "procedure there " + std::to_string(now) + " times, its text or directive branch changed",
                     LineOr(a.lines, lines[0]), ""});
  }
  for (const auto& [text, lines] : y)
    if (!x.count(text)) out.push_back({0, "new procedure text or branch", "", LineOr(b.lines, lines[0])});
  // Old lines add one and new lines take one off, so a balance above 0 is a lost line and one
  // below 0 a gained line. Empty lines are left out because the sort may drop them; the header is
  // left out of both counts.
  std::map<std::string, int> count;
  for (std::size_t i = static_cast<std::size_t>(a.header); i < a.lines.size(); ++i)
    if (!a.lines[i].empty()) ++count[a.lines[i]];
  for (std::size_t i = static_cast<std::size_t>(b.header); i < b.lines.size(); ++i)
    if (!b.lines[i].empty()) --count[b.lines[i]];
  for (const auto& [line, times] : count)
    if (times != 0) {
      out.push_back({0, "a line is there " + std::string(times > 0 ? "less" : "more") + " often than before", line, ""});
      break;
    }
  // The line counts cannot see a wrong order: an #End If that lands above its #If leaves them
  // equal, but takes the depth to -1 here. #Else and #ElseIf leave the depth as it is.
  int depth = 0;
  for (const LogicalLine& l : b.logical) {
    if (!l.directive || l.tokens.size() < 2) continue;
    const std::string word = Upper(l.tokens[1].text);
    if (word == "IF") ++depth;
    if (word == "END" && --depth < 0) {
      out.push_back({0, "#End If without #If after the sort", "", b.lines[static_cast<std::size_t>(l.first)]});
      break;
    }
  }
  if (depth > 0) out.push_back({0, "#If without #End If after the sort", "", ""});
  return out;
}

// Lines may stand in any order but each must be there as often as before, empty ones included. The
// sorted copies settle the equal case; the counts are made only to name up to three lines that
// differ.
Differences CompareLinesSorted(const std::string& before, const std::string& after) {
  std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  std::vector<std::string> x = a, y = b;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  if (x == y) return {};
  std::map<std::string, int> count;
  for (const auto& l : a) ++count[l];
  for (const auto& l : b) --count[l];
  Differences out;
  for (const auto& [line, times] : count)
    if (times != 0 && out.size() < 3)
      out.push_back({0, "a line is there " + std::to_string(times > 0 ? times : -times) +
                            (times > 0 ? " times less" : " times more") + " than before",
                     line, ""});
  return out;
}

// The bodies may gain anything, so this looks only for faults that generated code could bring in:
// an Exit or End of the wrong kind, and a label defined twice. Faults the old text already had are
// set off against the new ones.
Differences CompareGenerated(const std::string& before, const std::string& after) {
  Module a = Parse(before), b = Parse(after);
  Differences out = SameProcedures(a, b);
  if (!out.empty()) return out;
  // Per procedure: statements that exit or end it as another kind, and labels defined twice.
  auto faults = [](const Module& m, std::size_t p, std::vector<int>& wrongKind, std::map<std::string, int>& labels) {
    const Procedure& proc = m.procedures[p];
    // A kind can be of more than one word, while Exit and End name only the first, so the part
    // before the blank is compared: "Property Get" becomes "PROPERTY".
    const std::string own = Upper(proc.kind.substr(0, proc.kind.find(' ')));
    for (int li = proc.title; li <= proc.end; ++li) {
      const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
      // The title line's own label is not counted. Names are held in upper case, so labels that
      // differ only in case count as the same one.
      if (li > proc.title && !l.label.empty()) ++labels[Upper(l.label)];
      for (const auto& s : l.statements)
        if (s.size() == 2 && s[0].kind == Token::Word && s[1].kind == Token::Word &&
            (Upper(s[0].text) == "EXIT" || Upper(s[0].text) == "END")) {
          const std::string kind = Upper(s[1].text);
          if ((kind == "SUB" || kind == "FUNCTION" || kind == "PROPERTY") && kind != own) wrongKind.push_back(l.first);
        }
    }
  };
  for (std::size_t p = 0; p < a.procedures.size(); ++p) {
    std::vector<int> wa, wb;
    std::map<std::string, int> la, lb;
    faults(a, p, wa, la);
    faults(b, p, wb, lb);
    const Procedure& proc = b.procedures[p];
    // The old text's count is the allowance: with two such statements before and three now, wb[2]
    // gives the line shown. The index is in range because the new list is longer.
    if (wb.size() > wa.size())
      out.push_back({0, proc.kind + " " + proc.name + " exits or ends as another kind", "",
                     LineOr(b.lines, wb[wa.size()])});
    for (const auto& [label, times] : lb)
      if (times > 1 && times > la[label])
        out.push_back({0, "label " + label + " defined " + std::to_string(times) + " times in " + proc.name, "", ""});
  }
  return out;
}

// Names the Subs and Functions whose End stands more than 1000 physical lines below the title and
// that have no On Error statement found. A distance of exactly 1000 is not listed, 1001 is.
// Procedures without an End of their own are passed over.
std::vector<std::string> ProceduresBeyondEndSearch(const std::string& text) {
  const Module m = Parse(text);
  std::vector<std::string> out;
  for (const Procedure& p : m.procedures) {
    if ((p.kind != "Sub" && p.kind != "Function") || p.endKind.empty()) continue;
    const int title = m.logical[static_cast<std::size_t>(p.title)].first;
    if (m.logical[static_cast<std::size_t>(p.end)].first - title <= 1000) continue;
    bool handled = false;
    for (int li = p.title + 1; li < p.end && !handled; ++li) {
      const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
      // A line with a named label is skipped, while one with a line number is still read. Only the
      // first statement of a line is looked at, so an On Error behind a colon does not count here.
      if (l.statements.empty() || (!l.label.empty() && !std::isdigit(static_cast<unsigned char>(l.label[0])))) continue;
      const std::vector<Token>& s = l.statements[0];
      handled = s.size() >= 2 && Upper(s[0].text) == "ON" && Upper(s[1].text) == "ERROR";
    }
    if (!handled) out.push_back(p.name);
  }
  return out;
}

// For each name, takes the first procedure spelled exactly so in either text and compares it from
// title to End, blanks included. A name found in neither text gives two empty lists and no
// difference; one that vanished is reported.
Differences CompareProceduresKept(const std::string& before, const std::string& after,
                                  const std::vector<std::string>& names) {
  const Module a = Parse(before), b = Parse(after);
  auto lines = [](const Module& m, const std::string& name) {
    std::vector<std::string> out;
    for (const Procedure& p : m.procedures) {
      if (p.name != name) continue;
      const int first = m.logical[static_cast<std::size_t>(p.title)].first;
      const int last = m.logical[static_cast<std::size_t>(p.end)].last;
      // The range's end is exclusive, hence the 1 that brings the End line in.
      out.assign(m.lines.begin() + first, m.lines.begin() + last + 1);
      break;
    }
    return out;
  };
  Differences out;
  for (const std::string& name : names) {
    const std::vector<std::string> was = lines(a, name), is = lines(b, name);
    if (was != is) {
      const int i = FirstDifferentLine(was, is);
      out.push_back({0, name + " was to be left as it was, and changed", LineOr(was, i), LineOr(is, i)});
    }
  }
  return out;
}

Differences CompareHandlersGiven(const std::string& before, const std::string& after,
                                 const std::vector<std::string>& refused) {
  const Module a = Parse(before), b = Parse(after);
  if (a.procedures.size() != b.procedures.size()) return {};  // CompareGenerated says so
  // Looks between title and End for the two words side by side anywhere in a statement, so an On
  // Error behind a Then counts too.
  auto handled = [](const Module& m, const Procedure& p) {
    for (int li = p.title + 1; li < p.end; ++li)
      for (const auto& s : m.logical[static_cast<std::size_t>(li)].statements)
        for (std::size_t k = 0; k + 1 < s.size(); ++k)
          if (Upper(s[k].text) == "ON" && Upper(s[k + 1].text) == "ERROR") return true;
    return false;
  };
  // Counts names by NameKey so that a name used by more than one procedure, as in the branches of
  // an #If, can be left out below.
  std::map<std::string, int> names;
  for (const Procedure& p : a.procedures) ++names[NameKey(p.name)];
  Differences out;
  for (std::size_t i = 0; i < a.procedures.size(); ++i) {
    const Procedure& p = a.procedures[i];
    const LogicalLine& end = a.logical[static_cast<std::size_t>(p.end)];
    const LogicalLine& title = a.logical[static_cast<std::size_t>(p.title)];
    const bool friendly = !title.statements.empty() && Upper(title.statements[0][0].text) == "FRIEND";
    // Everything that is not owed a handler is passed over: other kinds and Friend procedures,
    // those without a plain End on a line of its own, repeated names, names in `refused` (matched
    // exactly), and procedures that already had an On Error.
    if ((p.kind != "Sub" && p.kind != "Function") || friendly || p.endKind.empty() || p.title == p.end || p.alternativeTitles ||
        end.statements.size() != 1 || !end.label.empty() || names[NameKey(p.name)] > 1 ||
        std::find(refused.begin(), refused.end(), p.name) != refused.end() || handled(a, p))
      continue;
    // The new procedure is found by position, which the equal counts checked at the top make
    // possible.
    if (!handled(b, b.procedures[i]))
      out.push_back({a.logical[static_cast<std::size_t>(p.title)].first + 1,
                     p.kind + " " + p.name + " got no error handler at the first run",
                     a.lines[static_cast<std::size_t>(a.logical[static_cast<std::size_t>(p.title)].first)], ""});
  }
  return out;
}

// Allows a change only to the value of a header field. Lines are paired by index, so the line
// count must be the same, and both sides must name the same field.
Differences CompareHeadersRefreshed(const std::string& before, const std::string& after) {
  std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  if (a.size() != b.size()) {
    int i = FirstDifferentLine(a, b);
    return {At(a, b, i, "line count " + std::to_string(a.size()) + " became " + std::to_string(b.size()) +
                            "; first different line")};
  }
  // Gives the text up to the first colon of a line starting with '* after its indent, or nothing.
  // "'* Date : old" gives "'* Date ", so another value after the colon passes, while a change to a
  // comment line without a colon is reported.
  auto field = [](const std::string& line) -> std::string {
    std::string t = TrimLeft(line);
    if (t.rfind("'*", 0) != 0) return {};
    std::size_t colon = t.find(':');
    return colon == std::string::npos ? std::string() : t.substr(0, colon);
  };
  Differences out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const std::string f = field(a[i]);
    if (f.empty() || f != field(b[i])) out.push_back(At(a, b, static_cast<int>(i), "changed, and not a header field"));
  }
  return out;
}

namespace {

// The logical lines that carry a line number as the numbering commands write and take off: digits
// at the very start of the line, a blank after them, and a statement (or a Rem, which numbering
// numbers as a statement) behind them. A number followed by a colon ("77:   Next k"), standing alone
// on its line ("8"), indented or followed by a tab, or one a statement of its procedure jumps to
// (GoTo, GoSub, Resume, On ... GoTo, Then 10) is a label the user wrote: no tool takes it off. A
// colon after a blank ("3 : x = 1") is the statement separator: the statement behind it is numbered.
std::vector<bool> NumberFields(const Module& m) {
  // Nine digits stay below 2147483647, so the conversion cannot overflow even where long has 32
  // bits. Longer numbers become -1, which no shorter one can equal. Comparing values makes "010"
  // and "10" the same target.
  auto value = [](const std::string& digits) { return digits.size() <= 9 ? std::stol(digits) : -1L; };
  // All jump targets are gathered before any line is judged, since a jump may stand below the line
  // it goes to. They are kept by procedure because the same number can be used in several.
  std::map<int, std::set<long>> targets;  // by procedure
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const int owner = m.owner[li];
    if (owner < 0) continue;
    for (const std::vector<Token>& st : m.logical[li].statements)
      for (std::size_t t = 0; t + 1 < st.size(); ++t) {
        const std::string word = st[t].kind == Token::Word ? Upper(st[t].text) : std::string();
        if (word == "GOTO" || word == "GOSUB" || word == "RESUME") {
          // Steps by two over the commas of a list: "On n GoTo 10, 20, 30" adds all three. "Resume
          // Next" adds nothing, as no number follows the word.
          for (std::size_t n = t + 1; n < st.size() && st[n].kind == Token::Number; n += 2) {
            targets[owner].insert(value(st[n].text));
            if (n + 1 >= st.size() || st[n + 1].text != ",") break;
          }
        } else if ((word == "THEN" || word == "ELSE") && st[t + 1].kind == Token::Number) {
          targets[owner].insert(value(st[t + 1].text));
        }
      }
  }
  std::vector<bool> fields(m.logical.size(), false);
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    if (l.label.empty() || !std::isdigit(static_cast<unsigned char>(l.label[0]))) continue;
    const bool rem = l.comment && Upper(l.tokens.back().text).rfind("REM", 0) == 0;
    if (l.statements.empty() && !rem) continue;
    if (l.tokens.size() > 1 && l.tokens[1].kind == Token::Colon && !l.tokens[1].spaced) continue;
    // The raw line is read because the position matters: the digits must start in the first column
    // with a blank, not a tab, right behind them.
    const std::string& line = m.lines[static_cast<std::size_t>(l.first)];
    if (line.compare(0, l.label.size(), l.label) != 0 || line.size() <= l.label.size() || line[l.label.size()] != ' ')
      continue;
    const int owner = m.owner[li];
    if (owner >= 0 && targets[owner].count(value(l.label))) continue;
    fields[li] = true;
  }
  return fields;
}

// A module's code as one stream of items (tokens, statement and line ends), each with its line.
struct Item {
  std::string text;
  // The physical line, counted from 0, used only for the report; items are compared by text alone.
  int line;
};

// Says what the stream leaves out or rewrites. ExactComments keeps comments to the letter,
// TrimmedComments and NoLineNumbers squeeze their blanks, and NoLineNumbers also drops number
// fields. NoComments and WithExpanded drop comments, and WithExpanded also drops line ends and
// writes out With members.
enum class Stream { ExactComments, TrimmedComments, NoLineNumbers, NoComments, WithExpanded };

std::vector<Item> CodeStream(const Module& m, Stream how) {
  std::vector<Item> items;
  // Header lines go in whole, one item each, so any change in them is seen in every kind of
  // stream.
  for (int i = 0; i < m.header; ++i) items.push_back({m.lines[static_cast<std::size_t>(i)], i});
  std::vector<std::string> with;  // the open With blocks' objects, expanded
  // A statement's tokens with every With member (a `.` after a blank, an operator or the start)
  // written out as the innermost With's object.
  auto expand = [&](const std::vector<Token>& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Token& t = s[i];
      // A dot right behind a word or a closing bracket continues an expression, as in a.b or
      // f(x).b; any other dot refers to the open With.
      const bool member = i > 0 && !t.spaced &&
                          (s[i - 1].kind == Token::Word || (s[i - 1].kind == Token::Punct && s[i - 1].text == ")"));
      if (how == Stream::WithExpanded && t.kind == Token::Punct && t.text == "." && !member)
        out += with.empty() ? std::string("(no With) ") : with.back();
      // Words are put in upper case and every token gets one blank behind it. So ".C = 1" inside
      // "With A.B" and a plain "A.B.C = 1" both come out as "A . B . C = 1 ".
      out += (t.kind == Token::Word ? Upper(t.text) : t.text) + " ";
    }
    return out;
  };
  const std::vector<bool> fields = NumberFields(m);
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    if (l.directive) {
      // The trailing comment comes off the directive, so a stream without comments does not see it
      // through this item.
      std::vector<Token> code = l.tokens;
      if (!code.empty() && code.back().kind == Token::Comment) code.pop_back();
      items.push_back({Join(code), l.first});
    }
    if (!l.label.empty() && !(fields[li] && how == Stream::NoLineNumbers)) items.push_back({Upper(l.label) + ":", l.first});
    for (std::size_t s = 0; s < l.statements.size(); ++s) {
      const auto& st = l.statements[s];
      if (how == Stream::WithExpanded) {
        if (!st.empty() && st[0].kind == Token::Word && Upper(st[0].text) == "WITH") {
          // The object is expanded while the outer With is still on the stack, so a nested "With
          // .D" inside "With A.B" is stored as "A . B . D ". With and End With add no items, so
          // putting in or taking out a block is no difference if the members still mean the same.
          with.push_back(expand(std::vector<Token>(st.begin() + 1, st.end())));
          continue;
        }
        if (st.size() == 2 && Upper(st[0].text) == "END" && Upper(st[1].text) == "WITH") {
          if (!with.empty()) with.pop_back();
          continue;
        }
        items.push_back({expand(st), l.first});
        continue;
      }
      // Separators and line ends are items too, so joining two statements on one line or splitting
      // them counts as a change in all streams but WithExpanded.
      if (s > 0) items.push_back({":", l.first});
      for (const Token& t : st) items.push_back({t.text, l.first});
    }
    if (l.comment && how != Stream::WithExpanded && how != Stream::NoComments) {
      std::string c = l.tokens.back().text;
      // Blanks at the end, and the indent of a continued comment's next line, are the layout's.
      if (how != Stream::ExactComments) {
        // Keeps the first blank of each run and drops the rest, then the loop below takes off
        // those at the end: "' a   b  " becomes "' a b".
        std::string squeezed;
        for (char ch : c)
          if (!IsSpace(ch) || squeezed.empty() || !IsSpace(squeezed.back())) squeezed += ch;
        c = squeezed;
        while (!c.empty() && IsSpace(c.back())) c.pop_back();
      }
      items.push_back({c, l.last});
    }
    // Lines that gave no item get no line end either. Blank lines can therefore come and go, and
    // with NoComments so can lines holding only a comment.
    if (how != Stream::WithExpanded &&
        (!l.label.empty() || !l.statements.empty() || l.directive || (l.comment && how != Stream::NoComments)))
      items.push_back({"(end of line)", l.last});
  }
  return items;
}

// Stops at the first item that differs, as everything after an added or lost item would be out of
// step. A stream that has run out is shown as "(end)", with a line index past the last line.
Differences CompareStreams(const std::string& before, const std::string& after, Stream how) {
  Module a = Parse(before), b = Parse(after);
  std::vector<Item> x = CodeStream(a, how), y = CodeStream(b, how);
  const std::size_t n = std::max(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < x.size() && i < y.size() && x[i].text == y[i].text) continue;
    int la = i < x.size() ? x[i].line : static_cast<int>(a.lines.size());
    int lb = i < y.size() ? y[i].line : static_cast<int>(b.lines.size());
    return {{la + 1,
             (how == Stream::WithExpanded ? "statement means something else: \"" : "code changed at \"") +
                 (i < x.size() ? x[i].text : "(end)") + "\" (now \"" + (i < y.size() ? y[i].text : "(end)") +
                 "\", line " + std::to_string(lb + 1) + ")",
             LineOr(a.lines, la), LineOr(b.lines, lb)}};
  }
  return {};
}

}  // namespace

Differences CompareTokens(const std::string& before, const std::string& after, bool exactComments) {
  return CompareStreams(before, after, exactComments ? Stream::ExactComments : Stream::TrimmedComments);
}
Differences CompareTokensExact(const std::string& before, const std::string& after) {
  return CompareTokens(before, after, true);
}
Differences CompareTokensFormatted(const std::string& before, const std::string& after) {
  return CompareTokens(before, after, false);
}
Differences CompareTokensUnnumbered(const std::string& before, const std::string& after) {
  return CompareStreams(before, after, Stream::NoLineNumbers);
}
Differences CompareWithoutComments(const std::string& before, const std::string& after) {
  return CompareStreams(before, after, Stream::NoComments);
}
Differences CompareWithExpanded(const std::string& before, const std::string& after) {
  return CompareStreams(before, after, Stream::WithExpanded);
}

namespace {

// Only numbers inside procedures count, so a number field elsewhere does not decide which way
// CompareInverted judges.
bool HasLineNumbers(const Module& m) {
  const std::vector<bool> fields = NumberFields(m);
  for (std::size_t li = 0; li < m.logical.size(); ++li)
    if (m.owner[li] >= 0 && fields[li]) return true;
  return false;
}

}  // namespace

// The old text decides the direction. Without line numbers the tool must have added them, under
// CompareNumbered's rules; with them it must have taken them all off and left the rest of the code
// alone.
Differences CompareInverted(const std::string& before, const std::string& after) {
  if (!HasLineNumbers(Parse(before))) return CompareNumbered(before, after);
  Differences out = CompareTokensUnnumbered(before, after);
  if (out.empty() && HasLineNumbers(Parse(after))) out.push_back({0, "line numbers left after taking them off", "", ""});
  return out;
}

// Two runs on a numbered module take its numbers off and put new ones on, which need not be the
// old ones, so numbers are ignored. A module that had none must come back byte for byte.
Differences CompareInvertedTwice(const std::string& before, const std::string& after) {
  return HasLineNumbers(Parse(before)) ? CompareTokensUnnumbered(before, after) : CompareIdentical(before, after);
}

namespace {

// What a module says, item by item in its order: each directive, label, statement and comment,
// with the procedure it stands in, and the physical line it starts on.
std::vector<std::pair<std::string, int>> CodeItems(const Module& m) {
  std::vector<std::pair<std::string, int>> items;
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    const int p = m.owner[li];
    // The procedure's kind and name are part of each item, so the same statement in another
    // procedure is no match for it.
    const std::string where = p < 0 ? std::string("| ") : ProcedureKey(m.procedures[static_cast<std::size_t>(p)]) + " | ";
    if (l.directive) {
      items.push_back({where + Join(l.tokens), l.first});
      continue;
    }
    if (!l.label.empty()) items.push_back({where + "label " + l.label, l.first});
    for (const auto& s : l.statements) items.push_back({where + Join(s), l.first});
    if (l.comment) items.push_back({where + l.tokens.back().text, l.first});
  }
  return items;
}

}  // namespace

// Code may be added but nothing lost or reordered: A, B becoming A, X, B passes, while B, A is
// reported at B. Taking the earliest match for each item is enough, since it leaves the most room
// for those that follow.
Differences CompareCodeKept(const std::string& before, const std::string& after) {
  const Module a = Parse(before), b = Parse(after);
  const auto was = CodeItems(a), is = CodeItems(b);
  // The original's items, in order, within the new ones: whatever was written in between.
  std::size_t j = 0;
  for (std::size_t i = 0; i < was.size(); ++i) {
    while (j < is.size() && is[j].first != was[i].first) ++j;
    if (j == is.size())
      return {{was[i].second + 1,
               "this is no longer there as it was, or no longer in its place: " + was[i].first.substr(0, 160),
               LineOr(a.lines, was[i].second), ""}};
    // Moves past the matched item so that it cannot serve twice: two equal statements before need
    // two after.
    ++j;
  }
  return {};
}

}  // namespace corpus
