// The recoder's commands from the Add-Ins menu on every procedure, run, or line they act on.
#include "Checker.h"

#include <algorithm>

namespace corpus {

namespace {

// The procedures of a code window: (title's first line, title's last line, End's first line,
// End's last line), 1-based, last procedure first, so that a command's added or removed lines
// never move the procedures still to do.
struct Range {
  int titleFirst, titleLast, endFirst, endLast;
};

std::vector<Range> Procedures(const Component& c) {
  const Module m = Pane(c);
  std::vector<Range> out;
  for (auto it = m.procedures.rbegin(); it != m.procedures.rend(); ++it) {
    const auto& t = m.logical[static_cast<std::size_t>(it->title)];
    const auto& e = m.logical[static_cast<std::size_t>(it->end)];
    out.push_back({t.first + 1, t.last + 1, e.first + 1, e.last + 1});
  }
  return out;
}

// The runs of two or more lines of one procedure, each one statement that starts with the same
// object and a dot (`r.Left = 1` / `r.Top = 2`): 1-based first and last line, last run first.
std::vector<std::pair<int, int>> WithRuns(const Component& c) {
  corpus::Module m = Pane(c);
  auto object = [&](std::size_t li) -> std::string {
    const corpus::LogicalLine& l = m.logical[li];
    if (m.owner[li] < 0 || l.first != l.last || l.directive || !l.label.empty() || l.comment ||
        l.statements.size() != 1)
      return {};
    const auto& s = l.statements[0];
    if (s.size() < 3 || s[0].kind != corpus::Token::Word || s[1].text != "." || s[1].spaced) return {};
    return Lower(s[0].text);
  };
  std::vector<std::pair<int, int>> runs;
  for (std::size_t li = 0; li < m.logical.size();) {
    const std::string o = object(li);
    std::size_t end = li + 1;
    while (!o.empty() && end < m.logical.size() && m.owner[end] == m.owner[li] && object(end) == o) ++end;
    if (end - li >= 2) runs.push_back({m.logical[li].first + 1, m.logical[end - 1].last + 1});
    li = end;
  }
  std::reverse(runs.begin(), runs.end());
  return runs;
}

// Split Line on every line of 95 characters or more; Join Lines on every statement continued in
// its code (not a comment's); last line first.
std::vector<int> LongLines(const Component& c) {
  std::vector<int> out;
  for (std::size_t i = c.pane.size(); i-- > 0;)
    if (c.pane[i].size() >= 95) out.push_back(static_cast<int>(i) + 1);
  return out;
}

std::vector<int> ContinuedStatements(const Component& c) {
  corpus::Module m = Pane(c);
  std::vector<int> out;
  for (auto it = m.logical.rbegin(); it != m.logical.rend(); ++it) {
    if (it->last == it->first) continue;
    bool inCode = true;
    for (int i = it->first; i < it->last; ++i) {
      auto t = corpus::Tokenize(m.lines[static_cast<std::size_t>(i)]);
      inCode = inCode && (t.empty() || t.back().kind != corpus::Token::Comment);
    }
    if (inCode) out.push_back(it->first + 1);
  }
  return out;
}

}  // namespace

void Checker::Recoder(const Project& p, const fs::path& dir) {
  auto menu = [](const std::string& caption) { return "menu 1 Add-Ins \"" + caption + "\"\n"; };
  auto line = [](int l) { return "select " + std::to_string(l) + " 1\n"; };
  auto lines = [](int a, int b) { return "select " + std::to_string(a) + " 1 " + std::to_string(b) + " 1\n"; };
  auto body = [&](const Range& r) { return line(r.titleLast < r.endFirst ? r.titleLast + 1 : r.titleFirst); };
  // The command with the cursor at the start of each of the lines.
  auto atEach = [&](std::vector<int> (*where)(const Component&), const std::string& caption) {
    return [=](const Component& c) {
      std::string edits;
      for (int l : where(c)) edits += line(l) + menu(caption);
      return edits;
    };
  };
  auto perProcedure = [](const std::function<std::string(const Range&)>& edit) {
    return [edit](const Component& c) {
      std::string edits;
      for (const Range& r : Procedures(c)) edits += edit(r);
      return edits;
    };
  };
  struct Pass {
    const char* command;
    std::function<std::string(const Component&)> edit;
    Compare compare;
  };
  const Pass passes[] = {
      {"move-declarations", perProcedure([&](const Range& r) { return body(r) + menu("Move Declarations"); }),
       corpus::CompareDeclarationsMoved},
      {"sort-lines",
       perProcedure([&](const Range& r) {
         return r.endFirst - 1 > r.titleLast + 1 ? lines(r.titleLast + 1, r.endFirst - 1) + menu("Sort Lines")
                                                  : std::string();
       }),
       corpus::CompareLinesSorted},
      {"comment-uncomment",
       perProcedure([&](const Range& r) {
         return lines(r.titleFirst, r.endLast) + menu("Comment Block") + lines(r.titleFirst, r.endLast) +
                menu("Uncomment Block");
       }),
       corpus::CompareIdentical},
      {"auto-with",
       [&](const Component& c) {
         std::string edits;
         for (const auto& [first, last] : WithRuns(c)) edits += lines(first, last) + menu("Auto With");
         return edits;
       },
       corpus::CompareWithExpanded},
      {"split-join", atEach(LongLines, "Split Line"), corpus::CompareTokensExact},
      {"split-join", atEach(ContinuedStatements, "Join Lines"), corpus::CompareTokensExact},
      // Numbers added to every whole procedure: the code's tokens stay; then removed again: given back.
      {"selection-numbers",
       perProcedure([&](const Range& r) { return lines(r.titleFirst, r.endLast) + menu("Add Line Numbers"); }),
       corpus::CompareTokensUnnumbered},
      {"selection-numbers",
       perProcedure([&](const Range& r) {
         return lines(r.titleFirst, r.endLast) + menu("Add Line Numbers") + lines(r.titleFirst, r.endLast) +
                menu("Remove Line Numbers");
       }),
       // Each line given back as it was, blanks included, where the code had no numbers.
       corpus::CompareInvertedTwice},
      {"format-procedure", perProcedure([&](const Range& r) { return body(r) + menu("Format Procedure"); }),
       corpus::CompareTokensFormatted},
  };
  for (const Pass& pass : passes) {
    if (!Wanted(pass.command)) continue;
    PerModule(p, dir, pass.command, {},
              [&](const Component& c) {
                std::string edits = pass.edit(c);
                return edits.empty() ? edits : "code " + c.name + "\n" + edits;
              },
              pass.compare);
  }
}

}  // namespace corpus
