// The controls on a component's designer as its designer block lists them ("Begin VB.TextBox
// txtName"): a report that asks only for their names and classes reads them from the block's
// text, and leaves unbuilt a designer nothing had built (it would hold every property of every
// control for the rest of the session).
#pragma once

#include <string>
#include <vector>

#include "vbide/VBComponent.h"

namespace qv {

struct DesignerControl {
  std::string ProgID;  // "VB.TextBox", "Project1.ctxGrid"
  std::string Name;    // an array's name once an element
};

// Nothing for a component without a designer (a module, a class).
std::vector<DesignerControl> DesignerControls(vbide::VBComponent& component);

}  // namespace qv
