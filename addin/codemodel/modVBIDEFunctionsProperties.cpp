// Property and module-variable facts for the Auto Documentor.
#include "codemodel/modVBIDEFunctionsProperties.h"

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
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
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

// ---- property and module-variable facts ------------------------------------------------------

std::string FindPropertiesType(vbide::CodeModule& cm, long line, bool documentor) {
  return Report(documentor, "FindPropertiesType", std::string(), ModuleData(cm, "lngPosition - " + std::to_string(line)), [&]() -> std::string {
    // A Get returns its type; a Let or Set takes it as its last parameter.
    const std::vector<Declared> title = ReadDeclaredNames(JoinedDeclaration(cm, line), false);
    // A line that declares nothing, or something other than a procedure, is answered with Variant,
    // not with an empty text.
    if (title.empty() || title.front().kind != DeclKind::Procedure) return "Variant";
    // The first entry is the procedure itself and the others are its parameters. For Property Let
    // Size(ByVal i As Long, ByVal v As String) the first entry has no type, so the last one, v,
    // gives String.
    if (!title.front().type.empty() || title.size() == 1) return TypeAsWritten(title.front());
    return TypeAsWritten(title.back());
  });
}

std::string GetPropertyDeclarations(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertyDeclarations", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&] {
    std::string out;
    // Get and Let bring their own slash and Set does not, so the order here is also the order of
    // the result. A property with Get and Let builds "Get/Let/", and the slash left at the end is
    // removed below.
    if (FindPropertyProcedure(cm, "Get", propertyName)) out += "Get/";
    if (FindPropertyProcedure(cm, "Let", propertyName)) out += "Let/";
    if (FindPropertyProcedure(cm, "Set", propertyName)) out += "Set";
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
  });
}

std::string GetPropertiesScope(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertiesScope", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&]() -> std::string {
    // Public unless it says Private or Friend: a property without a scope word is public in VB.
    auto scope = [&](std::string_view kind) -> int {  // 0 missing, 1 public, 2 not public
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) return 0;
      // The blank after the scope word is part of the test, so a longer word that merely begins
      // with it does not count. The test is case-sensitive and needs the indent trimmed first.
      std::string text = vb::Trim(LineOf(cm, title));
      return text.starts_with("Private ") || text.starts_with("Friend ") ? 2 : 1;
    };
    int get = scope("Get"), let = scope("Let"), set = scope("Set");
    // Only public procedures count as access, and Let and Set count alike. A public Get with a
    // private Let gives get = 1 and let = 2, and so "Read Only".
    bool reads = get == 1, writes = let == 1 || set == 1;
    if (reads && writes) return "Read Write";
    if (reads) return "Read Only";
    if (writes) return "Write Only";
    // Reached only when no procedure of the property is public, so a property with nothing but
    // Friend procedures is also reported as Private. An empty text means that none was found.
    if (get || let || set) return "Private";
    return "";
  });
}

bool DoesPropertyUseErrorHandler(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "DoesPropertyUseErrorHandler", false, ModuleData(cm, "strName - " + std::string(propertyName)), [&] {
    // Each kind is looked up on its own because the procedures of a property need not stand
    // together in the module. The first handler found ends the search.
    for (std::string_view kind : {"Get", "Let", "Set"}) {
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) continue;
      for (long i = title + 1; i <= cm.CountOfLines(); ++i) {
        // The line right after the title is searched without asking whose it is; from the next one
        // on, a change of name ends the scan. Only names are compared, so a Get followed directly
        // by its Let is read through both. The comparison is case-sensitive, so propertyName must
        // be spelled as the module spells it.
        if (i > title + 1 && ProcOfLineName(cm, i) != propertyName) break;
        // Any form of the statement counts, On Error Resume Next and On Error GoTo 0 included.
        if (vb::InStr(LineOf(cm, i), "On Error ") > 0) return true;
      }
    }
    return false;
  });
}

std::string GetPropertiesDescription(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertiesDescription", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&]() -> std::string {
    // The label is searched together with the comment mark and header character in front of it, so
    // the same word in ordinary text does not match. The marker must be built from the same
    // settings as the header was written with.
    const std::string marker = "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldDescription));
    for (std::string_view kind : {"Get", "Let", "Set"}) {
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) continue;
      for (long i = title - 1; i >= 1; --i) {
        if (i < title - 1 && ProcOfLineName(cm, i) != propertyName) break;
        std::string text = LineOf(cm, i);
        long p = vb::InStr(text, marker);
        // The first marker found settles the answer even if no text follows it; the headers of the
        // other kinds are then not tried. Only the text on the marker's own line is returned.
        if (p > 0) return vb::Trim(vb::Mid(text, p + vb::Len(marker)));
      }
    }
    return "";
  });
}

std::string GetModuleVariableType(vbide::CodeModule& cm, const vbide::Member& member, bool documentor) {
  return Report(documentor, "GetModuleVariableType", std::string(), ModuleData(cm, "objMem.Name - " + member.Name()), [&]() -> std::string {
    const long location = member.CodeLocation();
    const long declarationLines = cm.CountOfDeclarationLines();
    // Only the lines of the variable's own statement: the declarations section is not read once
    // for every variable of a module.
    long first = 1, last = declarationLines;
    if (location >= 1 && location <= declarationLines) {
      first = last = location;
      while (first > 1 && Is_Continued_Line(LineOf(cm, first - 1))) --first;
      while (last < declarationLines && Is_Continued_Line(LineOf(cm, last))) ++last;
    }
    // One statement can declare several variables, as in Dim a As Long, b As String, so the right
    // one is still picked by name, in any letter case.
    for (const Declared& d : ReadDeclarations(cm, first, last, true))
      if (vb::IEquals(d.name, member.Name())) return TypeAsWritten(d);
    return "";
  });
}

}  // namespace qv
