// Finding a designer control again from its name as the tools show it: "txtName", or
// "txtLine(2)" for an element of a control array.
#pragma once

#include <string_view>

#include "vbide/designer/VBForm.h"

namespace qv {

// The control's position among the designer's controls (from 1); 0 when none has that name and
// index. A text after "(" that is no number raises the conversion's error.
long FindShownControl(std::string_view shownName, vbide::VBControls& controls);

}  // namespace qv
