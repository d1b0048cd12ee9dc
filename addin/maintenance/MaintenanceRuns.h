// The maintenance runs behind the Code Maintenance window's OK: the module run over the component
// selected in the IDE and the project run over every component of the active project. Each decides
// which component may be changed, runs the ticked operations in a fixed order and stops at the
// first operation that reports failure.
#pragma once

#include "maintenance/MaintenanceOperations.h"
#include "vbide/VBE.h"

namespace qv {

class frmProgress;

// False when the run ended at its entry checks (no code component selected, nothing after the
// declarations); True otherwise, whatever the operations reported. progress is the prepared
// progress window, or nullptr when progress is not shown.
bool Format_Module(vbide::VBE& vbe, const OperationTicks& ticks, frmProgress* progress);

// False only when the person declined to go on past a read-only component. Sort Procedures is not
// run here: the window sorts the project after a True run (SortProjectProcedures). The window's
// caption shows the component in work.
bool Format_Project(vbide::VBE& vbe, const OperationTicks& ticks, frmProgress* progress, vb::Form& window);

// Sorts the procedures of every writable source component of the active project.
void SortProjectProcedures(vbide::VBE& vbe, frmProgress* progress);

// True when none of the operations that need a writable file is ticked.
bool No_Options_Selected(const OperationTicks& ticks);

}  // namespace qv
