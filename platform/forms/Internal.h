// Shared by the controls' sources; not for users of the layer.
#pragma once

#include <string_view>

#include "vbrt/Text.h"

namespace vb::detail {

// A property name as a script writes it matched against one the control knows: letter case
// does not count, as in VB.
inline bool Is(std::string_view name, std::string_view property) { return IEquals(name, property); }

}  // namespace vb::detail
