// The data the connection and the disconnection walk: every tool's face, captions and sinks, the
// commands in the IDE's own menus, and the order in which the disconnection takes entries out.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/ToolKeys.h"
#include "host/Connect.h"

namespace qv {

struct ToolRow;

// One tool as the menu and toolbar walks place it: its row (key, face, menu caption, toolbar
// tip) and its place among them, which finds the sinks of its two entries (Connect::ToolSink).
struct ToolPlacementRow {
  const ToolRow* Tool;
  std::size_t Index;
};

// The order entry that is no tool: a separator in either list.
inline constexpr std::string_view SeparatorKey = "fdsfdfdsfwert";

std::span<const ToolPlacementRow> ToolPlacements();

// Where a command of the IDE's own menus goes and which group flag it follows.
enum class IdeMenuGroup { Window, ProjectExplorer, Immediate };

struct IdeMenuCommandRow {
  std::string_view ToolKey;
  std::string_view Suffix;  // the place suffix of its placement flag
  std::string_view Bar;      // a bar's name, or its index in digits
  std::string_view Caption;
  std::string_view FaceName;
  SinkRef Sink;
  IdeMenuGroup Group;
};

std::span<const IdeMenuCommandRow> IdeMenuCommands();

// One step of the teardown: the menu items and toolbar buttons of the tools named deleted, then
// the other entries, in order, then the windows unloaded and the further work done. A tool no
// step names has its entries deleted after the last step.
struct TeardownRow {
  std::vector<std::string_view> Tools;  // tool keys
  std::vector<SinkRef> Entries;
  std::vector<std::string_view> Forms;
  void (Connect::*Then)() = nullptr;
};

const std::vector<TeardownRow>& TeardownRows();

}  // namespace qv
