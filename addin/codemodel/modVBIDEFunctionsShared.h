// What the files of modVBIDEFunctions share and no other file sees: the module name their
// errors carry, their error routes, and small readers of a module's lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/AutoDocErrorRoute.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv::vbidefunctions {

inline constexpr std::string_view kModule = "modVBIDEFunctions";
inline constexpr std::string_view kCrLf = "\r\n";
// What every continuation line of a header field holds and no label line does.
inline constexpr std::string_view kContinuationMarker = "           : ";

// Set by SetCallersLookup, asked by Get_Called_From_List.
extern CallersLookup gCallersLookup;

// Re-raises to the caller with the procedure appended to the source (the caller reports).
template <class Body>
auto Rethrow(std::string_view procedure, Body&& body) -> decltype(body()) {
  return vb::Rethrow(kModule, procedure, std::forward<Body>(body));
}

// The error route of the procedures the Auto Documentor calls: its window also shows the texts
// makeData builds.
template <class T, class MakeData, class Body>
T Report(bool documentor, std::string_view procedure, T fallback, MakeData&& makeData, Body&& body) {
  return GuardRouted(kModule, procedure, documentor, std::move(fallback), std::forward<MakeData>(makeData),
                     std::forward<Body>(body));
}

// What the Auto Documentor's window shows for an operation on a module: the module's code and the
// operation's argument.
inline auto ModuleData(const vbide::CodeModule& cm, std::string parameters) {
  return [&cm, parameters = std::move(parameters)] {
    return AutoDocErrorData{"", ModuleText(cm), "0", parameters};
  };
}

// A leading keyword form followed by a blank: "Sub" opens "Sub Main" but not "SubTotal = 5".
inline bool StartsWithForm(std::string_view text, std::string_view form) {
  return text.starts_with(form) && text.size() > form.size() && vb::IsBlankOrTab(text[form.size()]);
}
// Every occurrence of the word standing as a whole word, case-sensitive. By character: a match
// starts where a character does, and a double-byte character before or after it is part of a name.
inline std::string RemoveWholeWord(std::string_view text, std::string_view word) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, word.size()) == word && (i == 0 || !vb::IsNameChar(text[vb::CharStartOf(text, i - 1)])) &&
        (i + word.size() == text.size() || !vb::IsNameChar(text[i + word.size()]))) {
      i += word.size();
      continue;
    }
    const std::size_t length = vb::CharLengthAt(text, i);
    out += text.substr(i, length);
    i += length;
  }
  return out;
}
// Leading spaces and tabs: a header written with the indent option starts with tabs.
inline std::string_view StripIndent(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && vb::IsBlankOrTab(text[i])) ++i;
  return text.substr(i);
}

inline std::string LineOf(const vbide::CodeModule& cm, long line) { return cm.Lines(line, 1); }

// Lines of a header written with the indent option: blank or a comment behind tabs and blanks.
inline bool IsIndentedBlank(std::string_view line) { return StripIndent(line).empty(); }
inline bool IsIndentedComment(std::string_view line) { return StripIndent(line).substr(0, 1) == "'"; }

// Locates "Property <kind> <name>" below the declarations; the title line, or 0.
inline long FindPropertyProcedure(const vbide::CodeModule& cm, std::string_view kind, std::string_view name) {
  // The IDE's procedure table: one lookup, where a text search would walk the module for every
  // property (and could stop at the Get of "NameFull" when asked for "Name").
  const vbide::vbext_ProcKind k = kind == "Get" ? vbide::vbext_pk_Get
                                  : kind == "Let" ? vbide::vbext_pk_Let
                                                  : vbide::vbext_pk_Set;
  long line = 0;
  if (vb::Try([&] { line = cm.ProcBodyLine(name, k); })) return 0;
  return line;
}

inline std::string ProcOfLineName(const vbide::CodeModule& cm, long line) {
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  return cm.ProcOfLine(line, kind);
}

// The first word of a Parameters item: its parameter name, after the continuation prefix a new
// Parameters text carries behind its line breaks and after Optional or ParamArray.
inline std::string ParameterKey(std::string_view item) {
  std::string text(item);
  std::size_t br = text.find_last_of("\r\n");
  if (br != std::string::npos) {
    std::size_t colon = text.find(':', br);
    text = colon == std::string::npos ? text.substr(br + 1) : text.substr(colon + 1);
  }
  for (const std::string& word : vb::Split(vb::Trim(text), " "))
    if (!word.empty() && word != "Optional" && word != "ParamArray") return word;
  return {};
}


}  // namespace qv::vbidefunctions
