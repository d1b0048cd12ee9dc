// The one way from a tool key to what the tool runs. A tool's menu item, its toolbar button, its
// Project Explorer command and its hot key all come here; the tool's row says what runs.
#pragma once

#include <string_view>

namespace vbide {
class VBE;
}

namespace qv {

// Runs the tool of the key in the IDE given: its launcher, its recoder command on the active code
// pane, or its own action. A key that names no tool, and the Dirty Project indicator, run nothing;
// whatever fails is passed over without a report (a launcher reports its own errors).
void RunTool(std::string_view toolKey, vbide::VBE* vbe);

}  // namespace qv
