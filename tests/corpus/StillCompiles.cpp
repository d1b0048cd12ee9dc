#include "StillCompiles.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "VbCode.h"
#include "vbrt/CodePage.h"

namespace corpus {
namespace {

bool Is(const Token& t, const char* upper) { return t.kind == Token::Word && Upper(t.text) == upper; }

// The names a statement outside procedures declares in the module's scope.
std::vector<std::string> ModuleNames(const std::vector<Token>& s) {
  std::size_t k = 0;
  bool scoped = false;
  while (k < s.size() && (Is(s[k], "PUBLIC") || Is(s[k], "PRIVATE") || Is(s[k], "GLOBAL") || Is(s[k], "DIM"))) {
    scoped = true;
    ++k;
  }
  if (k >= s.size()) return {};
  if (Is(s[k], "DECLARE")) {
    return k + 2 < s.size() ? std::vector<std::string>{NameKey(s[k + 2].text)} : std::vector<std::string>{};
  }
  if (Is(s[k], "TYPE") || Is(s[k], "ENUM"))
    return k + 1 < s.size() ? std::vector<std::string>{NameKey(s[k + 1].text)} : std::vector<std::string>{};
  const bool constant = Is(s[k], "CONST");
  if (!constant && (!scoped || Is(s[k], "SUB") || Is(s[k], "FUNCTION") || Is(s[k], "PROPERTY") || Is(s[k], "EVENT") ||
                    Is(s[k], "STATIC") || Is(s[k], "FRIEND")))
    return {};
  if (constant) ++k;
  std::vector<std::string> out;
  int depth = 0;
  bool expectName = true;
  for (; k < s.size(); ++k) {
    const Token& t = s[k];
    if (t.kind == Token::Punct && t.text == "(") ++depth;
    if (t.kind == Token::Punct && t.text == ")") --depth;
    if (depth == 0 && t.kind == Token::Punct && t.text == ",") {
      expectName = true;
      continue;
    }
    if (!expectName || t.kind != Token::Word || Is(t, "WITHEVENTS")) continue;
    out.push_back(NameKey(t.text));
    expectName = false;
  }
  return out;
}

struct Declared {
  std::string context;
  int line;
  std::string text;
};

// A statement VB takes outside procedures: an option, a declaration, an Implements, a Deftype, a
// hidden attribute line, the end of a Type or Enum.
bool IsModuleLevel(const std::vector<Token>& s) {
  if (s.empty()) return true;
  const std::string first = Upper(s[0].text);
  if (s[0].kind != Token::Word) return false;
  static const char* const kWords[] = {"OPTION",  "PUBLIC",  "PRIVATE", "GLOBAL",  "DIM",     "CONST",  "DECLARE",
                                       "TYPE",    "ENUM",    "EVENT",   "IMPLEMENTS", "ATTRIBUTE", "DEFBOOL", "DEFBYTE",
                                       "DEFINT",  "DEFLNG",  "DEFCUR",  "DEFSNG",  "DEFDBL",  "DEFDEC", "DEFDATE",
                                       "DEFSTR",  "DEFOBJ",  "DEFVAR",  "FRIEND"};
  for (const char* w : kWords)
    if (first == w) return true;
  return s.size() == 2 && first == "END" && (Is(s[1], "TYPE") || Is(s[1], "ENUM"));
}

// A line of a Type or Enum block (`block`: "TYPE" or "ENUM") that VB takes there: a Type's member
// `name[(bounds)] As type`, an Enum's `name [= value]`, the block's End.
bool IsMember(const std::vector<Token>& s, const std::string& block) {
  if (s.empty()) return true;
  if (s.size() == 2 && Is(s[0], "END")) return Is(s[1], block.c_str());
  if (s[0].kind != Token::Word) return false;
  if (block == "TYPE") return s.size() >= 3 && (Is(s[1], "AS") || (s[1].kind == Token::Punct && s[1].text == "("));
  return s.size() == 1 || (s[1].kind == Token::Punct && s[1].text == "=");
}

// A string literal without its closing quote: an odd number of quote characters.
bool Unterminated(const Token& t) {
  return t.kind == Token::String && std::count(t.text.begin(), t.text.end(), '"') % 2 == 1;
}

}  // namespace

std::vector<CompileFault> CompileFaults(const std::string& text) {
  const Module m = Parse(text);
  std::vector<CompileFault> out;
  auto line = [&](int i) { return i >= 0 && i < static_cast<int>(m.lines.size()) ? m.lines[static_cast<std::size_t>(i)] : std::string(); };
  auto where = [&](std::size_t li) {
    const int p = m.owner[li];
    return p < 0 ? std::string("outside procedures")
                 : "in " + m.procedures[static_cast<std::size_t>(p)].kind + " " + m.procedures[static_cast<std::size_t>(p)].name;
  };
  for (int i = m.header; i < static_cast<int>(m.lines.size()); ++i)
    if (vb::CharCount(m.lines[static_cast<std::size_t>(i)]) > 1023)
      out.push_back({"a line of more than 1,023 characters", i + 1, line(i).substr(0, 120)});

  // Per scope (-1: the module) and name, where it is declared; per procedure and label, where defined.
  std::map<std::pair<int, std::string>, std::vector<Declared>> names, labels;
  int depth = 0;
  bool selectOpen = false;  // the last statement read was a Select Case
  bool declared = false;    // a declaration stands above
  struct SelectInBlock {
    bool entry, anyOpen, hasElse;  // open at the #If; left open by a branch; an #Else seen
  };
  std::vector<SelectInBlock> selects;
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    const int proc = m.owner[li];
    if (l.last - l.first > 24)
      out.push_back({"a statement with more than 24 line continuations " + where(li), l.first + 1, line(l.first)});
    for (const Token& t : l.tokens)
      if (t.kind == Token::Word && vb::CharCount(t.text) > 255 && t.text[0] != '[')
        out.push_back({"a name of more than 255 characters " + where(li), l.first + 1, t.text.substr(0, 60)});
    if (l.directive) {
      const std::string word = l.tokens.size() > 1 ? Upper(l.tokens[1].text) : "";
      // A Select Case's first Case is still to come, below a block, in any build that had none
      // yet: one whose branch left it open, or (without #Else) one that takes no branch.
      if (word == "IF") {
        selects.push_back({selectOpen, false, false});
      } else if (!selects.empty() && (word == "ELSE" || word == "ELSEIF")) {
        selects.back().anyOpen = selects.back().anyOpen || selectOpen;
        selects.back().hasElse = selects.back().hasElse || word == "ELSE";
        selectOpen = selects.back().entry;
      } else if (!selects.empty() && word == "END") {
        selectOpen = selects.back().anyOpen || selectOpen || (!selects.back().hasElse && selects.back().entry);
        selects.pop_back();
      }
      if (word == "IF") ++depth;
      if ((word == "ELSE" || word == "ELSEIF") && depth == 0)
        out.push_back({"#Else without #If", l.first + 1, line(l.first)});
      if (word == "END" && --depth < 0) {
        out.push_back({"#End If without #If", l.first + 1, line(l.first)});
        depth = 0;
      }
      continue;
    }
    if (!l.label.empty() && proc >= 0) labels[{proc, Upper(l.label)}].push_back({l.context, l.first, line(l.first)});
    for (const Token& t : l.tokens)
      if (Unterminated(t)) out.push_back({"an unterminated string literal " + where(li), l.first + 1, line(l.first)});
    if (!l.block.empty()) {
      // Inside a Type or Enum block VB takes its members only: no declaration, no statement.
      for (const auto& s : l.statements)
        if (!IsMember(s, l.block))
          out.push_back({l.block == "TYPE" ? "a declaration or statement inside a Type"
                                           : "a declaration or statement inside an Enum",
                         l.first + 1, line(l.first)});
    } else if (proc < 0) {
      // Outside procedures VB takes declarations only, and below the first procedure nothing but
      // comments: no declaration either.
      const bool below = !m.procedures.empty() && static_cast<int>(li) > m.procedures[0].title;
      // Deftype statements before every declaration.
      for (const auto& s : l.statements) {
        const bool setting = !s.empty() && s[0].kind == Token::Word &&
                             (Is(s[0], "OPTION") || Is(s[0], "ATTRIBUTE") || (Upper(s[0].text).rfind("DEF", 0) == 0 && IsModuleLevel(s)));
        if (setting && declared && Upper(s[0].text).rfind("DEF", 0) == 0)
          out.push_back({"a Deftype statement below a declaration", l.first + 1, line(l.first)});
        if (!setting && IsModuleLevel(s) && !s.empty()) declared = true;
      }
      if (!l.label.empty()) out.push_back({"a label outside procedures", l.first + 1, line(l.first)});
      for (const auto& s : l.statements) {
        if (below && s.size() == 2 && Is(s[0], "END") && (Is(s[1], "SUB") || Is(s[1], "FUNCTION") || Is(s[1], "PROPERTY")))
          continue;
        if (below)
          out.push_back({IsModuleLevel(s) ? "a declaration below the first procedure" : "a statement between procedures",
                         l.first + 1, line(l.first)});
        else if (!IsModuleLevel(s))
          out.push_back({"a statement in the declarations", l.first + 1, line(l.first)});
      }
    }
    if (proc >= 0) {
      // Between Select Case and its first Case, VB takes nothing but comments: no label either,
      // not even one in front of that Case.
      if (!l.label.empty() && selectOpen)
        out.push_back({"a label between Select Case and its first Case " + where(li), l.first + 1, line(l.first)});
      for (const auto& s : l.statements) {
        if (selectOpen && !(Is(s[0], "CASE") || (s.size() >= 2 && Is(s[0], "END") && Is(s[1], "SELECT"))))
          out.push_back({"a statement between Select Case and its first Case " + where(li), l.first + 1, line(l.first)});
        selectOpen = s.size() >= 2 && Is(s[0], "SELECT") && Is(s[1], "CASE");
      }
    } else {
      selectOpen = false;
    }
    for (const auto& s : l.statements) {
      if (proc < 0) {
        if (s.size() == 2 && Is(s[0], "END") && (Is(s[1], "SUB") || Is(s[1], "FUNCTION") || Is(s[1], "PROPERTY")))
          out.push_back({"End " + s[1].text + " outside a procedure", l.first + 1, line(l.first)});
        for (const std::string& n : ModuleNames(s)) names[{-1, n}].push_back({l.context, l.first, line(l.first)});
        continue;
      }
      if (IsTitle(s)) {
        for (const auto& [n, type] : Parameters(s)) names[{proc, n}].push_back({l.context, l.first, line(l.first)});
      } else if (IsDeclaration(s)) {
        for (const std::string& n : DeclaredNames(s)) names[{proc, NameKey(n)}].push_back({l.context, l.first, line(l.first)});
      }
    }
  }
  if (depth > 0) out.push_back({"#If without #End If", 0, ""});
  for (std::size_t p = 0; p < m.procedures.size(); ++p) {
    const Procedure& proc = m.procedures[p];
    const std::string own = Upper(proc.kind.substr(0, proc.kind.find(' ')));
    const int title = m.logical[static_cast<std::size_t>(proc.title)].first;
    if (proc.endKind.empty())
      out.push_back({proc.kind + " " + proc.name + " has no End", title + 1, line(title)});
    else if (proc.endKind != own)
      out.push_back({proc.kind + " " + proc.name + " ends with End " + proc.endKind, title + 1, line(title)});
    const std::string name = NameKey(proc.name);
    names[{-1, proc.kind.rfind("Property", 0) == 0 ? Upper(proc.kind) + " " + name : name}].push_back(
        {proc.context, title, line(title)});
    // Attribute lines only right under the title(s), and every On Error GoTo's label in reach.
    bool code = false;
    for (int li = proc.title; li <= proc.end; ++li) {
      const LogicalLine& l = m.logical[static_cast<std::size_t>(li)];
      if (l.directive) continue;
      if (!l.label.empty()) code = true;
      for (const auto& s : l.statements) {
        if (!s.empty() && Is(s[0], "ATTRIBUTE")) {
          if (code)
            out.push_back({"an Attribute line below the first statement of " + proc.name, l.first + 1, line(l.first)});
          continue;
        }
        if (li == proc.title || IsTitle(s)) continue;
        code = true;
        if (s.size() == 4 && Is(s[0], "ON") && Is(s[1], "ERROR") && Is(s[2], "GOTO") && s[3].text != "0") {
          auto found = labels.find({static_cast<int>(p), Upper(s[3].text)});
          bool reached = false;
          if (found != labels.end())
            for (const Declared& d : found->second) reached = reached || Together(d.context, l.context);
          if (!reached)
            out.push_back({"On Error GoTo " + s[3].text + " without its label in " + proc.name, l.first + 1, line(l.first)});
        }
      }
    }
  }
  auto twice = [&](const auto& table, const std::string& what) {
    for (const auto& [key, where] : table)
      for (std::size_t i = 1; i < where.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (Together(where[i].context, where[j].context)) {
            const std::string scope = key.first < 0 ? std::string("the module")
                                                     : m.procedures[static_cast<std::size_t>(key.first)].name;
            out.push_back({what + " " + key.second + " twice in " + scope, where[i].line + 1, where[i].text});
            j = i;
          }
  };
  twice(names, "name declared");
  twice(labels, "label or line number");
  return out;
}

namespace {

// The module's #If and #End If lines.
std::pair<int, int> Directives(const std::string& text) {
  const Module m = Parse(text);
  std::pair<int, int> count;
  for (const LogicalLine& l : m.logical) {
    if (!l.directive || l.tokens.size() < 2) continue;
    if (Upper(l.tokens[1].text) == "IF") ++count.first;
    if (Upper(l.tokens[1].text) == "END") ++count.second;
  }
  return count;
}

}  // namespace

Differences CompareStillCompiles(const std::string& before, const std::string& after) {
  std::map<std::string, int> had;
  for (const CompileFault& f : CompileFaults(before)) ++had[f.key];
  Differences out;
  for (const CompileFault& f : CompileFaults(after))
    if (had[f.key]-- <= 0) out.push_back({f.line, "VB would refuse it: " + f.key, "", f.text});
  // A command that writes code adds or takes no directive: a pair split or doubled is a block changed.
  const auto [ifs, ends] = Directives(before);
  const auto [ifsNow, endsNow] = Directives(after);
  if (ifs != ifsNow || ends != endsNow)
    out.push_back({0,
                   "the module had " + std::to_string(ifs) + " #If and " + std::to_string(ends) + " #End If, now " +
                       std::to_string(ifsNow) + " and " + std::to_string(endsNow),
                   "", ""});
  return out;
}

}  // namespace corpus
