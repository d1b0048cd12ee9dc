// Shared by the controls' sources; not for users of the layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbrt/text/Text.h"

namespace vb::detail {

// While set, every property name a control's Property compares with is noted here: asked for a
// name it has not, a control so tells the names it has (see PropertyNames).
inline thread_local std::vector<std::string>* gPropertiesAsked = nullptr;

// A property name as a script writes it matched against one the control knows: letter case
// does not count, as in VB.
inline bool Is(std::string_view name, std::string_view property) {
  if (gPropertiesAsked) gPropertiesAsked->emplace_back(property);
  return IEquals(name, property);
}

}  // namespace vb::detail

namespace vb {

// What is wrong with keys that SendKeys refuses with its error 5, for the person who wrote them;
// empty when nothing is.
std::string KeysFault(std::string_view keys);

}  // namespace vb
