#include "codemodel/modDeclarations.h"

#include "codemodel/modCodeMaintainance.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbide/VBE.h"
#include "vbrt/Clock.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modDeclarations";

// Cut before the last apostrophe, as the type readers do.
std::string WithoutTrailingComment(std::string_view piece) {
  std::string text = vb::Trim(piece);
  long p = vb::InStrRev(text, "'");
  if (p > 0) text = vb::Trim(vb::Left(text, p - 1));
  return text;
}

// Removes the word from the first `width` characters when it stands there.
std::string RemoveLeading(std::string_view text, std::string_view word, long width) {
  std::string head = vb::Left(text, width);
  if (vb::InStr(head, word) == 0) return std::string(text);
  return vb::Trim(vb::Replace(head, word, "", 1, 1) + vb::Mid(text, width + 1));
}

// WithEvents is a word of the declaration, as Dim is, and may stand before each variable of it.
std::string WithoutWithEvents(std::string piece) {
  constexpr std::string_view kWithEvents = "WithEvents ";
  if (vb::IStartsWith(piece, kWithEvents)) piece = vb::Trim(piece.substr(kWithEvents.size()));
  return piece;
}

std::string ActiveProjectName(const vbide::CodeModule& cm) {
  auto* component = cm.Parent();
  auto* project = component ? component->Project() : nullptr;
  auto* vbe = project ? project->VBE() : nullptr;
  auto active = vbe ? vbe->ActiveVBProject() : nullptr;
  return active ? active->Name() : std::string();
}

}  // namespace

std::shared_ptr<colDeclarations> Get_Module_Declarations(vbide::CodeModule& cm) {
  return vb::Guard(kModule, "Get_Module_Declarations", std::shared_ptr<colDeclarations>(), [&] {
    auto result = std::make_shared<colDeclarations>();
    const std::string project = ActiveProjectName(cm);
    for (long i = 1; i <= cm.CountOfDeclarationLines(); ++i) {
      std::string line = vb::Trim(cm.Lines(i, 1));
      if (Is_Comment_Line(line)) continue;
      bool scoped = vb::InStr(vb::Left(line, 6), "Public") > 0 || vb::InStr(vb::Left(line, 7), "Private") > 0 ||
                    vb::InStr(vb::Left(line, 3), "Dim") > 0;
      bool declare = vb::InStr(vb::Left(line, 14), "Public Declare") > 0 ||
                     vb::InStr(vb::Left(line, 15), "Private Declare") > 0;
      if (!scoped || declare) continue;
      std::vector<std::string> words = vb::Split(line, " ");
      if (words.size() > 1 && words[1] == "Const") continue;
      // A comma inside a trailing comment would make a record of its own.
      line = vb::Trim(Remove_Comments(line, false));
      line = RemoveLeading(line, "Private", 7);
      line = RemoveLeading(line, "Public", 6);
      line = RemoveLeading(line, "Dim", 3);
      for (const std::string& raw : vb::Split(line, ",")) {
        std::string piece = WithoutWithEvents(vb::Trim(raw));
        std::string name = Extract_Name(piece), prefix = Extract_Prefix(piece), type = Extract_Type(piece);
        result->Add(name, name, prefix, prefix, type, "Module", project, "", vb::Mid(prefix, 2),
                    std::to_string(result->Count() + 1));
      }
    }
    return result;
  });
}

std::shared_ptr<colDeclarations> Get_Procedure_Declarations(std::string_view projectName, vbide::CodeModule& cm,
                                                            long firstLine, long endLine) {
  return vb::Guard(kModule, "Get_Procedure_Declarations", std::shared_ptr<colDeclarations>(), [&] {
    auto result = std::make_shared<colDeclarations>();
    for (long i = firstLine; i == firstLine || i < endLine; ++i) {
      vb::DoEvents();
      std::string raw = cm.Lines(i, 1);
      if (Is_Comment_Line(raw) || vb::InStr(vb::Left(vb::Trim(raw), 3), "Dim") == 0) continue;
      std::string line = vb::Trim(Remove_Comments(raw, false));
      line = RemoveLeading(line, "Dim", 3);
      for (const std::string& piece : vb::Split(line, ",")) {
        std::string library(projectName), className;
        if (vb::InStr(piece, ".") > 0)
          Split_Qualified_Type(piece, library, className);
        else
          className = Extract_Type(vb::Trim(piece));
        std::string trimmed = vb::Trim(piece);
        std::string name = Extract_Name(trimmed), kept = name, type = Extract_Type(trimmed),
                    prefix = Extract_Prefix(trimmed);
        if (name.empty() && prefix == "i" && (type == "Integer" || type == "Long")) name = "Count";
        if (vb::Trim(name).empty() && !vb::Trim(prefix).empty()) {
          name = vb::UCase(vb::Left(prefix, 1)) + vb::Mid(prefix, 2);
          kept = prefix;
          prefix.clear();
        }
        result->Add(kept, name, prefix, "", type, "Procedure", library, className, "");
      }
    }
    return result;
  });
}

std::string Extract_Prefix(std::string_view piece) {
  return vb::Guard(kModule, "Extract_Prefix", std::string(), [&] {
    long p = FirstCapitalLetter(piece);
    return p == 0 ? std::string() : vb::Trim(vb::Left(piece, p - 1));
  });
}

// The keyword As is found in any letter case: the IDE shows it as "As", but declarations the
// add-in writes itself (" AS ") keep the capitals they were written with.
std::string Extract_Name(std::string_view piece) {
  return vb::Guard(kModule, "Extract_Name", std::string(), [&]() -> std::string {
    long a = vb::InStrRev(piece, " As ", -1, vb::vbTextCompare);
    if (a > 0) {
      std::string q = vb::Left(piece, a);
      long i = FirstCapitalLetter(q);
      if (i == 0) return "";
      long b = vb::InStr(q, " ");
      return vb::Trim(vb::Mid(q, i, b));
    }
    std::string q = vb::Trim(piece);
    long i = FirstCapitalLetter(q);
    return i == 0 ? "" : vb::Trim(vb::Mid(q, i));
  });
}

std::string Extract_Type(std::string_view piece) {
  return vb::Guard(kModule, "Extract_Type", std::string(), [&]() -> std::string {
    std::string text = WithoutTrailingComment(piece);
    long p = vb::InStr(1, text, " As ", vb::vbTextCompare);
    return p == 0 ? "Variant" : vb::Trim(vb::Mid(text, p + 4));
  });
}

void Split_Qualified_Type(std::string_view piece, std::string& library, std::string& className) {
  vb::Guard(kModule, "Split_Qualified_Type", [&] {
    std::string text = WithoutTrailingComment(piece);
    long p = vb::InStr(1, text, " As ", vb::vbTextCompare);
    std::string type = p == 0 ? std::string() : vb::Mid(text, p + 4);
    long dot = vb::InStr(type, ".");
    if (dot > 0) {
      library = vb::Left(type, dot - 1);
      className = vb::Mid(type, dot + 1);
    } else {
      className = vb::Trim(type);
    }
  });
}

}  // namespace qv
