// The declaration line of a procedure: its name, kind, return type and parameter list.
#include "codemodel/modVBIDEFunctionsDeclaration.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"

namespace qv {

using namespace vbidefunctions;

std::string JoinedDeclaration(const vbide::CodeModule& cm, long line) {
  const std::string joined = StatementAt(cm, line);
  const vbide::code::CodeLine read = vbide::code::ReadCodeLine(joined);
  if (read.statements.empty()) return {};
  const auto [begin, end] = read.statements.front();
  return joined.substr(begin, end - begin);
}

// Position (0-based) of the parenthesis that closes the one at `open`; quoted defaults are skipped.
std::size_t ClosingParen(std::string_view text, std::size_t open) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The parameters between the declaration's parentheses, split at the commas between them.
std::vector<std::string> TopLevelItems(std::string_view text) {
  std::vector<std::string> items;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ',' && depth == 0) {
        items.push_back(current);
        current.clear();
        continue;
      }
    }
    current += c;
  }
  items.push_back(current);
  return items;
}

// ---- the declaration line --------------------------------------------------------------------

std::string Find_Procedure_Name(vbide::CodeModule& cm, long line) {
  return Rethrow("Find_Procedure_Name", [&] {
    // The four words go wherever they stand, but only as whole words: the letters of "Sub" inside
    // SubmitOrder stay. Every other word stays, so a Static or Friend procedure keeps that word
    // (and the blanks around a removed word) in front of its name.
    std::string text = LineOf(cm, line);
    for (std::string_view word : {"Public", "Private", "Sub", "Function"}) text = RemoveWholeWord(text, word);
    text = vb::Trim(text);
    std::string name = vb::RTrim(text.substr(0, text.find('(')));
    // A type character is no part of the name: Function Typed$ is Typed.
    const std::vector<Declared> title = ReadDeclaredNames(LineOf(cm, line), false);
    if (!name.empty() && !title.empty() && title.front().kind == DeclKind::Procedure && title.front().typeChar)
      name.pop_back();
    return name;
  });
}

std::string WithoutStaticWord(std::string_view name) {
  if (vb::Left(name, 7) == "Static ") return vb::LTrim(vb::Mid(name, 8));
  return std::string(name);
}

std::string ProcedureOwnName(vbide::CodeModule& cm, long title) {
  std::string name = WithoutStaticWord(Find_Procedure_Name(cm, title));
  if (vb::Left(name, 7) == "Friend ") name = WithoutStaticWord(vb::LTrim(vb::Mid(name, 8)));
  return name;
}

std::string Find_Procedure_Type(vbide::CodeModule& cm, long line, bool documentor) {
  auto body = [&] {
    std::vector<std::string> words = vb::Split(vb::Trim(LineOf(cm, line)), " ");
    for (const std::string& word : words)
      if (!word.empty() && word != "Public" && word != "Private") return word;
    return std::string();
  };
  if (documentor)
    return Report(true, "Find_Procedure_Type", std::string(), ModuleData(cm, "lngPosition - " + std::to_string(line)), body);
  return Rethrow("Find_Procedure_Type", body);
}

std::string Find_Procedure_Return_Type(vbide::CodeModule& cm, long line, bool documentor) {
  auto body = [&]() -> std::string {
    const std::string text = JoinedDeclaration(cm, line);
    Title title;
    if (ReadTitle(text, title) && title.type == 0) return "Nothing";
    const std::vector<Declared> declared = ReadDeclaredNames(text, false);
    if (declared.empty() || declared.front().kind != DeclKind::Procedure) return "Variant";
    return TypeAsWritten(declared.front());
  };
  if (documentor)
    return Report(true, "Find_Procedure_Return_Type", std::string(),
                  ModuleData(cm, "lngPosition - " + std::to_string(line)), body);
  return Rethrow("Find_Procedure_Return_Type", body);
}

std::string Format_Procedure_Title(std::string_view declaration) {
  return vb::Guard(kModule, "Format_Procedure_Title", std::string(), [&] {
    long p = vb::InStr(declaration, "(");
    if (vb::Len(declaration) - p < 74) return std::string(declaration);
    long c = vb::InStrRev(declaration, ",");
    if (c == 0) vb::Raise(vb::vbErrInvalidProcedureCall);
    return vb::Left(declaration, c - 1) + ", _ " + "\r" + vb::Space(p) + vb::Trim(vb::Mid(declaration, c + 1));
  });
}

}  // namespace qv
