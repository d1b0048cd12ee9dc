#include "StillCompiles.h"

#include <cctype>
#include <map>
#include <sstream>

#include "VbCode.h"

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
    if (m.lines[static_cast<std::size_t>(i)].size() > 1023)
      out.push_back({"a line of more than 1,023 characters", i + 1, line(i).substr(0, 120)});

  // Per scope (-1: the module) and name, where it is declared; per procedure and label, where defined.
  std::map<std::pair<int, std::string>, std::vector<Declared>> names, labels;
  int depth = 0;
  for (std::size_t li = 0; li < m.logical.size(); ++li) {
    const LogicalLine& l = m.logical[li];
    const int proc = m.owner[li];
    if (l.last - l.first > 24)
      out.push_back({"a statement with more than 24 line continuations " + where(li), l.first + 1, line(l.first)});
    for (const Token& t : l.tokens)
      if (t.kind == Token::Word && t.text.size() > 255 && t.text[0] != '[')
        out.push_back({"a name of more than 255 characters " + where(li), l.first + 1, t.text.substr(0, 60)});
    if (l.directive) {
      const std::string word = l.tokens.size() > 1 ? Upper(l.tokens[1].text) : "";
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

Differences CompareStillCompiles(const std::string& before, const std::string& after) {
  std::map<std::string, int> had;
  for (const CompileFault& f : CompileFaults(before)) ++had[f.key];
  Differences out;
  for (const CompileFault& f : CompileFaults(after))
    if (had[f.key]-- <= 0) out.push_back({f.line, "VB would refuse it: " + f.key, "", f.text});
  return out;
}

}  // namespace corpus
