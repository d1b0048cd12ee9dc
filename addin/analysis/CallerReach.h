// Which projects of a group can call a procedure. Its own project always; another only through a
// reference to the procedure's project, and then only what VB lets a referencing project see: the
// public members of a public class of an ActiveX EXE or DLL (of a global class by their plain name
// as well) and of a public user control of an ActiveX control project. A Standard EXE is seen by no
// other project, and a standard module's, a form's or a Friend member never leaves its project.
#pragma once

#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"

namespace qv {

enum class Exposure {
  None,    // seen by its own project only
  Object,  // through an object of its class (a variable, a control on a form)
  Global,  // a GlobalMultiUse or GlobalSingleUse class: by the member's plain name too
};

// What another project sees of the public members of a component.
Exposure ExposureOf(const vbide::VBComponent& component);

// The project references the other: a Reference= or Object= line names its project file, or the
// file building it writes (a reference to the compiled library).
bool References(const vbide::VBProject& project, const vbide::VBProject& other);

}  // namespace qv
