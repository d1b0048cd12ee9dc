// What scripts and tests do to forms, by name, as a person would. The stand-in IDE's script
// actions map one to one:
//   show F          Show("F")                 loads the form if needed, shows it modeless
//   set F.C V       SetValue("F.C", "V")      the control's natural value: a text, a check
//                                             box's 0/1/2, an option, a list item, a tab ...
//   click F.C       Click("F.C")              a button, check box, option, menu item, label ...
//   keys F.C K      Keys("F.C", "K")          focus to C (or keep the focus: Keys("F", K)),
//                                             then SendKeys K
//   tick F.L KEY    Tick("F.L", "KEY")        a list or tree row's check box
//   pick F.L KEY    Pick("F.L", "KEY")        a row, node, item, tab page or grid cell "r,c"
//   dblclick F.L KEY DblClick("F.L", "KEY")   the same, double-clicked (list views, grids)
//   close F         Close("F")                the window's close box
// and Read("F.C.Property") / Read("F.Property") give any property as text.
//
// Targets name the form and the control as code does: "frmSample.txtName",
// "frmSample.optScope(1)". A form name reaches the latest loaded form of that name; "frmReport#2"
// names the second loaded one, in load order, where several instances are open. A target that does not exist, or that a person could not reach
// (hidden, disabled), stops the run with DriverStop naming it; VB errors the action raises
// pass through as VbError.
#pragma once

#include <string>
#include <string_view>

#include "forms/Form.h"

namespace vb::automation {

// The loaded form of that name (the latest), or "name#n": the n-th loaded one.
Form& FindForm(std::string_view name);
// "F.C": the control C of the loaded form F.
Control& FindControl(std::string_view target);

void Show(std::string_view form);
void SetValue(std::string_view target, std::string_view value);
void Click(std::string_view target);
void Keys(std::string_view target, std::string_view keys);
void Tick(std::string_view target, std::string_view key);
void Pick(std::string_view target, std::string_view key);
void DblClick(std::string_view target, std::string_view key);
void Close(std::string_view form);
std::string Read(std::string_view target);

// The form as text: its name and caption, then one line for every visible control in tab
// order with its kind, caption or value, selection, and "disabled" / "focus" marks.
std::string DescribeForm(const Form& form);
// The active form described, or "" when no form is active.
std::string DescribeActiveForm();

}  // namespace vb::automation
