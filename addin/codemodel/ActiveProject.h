// The active project of the IDE as the tools name it.
#pragma once

#include <string>

namespace vbide {
class VBE;
}

namespace qv {

// The name of the IDE's active project; "" when there is no IDE reference or no active project.
std::string ActiveProjectName(const vbide::VBE* vbe);

}  // namespace qv
