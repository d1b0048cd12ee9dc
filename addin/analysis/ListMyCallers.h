// List My Callers: the places in the open projects that call the procedure at the cursor of a
// component's code pane, listed in the report window. A Public or Friend procedure is looked for
// in every code-bearing component of its project, and of each other open project that can reach
// it (CallerReach.h); any other in its own module only. A standard module's procedure is also
// found where it is called through the module's name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vbide/VBComponent.h"

namespace qv {

class frmReport;

// Shown: the report window opens (or "No callers found!"), and the result is nothing. Not shown:
// the report window, loaded and hidden, holding the caller rows; the caller unloads it. Nothing
// when the cursor lies outside every procedure or the run failed. The component's own code module
// is used; codeModule serves only when no component is given.
frmReport* ListMyCallers(vbide::VBComponent* component, bool showReport,
                         const std::shared_ptr<vbide::CodeModule>& codeModule = nullptr);

// Classes, forms, MDI forms, user controls and ActiveX designers: their procedures are called
// through variables or the component's name.
bool IsComponentObjectType(const vbide::VBComponent* component);

// The Called From text of the procedure at the cursor of the module's code pane, qualified
// relative to the module's own project and component; nothing when the lookup was cancelled or
// failed (its rows are not all the callers).
std::optional<std::string> CallersOfProcedureAtCursor(vbide::CodeModule& codeModule);

}  // namespace qv
