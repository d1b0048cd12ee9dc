// Small queries of the IDE's object model: the word and the text at the cursor, procedures and
// members by name, code windows, component kinds and class modules.
#include "codemodel/modVBIDEFunctionsObjectModel.h"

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
#include "vbrt/text/PageText.h"
#include "vbrt/text/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"

namespace qv {

using namespace vbidefunctions;

// ---- object-model helpers --------------------------------------------------------------------

bool IsProjectNew(vbide::VBE& vbe) {
  return vb::Guard(kModule, "IsProjectNew", false, [&] {
    auto project = vbe.ActiveVBProject();
    if (!project || !project->FileName().empty() || project->Name() != "Project1") return false;
    const auto& components = project->VBComponents();
    if (components.Count() != 1 || components.Item(1L)->Name() != "Form1") return false;
    return project->References().Count() <= 4;
  });
}

std::string Get_Word_At_Cursor(vbide::VBE& vbe) {
  std::string result;
  vb::Try([&] {
    auto pane = vbe.ActiveCodePane();
    if (!pane) return;
    long sl = 0, el = 0;
    vb::Column sc, ec;
    pane->GetSelection(sl, sc, el, ec);
    std::string text = pane->CodeModule()->Lines(sl, 1);
    result = ec < sc ? text : std::string(vb::InColumns(text, {sc, ec}));
  });
  return result;
}

std::string Get_Selected_Code_Text(vbide::VBE& vbe) {
  std::string result;
  vb::Try([&] {
    auto pane = vbe.ActiveCodePane();
    if (!pane) return;
    long sl = 0, el = 0;
    vb::Column sc, ec;
    pane->GetSelection(sl, sc, el, ec);
    std::string text = pane->CodeModule()->Lines(sl, el - sl + 1);
    if (sl == el) {
      result = vb::InColumns(text, {sc, ec});
      return;
    }
    // From the start column of the first line up to the end column of the last, character for
    // character: a selection that ends at column 1 of a line (whole lines dragged down to the
    // line below) holds those lines whole, the last with its line break, even when the line below
    // is blank.
    const std::string_view all(text);
    const std::size_t lastStart = all.rfind(kCrLf) + kCrLf.size();
    const std::size_t from = vb::ByteOfColumn(all.substr(0, all.find(kCrLf)), sc);
    const std::size_t to = lastStart + vb::ByteOfColumn(all.substr(lastStart), std::max(vb::Column(1), ec));
    result = all.substr(from, std::max(from, to) - from);
  });
  return result;
}

namespace {

// Whether a member of the module has the name, in any letter case, and is of a kind the caller counts.
template <class Counts>
bool AnyMemberNamed(const vbide::CodeModule& module, std::string_view name, Counts counts) {
  for (const auto& member : module.Members())
    if (vb::IEquals(member.Name(), name) && counts(member.Type())) return true;
  return false;
}

}  // namespace

bool HasProcedureNamed(const vbide::CodeModule& module, std::string_view name) {
  return AnyMemberNamed(module, name, [](auto type) { return type != vbide::vbext_mt_Variable; });
}

bool PropertyExists(std::string_view name, vbide::CodeModule& cm) {
  return vb::Guard(kModule, "PropertyExists", false, [&] {
    return AnyMemberNamed(cm, name, [](auto type) { return type == vbide::vbext_mt_Property; });
  });
}

bool MemberExists(std::string_view name, vbide::CodeModule& cm) {
  return vb::Guard(kModule, "MemberExists", false, [&] {
    return AnyMemberNamed(cm, vb::Trim(name), [](auto) { return true; });
  });
}

std::string SpelledAsInModule(vbide::CodeModule& cm, const std::string& name) {
  if (!vb::HasCanonicalSpellings() || !vb::HasHighBytes(name) || cm.CountOfLines() == 0) return name;
  return vb::SpellingIn(cm.Lines(1, cm.CountOfLines()), name);
}

void Save_VBComponent(vbide::VBComponent& component) {
  vb::Guard(kModule, "Save_VBComponent", [&] {
    // The binary companion is written with its source; saving the source's text under the
    // companion's name would destroy it.
    if (component.IsDirty() && component.FileCount() >= 1) component.SaveAs(component.FileNames(1));
  });
}

bool IsCodePaneOpen(std::string_view caption) {
  return vb::Guard(kModule, "IsCodePaneOpen", false, [&] {
    if (!gobjVBInstance) return false;
    for (const auto& pane : gobjVBInstance->CodePanes())
      if (pane->Window().Caption() == caption) return true;
    return false;
  });
}

bool CloseIDEWindow(std::string_view caption) {
  return vb::Guard(kModule, "CloseIDEWindow", false, [&] {
    if (!gobjVBInstance) return false;
    for (const auto& pane : gobjVBInstance->CodePanes())
      if (pane->Window().Caption() == caption) {
        pane->Window().Close();
        return true;
      }
    return false;
  });
}

std::string Get_Component_Type_Name(long componentType) {
  switch (componentType) {
    case 1: return "Standard Module";
    case 2: return "Class";
    case 5:
    case 6: return "Form";
    case 7: return "Property Page";
    case 8: return "User Control";
    case 10: return "Related Document";
    case 11: return "ActiveX Designer";
    default: return "";
  }
}

std::vector<std::string> Find_Classes_Collections(vbide::VBE& vbe) {
  return Rethrow("Find_Classes_Collections", [&] {
    auto active = vbe.ActiveVBProject();
    std::vector<std::string> own, others;
    for (const auto& project : vbe.VBProjects())
      for (const auto& component : project->VBComponents())
        if (component->Type() == vbide::vbext_ct_ClassModule) {
          if (active && vb::IEquals(project->Name(), active->Name()))
            own.push_back(component->Name());
          else
            others.push_back(project->Name() + "." + component->Name());
        }
    if (own.empty() && others.empty()) return std::vector<std::string>{""};
    std::sort(own.begin(), own.end(), vb::ILess{});
    std::sort(others.begin(), others.end(), vb::ILess{});
    own.insert(own.end(), others.begin(), others.end());
    return own;
  });
}

}  // namespace qv
