// What the first connection and each upgrade write into the settings store: one row per write, in
// the order written, each tagged with the version step that introduced it; the tools' placement
// flags and order entries come from the tool rows (ToolIdentity.h), one row standing for all a
// step writes of them. CreateDefaultSettings (modGeneral) runs the rows of every step newer than
// the stored version marker.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/ToolKeys.h"

namespace qv {

// The add-in's version as the marker records it.
inline constexpr std::string_view AddinVersion = "3.3";

// Keys of the older naming scheme, converted when a store still holds them.
inline constexpr std::string_view OldMenuCopierKey = "Show Menu Copier";
inline constexpr std::string_view OldMsgBoxBuilderKey = "Show MsgBox Builder";
// The stored version at which MsgBox Builder still went by its old key.
inline constexpr std::string_view MsgBoxBuilderConversionVersion = "2.3";

enum class DefaultAction {
  Set,                   // "Options": Key + Suffix = Value
  VariablePrefix,        // "ZIR95": Key = Value
  PlacementDefaults,     // the placement flags the step first writes, from the tool rows
  ToolOrder,             // add the step's new tools to both order lists when not there yet
  WordCompleteDefaults,  // CreateDefaultsWordComplete
  VariablePrefixDefaults,  // CreateDefaultVariablePrefixes
  HotKeyDefaults,        // CreateDefaultHotKeys
  OrderDefaults,         // CreateDefaultMenusToolbarOrder
};

struct DefaultSettingRow {
  std::string_view Step;  // "1.2" ... "3.3"
  DefaultAction Action;
  std::string_view Key = {};
  std::string_view Suffix = {};  // a place suffix for placement flags, else empty
  std::string_view Value = {};
  // A tool's own value under its bare key (whether it is shown), where the row is no setting: the
  // key of every other row is a setting's, which no tool may go by (checked as the rows compile).
  bool ToolsOwn = false;
};

struct PlacementFlagRow {
  std::string_view Key;
  std::string_view Suffix;
  std::string_view Value;
};

// All version steps, steps in ascending order, each step's rows in the order written.
std::span<const DefaultSettingRow> DefaultSettingRows();

// The value the first connection gives a setting of section "Options" that a row sets by its key
// alone; empty for any other.
std::string_view FirstRunValue(std::string_view key);

// What a complete first run leaves in a setting of "Options" named in full (a key, or a tool key
// with its place suffix), the later write's where several write it; none for a name it leaves unset.
std::optional<std::string_view> FirstRunText(std::string_view name);

// Written instead of step 2.3 when a store of that version still names MsgBox Builder the old way.
std::span<const PlacementFlagRow> MsgBoxBuilderConversionRows();

// The placement flags a step first writes, in the order written: each tool's menu and toolbar
// flags and each context placement's flag that the tool rows give that step, by their place.
std::vector<PlacementFlagRow> FirstRunPlacementFlags(std::string_view step);

// The keys of the tools whose flags a step first writes, by their place.
std::vector<std::string_view> ToolsOfStep(std::string_view step);

// Switched on at every connection.
std::span<const PlacementFlagRow> ForcedPlacements();

}  // namespace qv
