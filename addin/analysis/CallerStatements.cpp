#include "analysis/CallerStatements.h"

#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The statement's first word (upper case) and the text after it.
std::string FirstWord(std::string_view statement, std::string& rest) {
  std::size_t i = 0;
  while (i < statement.size() && IsBlank(statement[i])) ++i;
  std::size_t end = i;
  while (end < statement.size() && vb::IsNameChar(statement[end])) ++end;
  rest = std::string(statement.substr(end));
  return vb::UCase(statement.substr(i, end - i));
}

bool OneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

// A statement that declares rather than runs: a variable, a constant, a procedure's title with
// its parameters, an external procedure, an event, a type or an enumeration.
bool IsDeclaration(std::string_view statement) {
  std::string rest;
  return OneOf(FirstWord(statement, rest), {"DIM", "STATIC", "CONST", "PRIVATE", "PUBLIC", "GLOBAL", "FRIEND",
                                            "DECLARE", "EVENT", "TYPE", "ENUM", "SUB", "FUNCTION", "PROPERTY"});
}

// Adds the names a declaration list or a parameter list declares, with their types.
void AddNames(std::string_view list, DeclaredNames& names) {
  for (const std::string& item : TopLevelItems(list)) {
    std::string text = vb::Trim(item);
    for (bool stripped = true; stripped;) {
      stripped = false;
      for (std::string_view word : {"Optional ", "ByVal ", "ByRef ", "ParamArray ", "WithEvents "})
        if (vb::IEquals(vb::Left(text, static_cast<long>(word.size())), word)) {
          text = vb::Trim(text.substr(word.size()));
          stripped = true;
        }
    }
    std::size_t end = 0;
    while (end < text.size() && vb::IsNameChar(text[end])) ++end;
    if (end == 0 || !vb::IsNameLetter(text[0])) continue;
    std::string type;
    if (const long as = vb::InStr(1, text, " As ", vb::vbTextCompare); as > 0) {
      type = vb::Trim(vb::Mid(text, as + 4));
      if (const long value = vb::InStr(type, " ="); value > 0) type = vb::Trim(vb::Left(type, value - 1));
      if (vb::IEquals(vb::Left(type, 4), "New ")) type = vb::Trim(type.substr(4));
    }
    names.emplace(vb::UCase(text.substr(0, end)), type);
  }
}

// The logical line that holds the physical line `line`, from its first physical line on, each
// continuation mark replaced by a blank so positions stay where they were; `first` gets its first
// line, `offset` the position (0-based) where `line` begins in it.
std::string LogicalLine(vbide::CodeModule& cm, long line, long& first, std::size_t& offset) {
  first = line;
  while (first > 1 && Is_Continued_Line(cm.Line(first - 1))) --first;
  std::string joined;
  for (long l = first;; ++l) {
    if (l == line) offset = joined.size();
    std::string text = cm.Line(l);
    if (l >= line && !Is_Continued_Line(text)) return joined + text;
    if (l >= cm.CountOfLines()) return joined + text;
    text = vb::RTrim(text);
    text.back() = ' ';
    joined += text;
  }
}

}  // namespace

bool CallerStatements::IsDeclarationOrComment(long line, long column) {
  long first = line;
  std::size_t offset = 0;
  const std::string logical = LogicalLine(cm_, line, first, offset);
  const CodeLine read = ReadCodeLine(logical);
  const std::size_t at = offset + static_cast<std::size_t>(std::max(1L, column) - 1);
  if (at >= read.comment) return true;
  for (const auto& [start, end] : read.statements)
    if (at >= start && at < end) {
      if (IsDeclaration(std::string_view(logical).substr(start, end - start))) return true;
      break;
    }
  if (line > cm_.CountOfDeclarationLines()) return false;
  ModuleNames();
  return static_cast<std::size_t>(line) < inBlock_.size() && inBlock_[static_cast<std::size_t>(line)];
}

const DeclaredNames& CallerStatements::ProcedureNames(long line) {
  static const DeclaredNames kNone;
  // The IDE's map finds the procedure at once; the scan asks for many lines of few procedures.
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  const std::string name = cm_.ProcOfLine(line, kind);
  if (name.empty()) return kNone;
  auto [found, added] = procedures_.try_emplace(name + "|" + std::to_string(kind));
  if (!added) return found->second;
  DeclaredNames& names = found->second;
  const long title = cm_.ProcBodyLine(name, kind);
  const long end = cm_.ProcStartLine(name, kind) + cm_.ProcCountLines(name, kind) - 1;
  for (long l = title; l <= end; ++l) {
    long first = l;
    std::size_t offset = 0;
    const std::string logical = LogicalLine(cm_, l, first, offset);
    while (l < end && Is_Continued_Line(cm_.Line(l))) ++l;
    bool firstStatement = true;
    for (const auto& [start, stop] : ReadCodeLine(logical).statements) {
      const std::string_view statement = std::string_view(logical).substr(start, stop - start);
      std::string rest;
      const std::string word = FirstWord(statement, rest);
      const bool titleStatement = first == title && firstStatement;
      firstStatement = false;
      if (titleStatement) {
        // The parameters: the list in the title's first parentheses.
        const std::size_t open = statement.find('(');
        const std::size_t close = open == std::string_view::npos ? open : ClosingParen(statement, open);
        if (close != std::string_view::npos) AddNames(statement.substr(open + 1, close - open - 1), names);
      } else if (OneOf(word, {"DIM", "STATIC", "CONST"})) {
        std::string list = rest;
        std::string more;
        if (word == "STATIC" && FirstWord(rest, more) == "CONST") list = more;
        AddNames(list, names);
      }
    }
  }
  return names;
}

const DeclaredNames& CallerStatements::ModuleNames() {
  if (moduleRead_) return module_;
  moduleRead_ = true;
  const long count = std::min(cm_.CountOfDeclarationLines(), cm_.CountOfLines());
  inBlock_.assign(static_cast<std::size_t>(count) + 1, false);
  bool block = false;
  for (long l = 1; l <= count; ++l) {
    long first = l;
    std::size_t offset = 0;
    const std::string logical = LogicalLine(cm_, l, first, offset);
    const CodeLine read = ReadCodeLine(logical);
    const long from = l;
    while (l < count && Is_Continued_Line(cm_.Line(l))) ++l;
    if (read.statements.empty()) continue;
    const auto [start, stop] = read.statements.front();
    std::string rest;
    const std::string word = FirstWord(std::string_view(logical).substr(start, stop - start), rest);
    if (block) {
      for (long b = from; b <= l; ++b) inBlock_[static_cast<std::size_t>(b)] = true;
      if (word == "END") block = false;
      continue;
    }
    if (OneOf(word, {"PRIVATE", "PUBLIC", "GLOBAL", "FRIEND"})) {
      std::string after;
      const std::string next = FirstWord(rest, after);
      if (OneOf(next, {"TYPE", "ENUM"})) {
        block = true;
        continue;
      }
      if (OneOf(next, {"SUB", "FUNCTION", "PROPERTY", "DECLARE", "EVENT", "CONST"})) continue;
      // A WithEvents variable's word goes with the names.
      AddNames(next == "DIM" ? after : rest, module_);
    } else if (OneOf(word, {"TYPE", "ENUM"})) {
      block = true;
    } else if (word == "DIM") {
      AddNames(rest, module_);
    }
  }
  return module_;
}

}  // namespace qv
