// The IDE commands of the connection module (modConnect in error sources) and its helpers for new
// controls and components: the IDE window commands, the module header, the writer of a new
// control's event procedure and the name helpers the control and component hooks number new names
// with. All read the IDE through gobjVBInstance.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbide/VBE.h"
#include "vbide/designer/VBControl.h"

namespace qv {

// ---- IDE window commands and the module header ----

// Closes every code window and designer but the active window; reports a failure.
void CloseInactiveWindows();
// Empties the Immediate window; passes over every failure.
void ClearImmediateWindow();
// Puts the module header template of the component's type at line 1 when module headers are on
// and the filled template is not blank. Raises its failures (a missing component among them).
void AddModuleHeader(vbide::VBComponent* component);

// ---- new controls and components ----

// Appends "Private Sub " + the control's name + "_" + the event text, the code and "End Sub" to
// the module, then the handler of the kind ("Show", "Raise", "Next", "Blank" or a custom handler's
// name; blank for none) and, with the header flag, a procedure header.
void CreateControlEvent(vbide::VBControl& control, vbide::CodeModule& module, std::string_view eventText,
                        std::string_view codeText, bool header, std::string_view handlerKind);
// The component whose designer holds the control: a control's hooks work on the form that
// received it, whatever the Project Explorer has selected. Error 91 once the control is gone.
vbide::VBComponent& ComponentOf(const vbide::VBControl& control);
// The highest trailing number among the designer's controls whose names begin with the name's
// stem, in any letter case; 0 when there is none.
long GetControlCount(vbide::VBForm& designer, std::string_view name);
// The highest trailing number among the active project's components whose stem is the name's.
long GetComponentCount(std::string_view name);
bool DoesControlNameAlreadyExist(std::string_view name);
// Stored defaults as (property name, value) rows: whether one of them is "Index" exactly.
bool IsIndexInProperties(const std::vector<std::pair<std::string, std::string>>& defaults);
std::string StripNumericsAtEndOfString(std::string_view text);
// The trailing digits, or "-9999" when the text does not end in one.
std::string GetNumericsAtEndOfString(std::string_view text);

}  // namespace qv
