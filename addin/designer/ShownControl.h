// Finding a designer control again from its name as the tools show it: "txtName", or
// "txtLine(2)" for an element of a control array.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "vbide/designer/VBForm.h"

namespace qv {

// The control's position among the designer's controls (from 1); 0 when none has that name and
// index. A text after "(" that is no number raises the conversion's error.
long FindShownControl(std::string_view shownName, vbide::VBControls& controls);

// The designer's controls by their shown names, read once, for a tool that finds control after
// control (a whole form's tab order or access keys): each lookup answers as FindShownControl
// would, without a walk over the controls. It holds positions, so it serves while no control is
// added, removed or renamed.
class ShownControls {
 public:
  explicit ShownControls(vbide::VBControls& controls);
  long Find(std::string_view shownName) const;

 private:
  // "name" -> the first control of that name; "name(index)" -> the first of that element.
  std::unordered_map<std::string, long> first_;
};

}  // namespace qv
