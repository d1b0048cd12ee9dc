// Controls and their event procedures: a form's control types, a control type's events, the event
// procedures of a control, renaming a control in code, and menu and control-name facts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBE.h"
#include "vbide/designer/VBControl.h"

namespace qv {

// The distinct ProgIds of the controls of the form in the designer (the selected component), in the
// order they first appear, menus left out; one empty element when there is none.
std::vector<std::string> GetFormControlTypes(vbide::VBE& vbe);
std::vector<std::string> GetControlEvents(std::string_view controlType, bool& found);
// The names of the module's members named with the control's name and "_", in any letter case, in
// member order; one empty element when there is none.
std::vector<std::string> GetEventProcedureNamesForControl(vbide::CodeModule& cm, std::string_view controlName);
// The events a control's type raises, by the type's events list: a procedure is the control's own
// when it is named after the control, "_" and one of them, in any letter case. A type without a
// list (a control of another library) counts every name after the "_" that has no "_" itself.
class ControlEventNames {
 public:
  explicit ControlEventNames(std::string_view progID);
  bool IsEventProcedure(std::string_view procedure, std::string_view controlName) const;
  // The module's procedures that are the control's own event procedures, in the module's order.
  std::vector<std::string> ProceduresIn(const vbide::CodeModule& module, std::string_view controlName) const;

 private:
  std::vector<std::string> events_;
  bool known_ = false;
};
// Whether the module holds an event procedure of the control's own (no error handler: a failure
// passes to the caller). txt_Name_Change or a txt_Helper of the user's is no event code of txt.
bool Control_Has_Event_Code(const vbide::CodeModule& cm, std::string_view controlName, const ControlEventNames& events);
// The code with the control's name oldName, as a whole name in any letter case, under newName, and
// so each name of a procedure of the control (oldName, "_" and the rest) that isProcedure accepts;
// never inside a longer name: lblTxtLen and txtName stay the names they are when txt is renamed.
std::string ReplaceControlName(std::string_view code, std::string_view oldName, std::string_view newName,
                               const std::function<bool(std::string_view)>& isProcedure);
std::string GetProcedureCode(vbide::VBE& vbe, std::string_view procedureName);
void CreateEventProcedure(vbide::VBE& vbe, std::string_view procedureName, std::string_view procedureText,
                          std::string& report);
// "TopMenu" for a menu on the form's menu bar, "SubMenu" for a menu item under another menu, ""
// for any other control.
std::string Get_Control_Class_Name(const vbide::VBControl& control);
bool DoesFormHaveMenu(std::string_view formText);
std::string GetControlName(std::string_view controlName);
long GetControlIndex(std::string_view controlName);
std::string GetControlNameFromControlEventName(std::string_view eventName);

// Controls: the designer's control collection (anything iterable of control references with
// ClassName()); a null collection counts 0.
template <class Controls>
long GetRealControlCount(const Controls* controls) {
  long count = 0;
  if (!controls) return 0;
  for (const auto& control : *controls)
    if (control->ClassName() != "Menu") ++count;
  return count;
}

}  // namespace qv
