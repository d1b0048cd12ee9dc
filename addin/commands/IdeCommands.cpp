#include "commands/IdeCommands.h"

#include <algorithm>
#include <cctype>

#include "codemodel/ProcedureHeader.h"
#include "codemodel/StandardElements.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "host/ConnectServices.h"
#include "vbide/Statements.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/ObjectRef.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

using vb::Obj;

namespace {

constexpr std::string_view kModule = "modConnect";

// The template of each component type.

std::string_view TemplateKey(long componentType) {
  switch (componentType) {
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm: return setting::ModuleHeaderTemplates[0].Key;
    case vbide::vbext_ct_StdModule: return setting::ModuleHeaderTemplates[1].Key;
    case vbide::vbext_ct_ClassModule: return setting::ModuleHeaderTemplates[2].Key;
    case vbide::vbext_ct_PropPage: return setting::ModuleHeaderTemplates[3].Key;
    case vbide::vbext_ct_UserControl: return setting::ModuleHeaderTemplates[4].Key;
    default: return {};
  }
}

// The count of digits that end the text.
std::size_t TrailingDigits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && std::isdigit(static_cast<unsigned char>(text[text.size() - 1 - count]))) ++count;
  return count;
}

}  // namespace

// ---- IDE window commands and the module header ----

void CloseInactiveWindows() {
  vb::Guard(kModule, "CloseInactiveWindows", [] {
    vbide::VBE& vbe = Obj(gobjVBInstance);
    const vbide::WindowRef active = vbe.ActiveWindow();
    for (const vbide::WindowRef& window : vbe.Windows()) {
      if (window == active) continue;
      if (window->Type() == vbide::vbext_wt_CodeWindow || window->Type() == vbide::vbext_wt_Designer)
        window->Close();
    }
  });
}

// The Immediate window's text is emptied through the IDE itself. Selecting and deleting it with
// keystrokes would reach whichever window has the focus when the Immediate window can't take it,
// and in a code window that deletes the whole module.
void ClearImmediateWindow() {
  vbide::WindowRef immediate;
  vb::Try([&] {
    for (const vbide::WindowRef& window : Obj(gobjVBInstance).Windows())
      if (window->Type() == vbide::vbext_wt_Immediate) {
        immediate = window;
        return;
      }
  });
  if (!immediate) return;
  vb::Try([] { vb::DoEvents(); });
  vb::Try([&] { immediate->SetFocus(); });
  vb::Try([] { vb::DoEvents(); });
  vb::Try([] { Obj(gobjVBInstance).Immediate().SetText(""); });
  vb::Try([] { vb::DoEvents(); });
}

void AddModuleHeader(vbide::VBComponent* component) {
  vbide::VBComponent& target = Obj(component);
  if (setting::ModuleHeaders.Read() != 1) return;
  const std::string_view key = TemplateKey(target.Type());
  std::string header = key.empty() ? std::string() : Options::ReadText(key);
  header = FillElement(header, "<Author>", GetCurrentUser());
  header = vb::Replace(header, "<Project>", Obj(Obj(gobjVBInstance).ActiveVBProject()).Name());
  header = FillElement(header, "<Date>", vb::Format(vb::Now(), setting::DateFormat.Read()));
  if (vb::Trim(header).empty()) return;
  // A long author or date makes a long line: the header is held to what VB loads, as all code is.
  if (const std::string breach = VbLimitBreach(header); !breach.empty())
    return ShowVbLimitRefusal("Add Module Header for " + target.Name(), breach);
  GuardWrite(kModule, target.CodeModule().get(), "AddModuleHeader", [&] { target.CodeModule()->InsertLines(1, header); });
}

// ---- new controls and components ----

namespace {

// What in a control's new event procedure VB would refuse: its lines beyond VB's limits, or its
// code ending on a line continuation, which would join the blank line written after it.
std::string EventCodeBreach(std::string_view procedureText, std::string_view codeText) {
  if (std::string breach = VbLimitBreach(procedureText); !breach.empty()) return breach;
  const std::vector<std::string_view> lines = vbide::code::InsertedLines(codeText);
  const auto last = std::find_if(lines.rbegin(), lines.rend(), [](std::string_view l) { return !vb::Trim(l).empty(); });
  if (last != lines.rend() && vbide::code::IsContinued(*last))
    return "a line continuation at the end of the code (" + vb::Trim(*last) +
           "), which VB would join to the blank line before End Sub";
  return {};
}

}  // namespace

void CreateControlEvent(vbide::VBControl& control, vbide::CodeModule& module, std::string_view eventText,
                        std::string_view codeText, bool header, std::string_view handlerKind) {
  vb::Guard(kModule, "CreateControlEvent", [&] {
    const std::string name = control.Name();
    const std::string procedure = name + "_" + std::string(eventText.substr(0, eventText.find('(')));
    // Another element of a control array, or code left by a deleted control, already has it.
    if (HasProcedureNamed(module, procedure)) return;

    const std::string procedureText = "\r\nPrivate Sub " + name + "_" + std::string(eventText) + "\r\n\r\n" +
                                      std::string(codeText) + "\r\n\r\nEnd Sub";
    // The stored code, filled in, is held to what VB loads as every other writer's is; code that
    // would break it leaves the module as it was.
    if (const std::string breach = EventCodeBreach(procedureText, codeText); !breach.empty()) {
      const std::string event(eventText.substr(0, eventText.find('(')));
      return ShowVbLimitRefusal("The Control Coder's code for the " + event + " event of " + name, breach);
    }
    const long start = module.CountOfLines();
    module.InsertLines(start + 1, procedureText);
    const long bodyStart = start + 3;
    const long bodyEnd = module.CountOfLines() - 1;
    const long lastCodeLine = module.CountOfLines() - 2;

    auto& services = Services();
    if (!vb::Trim(handlerKind).empty()) {
      const ConnectServices::ErrorHandlerWriter* writer = handlerKind == "Show"    ? &services.Add_Show_Error_Code
                                                          : handlerKind == "Raise" ? &services.Add_Raise_Error_Code
                                                          : handlerKind == "Next"  ? &services.Add_Next_Error_Code
                                                          : handlerKind == "Blank" ? &services.Add_Blank_Error_Code
                                                                                   : nullptr;
      if (writer) {
        if (*writer) (*writer)(module, procedure, lastCodeLine);
      } else if (services.Create_Custom_Error_For_Control_Coder) {
        services.Create_Custom_Error_For_Control_Coder(module, Obj(module.Parent()), eventText, name, bodyStart,
                                                       bodyEnd, "Sub", handlerKind, GetCurrentUser());
      }
    }
    if (header) {
      bool noCallers = true;
      Add_Procedure_Header(module, procedure, module.CountOfLines() - 2, noCallers);
    }
  });
}

vbide::VBComponent& ComponentOf(const vbide::VBControl& control) {
  const vbide::VBForm* designer = control.Parent();
  if (designer)
    for (const auto& project : Obj(gobjVBInstance).VBProjects())
      for (const auto& component : project->VBComponents())
        if (component->LoadedDesigner().get() == designer) return *component;
  vb::Raise(vb::vbErrObjectNotSet);
}

long GetControlCount(vbide::VBForm& designer, std::string_view name) {
  return vb::Guard(kModule, "GetControlCount", 0L, [&] {
    const std::string stem = StripNumericsAtEndOfString(name);
    long highest = 0;
    for (const auto& control : designer.VBControls()) {
      const std::string& controlName = control->Name();
      // Without regard to case, as VB tells names apart: beside a Btn1 the next btn is btn2.
      if (!vb::IStartsWith(controlName, stem)) continue;
      highest = std::max(highest, vb::CLng(GetNumericsAtEndOfString(controlName)));
    }
    return highest;
  });
}

long GetComponentCount(std::string_view name) {
  return vb::Guard(kModule, "GetComponentCount", 0L, [&] {
    const std::string stem = StripNumericsAtEndOfString(name);
    long highest = 0;
    for (const auto& component : Obj(Obj(gobjVBInstance).ActiveVBProject()).VBComponents()) {
      const std::string& componentName = component->Name();
      // Without regard to case, as VB tells names apart: beside a FRM13 the next frm is frm14.
      if (!vb::IEquals(StripNumericsAtEndOfString(componentName), stem)) continue;
      const std::size_t digits = TrailingDigits(componentName);
      if (digits > 0) highest = std::max(highest, vb::CLng(componentName.substr(componentName.size() - digits)));
    }
    return highest;
  });
}

// A name is taken in any letter case: VB would not tell text3 from Text3.
bool DoesControlNameAlreadyExist(std::string_view name) {
  return vb::Guard(kModule, "DoesControlNameAlreadyExist", false, [&] {
    for (const auto& control : Obj(SelectedDesigner(gobjVBInstance)).VBControls())
      if (vb::IEquals(control->Name(), name)) return true;
    return false;
  });
}

bool IsIndexInProperties(const std::vector<std::pair<std::string, std::string>>& defaults) {
  return vb::Guard(kModule, "IsIndexInProperties", false, [&] {
    for (const auto& [property, value] : defaults)
      if (property == "Index") return true;
    return false;
  });
}

std::string StripNumericsAtEndOfString(std::string_view text) {
  return vb::Guard(kModule, "StripNumericsAtEndOfString", std::string(),
                   [&] { return std::string(text.substr(0, text.size() - TrailingDigits(text))); });
}

std::string GetNumericsAtEndOfString(std::string_view text) {
  return vb::Guard(kModule, "GetNumericsAtEndOfString", std::string(), [&] {
    const std::size_t digits = TrailingDigits(text);
    return digits == 0 ? std::string("-9999") : std::string(text.substr(text.size() - digits));
  });
}

}  // namespace qv
