// The variable naming prefixes: a type from a prefix and a prefix from a type.
#include "codemodel/modVBIDEFunctionsPrefixes.h"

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
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/OneLineSetting.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/NameText.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/Environment.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/Strings.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"
#include "core/OptionKeys.h"

namespace qv {

using namespace vbidefunctions;

// ---- variable naming prefixes ----------------------------------------------------------------

std::string Get_Type_From_Prefix(std::string_view prefix, std::string_view rest) {
  return vb::Guard(kModule, "Get_Type_From_Prefix", std::string(), [&]() -> std::string {
    auto rows = ReadList(SectionVariablePrefixes);
    std::string objectPrefix;
    // The first row whose type is exactly "Object" gives the prefix that sets off the class search
    // below; later ones are not looked at.
    for (const auto& [p, type] : rows)
      if (type == "Object") {
        objectPrefix = p;
        break;
      }
    std::string result;
    bool found = false;
    // The first row with this prefix wins, so the order of the list decides between duplicates.
    // The comparison is case-sensitive.
    for (const auto& [p, type] : rows)
      if (p == prefix) {
        result = OneLineSetting(type);
        found = true;
        break;
      }
    // Needed before the class search: with no "Object" row objectPrefix is empty, and an unlisted
    // empty prefix would otherwise match it.
    if (!found) return "";
    // An object variable may be named after a class, so the rest of its name is compared with the
    // class names. If none fits, the type from the list stands.
    if (prefix == objectPrefix && gobjVBInstance) {
      // The class prefix is skipped by its length alone. If the setting held "cls", "clsOrder"
      // would be read from character 4 as "Order"; a match returns the full "clsOrder". The loop
      // does not stop at a match, so the last one wins.
      long skip = vb::Len(setting::ClassPrefix.Read());
      for (const std::string& className : Find_Classes_Collections(*gobjVBInstance))
        if (vb::Mid(className, skip + 1) == rest) result = className;
    }
    return result;
  });
}

std::string Get_Prefix_From_Type(std::string_view typeName) {
  return vb::Guard(kModule, "Get_Prefix_From_Type", std::string(), [&]() -> std::string {
    // Types compare in any letter case, and where several prefixes share a type the first row is
    // taken.
    for (const auto& [prefix, type] : ReadList(SectionVariablePrefixes))
      if (vb::IEquals(type, typeName)) return vb::LCase(OneLineSetting(prefix));
    return "";
  });
}

std::string GetCurrentTypes() {
  return vb::Guard(kModule, "GetCurrentTypes", std::string(), [&] {
    std::string out;
    // Every type is followed by a comma, the last one too, so two rows give a text like
    // "Integer,Long,". An empty list gives an empty text.
    for (const auto& row : ReadList(SectionVariablePrefixes)) out += row.second + ",";
    return out;
  });
}

long FirstCapitalLetter(std::string_view text) {
  return vb::Guard(kModule, "FirstCapitalLetter", 0L, [&] {
    const std::size_t capital = vb::FirstCapital(text);
    // Turns a position counted from 0 into one counted from 1, which leaves 0 free to mean no
    // capital: "strName" gives 4.
    return capital == std::string_view::npos ? 0L : static_cast<long>(capital + 1);
  });
}

std::string GetPossiblePrefix(std::string_view variableName) {
  return vb::Guard(kModule, "GetPossiblePrefix", std::string(), [&] {
    long p = FirstCapitalLetter(variableName);
    // "strName" gives "str" and "Name" gives an empty text, but a name without a capital comes
    // back whole.
    return p == 0 ? std::string(variableName) : vb::Left(variableName, p - 1);
  });
}

std::string ExtractElementFromVariable(std::string_view variableName, std::string_view element) {
  return vb::Guard(kModule, "ExtractElementFromVariable", std::string(), [&]() -> std::string {
    std::string name = vb::Trim(variableName);
    // A lowercase m in front is dropped before the split, so "mstrName" is handled as "strName"
    // and gives the name "Name" and the type "str".
    if (vb::Left(name, 1) == "m") name = vb::Mid(name, 2);
    long p = FirstCapitalLetter(name);
    std::string which = vb::LCase(element);
    // Without a capital both the name and the type are empty, unlike GetPossiblePrefix, which then
    // returns the whole name. An element other than these two also gives an empty text.
    if (which == "name") return p == 0 ? "" : vb::Mid(name, p);
    if (which == "type") return p == 0 ? "" : vb::Left(name, p - 1);
    return "";
  });
}

}  // namespace qv
