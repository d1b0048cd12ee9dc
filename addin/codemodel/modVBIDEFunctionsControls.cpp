// Controls and their event procedures.
#include "codemodel/modVBIDEFunctionsControls.h"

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
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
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
#include "vbrt/NameText.h"
#include "vbrt/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"

namespace qv {

using namespace vbidefunctions;

// ---- controls and event procedures -----------------------------------------------------------

namespace {
// A control type as the designer names it: dotted identifiers only, so the name can only ever
// pick a file inside the Events folder.
bool IsDottedIdentifier(std::string_view text) {
  // The flag start is true while the next character must open a part: at the beginning and after
  // each dot. An empty text has no part at all and is refused here.
  if (text.empty()) return false;
  bool start = true;
  for (char c : text) {
    if (c == '.') {
      if (start) return false;
      start = true;
      continue;
    }
    bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    // A part opens with a letter; digits and "_" may only follow it. A backslash, slash or colon
    // fails in either place, so "VB.TextBox" passes and "..\x" fails at its first dot.
    if (start ? !letter : !(letter || vb::IsDigit(c) || c == '_')) return false;
    start = false;
  }
  // A text that ends in a dot leaves start true: "VB." is refused.
  return !start;
}
}  // namespace

std::vector<std::string> GetFormControlTypes(vbide::VBE& vbe) {
  return vb::Guard(kModule, "GetFormControlTypes", std::vector<std::string>{""}, [&] {
    auto component = vbe.SelectedVBComponent();
    if (!component) vb::Raise(vb::vbErrObjectNotSet);
    auto designer = component->Designer();
    if (!designer) vb::Raise(vb::vbErrObjectNotSet);
    // The list begins with one empty element, which the first type found overwrites instead of
    // being added behind it, so a form without such controls still gives one element.
    std::vector<std::string> types{""};
    bool first = true;
    for (const vbide::VBControlRef& control : designer->VBControls()) {
      const std::string progId = control->ProgID();
      if (progId == "VB.Menu" || std::find(types.begin(), types.end(), progId) != types.end()) continue;
      if (first)
        types[0] = progId;
      else
        types.push_back(progId);
      first = false;
    }
    return types;
  });
}

// Reads the type's list from the Events folder under the application's path, one event a line. The
// flag found is only ever set to true, so the caller must pass it in as false. Without a list the
// result is one empty element; a list with nothing but blank lines gives an empty vector with
// found true.
std::vector<std::string> GetControlEvents(std::string_view controlType, bool& found) {
  return vb::Guard(kModule, "GetControlEvents", std::vector<std::string>{""}, [&] {
    std::vector<std::string> events{""};
    // The name must pass before it becomes part of a path.
    if (!IsDottedIdentifier(controlType)) return events;
    auto path = vb::HostPath(vb::App().Path() + "\\Events\\" + std::string(controlType) + ".txt");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return events;
    std::string bytes = vb::ReadFileBytes(path);
    events.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      // Trim serves only the test for a blank line; the line is kept with its own blanks.
      if (!vb::Trim(line).empty()) events.push_back(line);
      start = end + 1;
      // CR LF is passed over as one break, while a lone CR or LF ends a line too.
      if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    found = true;
    return events;
  });
}

// Goes by the prefix alone, without the member's type or an events list, so it takes in more than
// ControlEventNames::ProceduresIn: for txt it also returns txt_Name_Change.
std::vector<std::string> GetEventProcedureNamesForControl(vbide::CodeModule& cm, std::string_view controlName) {
  return vb::Guard(kModule, "GetEventProcedureNamesForControl", std::vector<std::string>{""}, [&] {
    std::vector<std::string> names;
    const std::string stem = std::string(controlName) + "_";
    // VB names compare without regard to case: Txt_KeyPress belongs to txt.
    for (const auto& member : cm.Members())
      if (vb::IStartsWith(member.Name(), stem)) names.push_back(member.Name());
    if (names.empty()) names.emplace_back();
    return names;
  });
}

// Each entry is cut at its "(", so a line KeyPress(KeyAscii As Integer) is kept as KeyPress; an
// entry without one is kept whole. known_ tells a type without a list from one whose list is
// empty: the first accepts names by their form, the second accepts none.
ControlEventNames::ControlEventNames(std::string_view progID) {
  bool found = false;
  for (const std::string& entry : GetControlEvents(progID, found))
    if (!entry.empty()) events_.push_back(entry.substr(0, entry.find('(')));
  known_ = found;
}

bool ControlEventNames::IsEventProcedure(std::string_view procedure, std::string_view controlName) const {
  // The procedure may spell the control's name with other bytes (khách whole, or a and an acute).
  const std::size_t stem = vb::IPrefixEnd(procedure, controlName);
  // The test for npos must come first, since npos + 1 wraps to 0. For txt and txt_Change the stem
  // is 3 and the event starts at 4; a bare "txt_" has nothing behind the "_" and is refused.
  if (stem == std::string_view::npos || stem + 1 >= procedure.size() || procedure[stem] != '_') return false;
  // An event's name has no "_": txt_Name_Change is the text box txt_Name's, not txt's.
  const std::string_view event = procedure.substr(stem + 1);
  if (vb::FindUnderscore(event) != std::string_view::npos) return false;
  if (!known_) return true;
  for (const std::string& name : events_)
    if (vb::IEquals(name, event)) return true;
  return false;
}

std::vector<std::string> ControlEventNames::ProceduresIn(const vbide::CodeModule& module,
                                                         std::string_view controlName) const {
  std::vector<std::string> procedures;
  for (const auto& member : module.Members())
    if (member.Type() == vbide::vbext_mt_Method && IsEventProcedure(member.Name(), controlName))
      procedures.push_back(member.Name());
  return procedures;
}

// Applies the same test as ProceduresIn but stops at the first match, so it is true exactly when
// that list would not be empty.
bool Control_Has_Event_Code(const vbide::CodeModule& cm, std::string_view controlName, const ControlEventNames& events) {
  for (const auto& member : cm.Members())
    if (member.Type() == vbide::vbext_mt_Method && events.IsEventProcedure(member.Name(), controlName)) return true;
  return false;
}

// Copies the text name by name and decides on each whole name. It does not tell code from literals
// or comments, so a matching name inside those is changed as well.
std::string ReplaceControlName(std::string_view code, std::string_view oldName, std::string_view newName,
                               const std::function<bool(std::string_view)>& isProcedure) {
  std::string out;
  out.reserve(code.size());
  std::size_t i = 0;
  while (i < code.size()) {
    if (!vb::IsNameChar(code[i])) {
      out += code[i++];
      continue;
    }
    std::size_t end = i;
    end = vb::NameEnd(code, end);
    const std::string_view name = code.substr(i, end - i);
    // What follows the control's name in a procedure's: where the name spells it, not at its length.
    const std::size_t stem = vb::IPrefixEnd(name, oldName);
    // Either the whole name is the control's, or "_" and at least one more character follow and
    // isProcedure accepts the full name. With txt renamed to txtCity, txt_Change has stem 3 and
    // becomes txtCity_Change, while txtName has "N" at 3 and stays.
    const bool renamed = stem == name.size() || (stem != std::string_view::npos && stem + 1 < name.size() &&
                                                 name[stem] == '_' && isProcedure(name));
    if (renamed) {
      out.append(newName).append(name.substr(stem));
    } else {
      out.append(name);
    }
    // Going on behind the whole name keeps its tail from being read as a name of its own.
    i = end;
  }
  return out;
}

std::string GetProcedureCode(vbide::VBE& vbe, std::string_view procedureName) {
  return vb::Guard(kModule, "GetProcedureCode", std::string(), [&] {
    auto cm = vbe.SelectedVBComponent()->CodeModule();
    // The procedure's own lines, whatever precedes it (its title may directly follow Option
    // Explicit): the comments above its title, the title, up to its End line; the blank lines
    // around it and the next procedure's lines are not its own.
    const CodeReading read(*cm);
    const ProcedureLines* p = read.ProcedureAt(cm->ProcBodyLine(procedureName, vbide::vbext_pk_Proc));
    long first = p->start;
    while (first < p->title && Is_Blank_Line(cm->Line(first))) ++first;
    // An end of 0 means the procedure has no End line; its range then counts to the last line.
    const long last = p->end ? p->end : p->last;
    return cm->Lines(first, last - first + 1);
  });
}

// Appends the procedure at the end of the selected component's module. A name that already exists
// there is never overwritten: it is added to report and the module stays as it is.
void CreateEventProcedure(vbide::VBE& vbe, std::string_view procedureName, std::string_view procedureText,
                          std::string& report) {
  auto component = vbe.SelectedVBComponent();
  // A missing component is carried on as a null module, so that the error is raised inside the
  // guarded body.
  auto cm = component ? component->CodeModule() : nullptr;
  GuardWrite(kModule, cm.get(), "CreateEventProcedure", [&] {
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    if (HasProcedureNamed(*cm, procedureName)) {
      report += std::string(procedureName) + "\r\n\r\n";
      return;
    }
    long last = cm->CountOfLines();
    if (last == 0 || Is_Blank_Line(LineOf(*cm, last)))
      cm->InsertLines(last + 1, procedureText);
    else
      cm->InsertLines(last + 1, std::string(kCrLf) + std::string(procedureText));
  });
}

std::string Get_Control_Class_Name(const vbide::VBControl& control) {
  if (!control.IsMenu()) return "";
  // A menu on the menu bar sits on the form itself, which has no container control; a menu item's
  // container is the menu it drops down from.
  vbide::VBControlRef container;
  // A failure to read the container counts the same as having none.
  if (vb::Try([&] { container = control.Container(); }) || !container) return "TopMenu";
  return "SubMenu";
}

// Searches only the text before the VB_Name attribute, where the designer's block stands, so the
// same words in the form's code do not count. Without that attribute the position is 0, the
// searched part is empty and the answer is false.
bool DoesFormHaveMenu(std::string_view formText) {
  return vb::Guard(kModule, "DoesFormHaveMenu", false, [&] {
    long p = vb::InStr(formText, "Attribute VB_Name = ");
    std::string designer = vb::Left(formText, p);
    vb::DoEvents();
    return vb::InStr(designer, "   Begin VB.Menu") > 0;
  });
}

// Drops a control array's index: in cmdOK(2) the parenthesis is at 6, which leaves the first 5
// characters, cmdOK.
std::string GetControlName(std::string_view controlName) {
  return vb::Guard(kModule, "GetControlName", std::string(), [&] {
    long p = vb::InStr(controlName, "(");
    return p == 0 ? std::string(controlName) : vb::Left(controlName, p - 1);
  });
}

// For cmdOK(2) the text from position 7 is "2)", which gives 2. A name without a parenthesis gives
// 0, the same as element 0 of an array.
long GetControlIndex(std::string_view controlName) {
  return vb::Guard(kModule, "GetControlIndex", 0L, [&] {
    long p = vb::InStr(controlName, "(");
    if (p == 0) return 0L;
    return vb::CLng(vb::Replace(vb::Mid(controlName, p + 1), ")", ""));
  });
}

// Cuts at the first "_", so txt_Change gives txt, and so does txt_Name_Change. A blank name or one
// without "_" gives an empty string.
std::string GetControlNameFromControlEventName(std::string_view eventName) {
  return vb::Guard(kModule, "GetControlNameFromControlEventName", std::string(), [&]() -> std::string {
    if (vb::Trim(eventName).empty()) return "";
    long p = vb::InStr(eventName, "_");
    if (p == 0) return "";
    return vb::Left(eventName, p - 1);
  });
}

}  // namespace qv
