// The rows of what the first connection and each upgrade write, in the order written, and the
// placement flags every connection forces or a conversion writes.
#include "core/DefaultSettings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/FirstRunRows.h"
#include "core/RowChecks.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

using enum DefaultAction;
using first_run::kRows;

// The rows with an empty suffix write the tool's bare key, which says whether the tool is shown;
// the others switch its menu and toolbar placements off. So after the conversion these tools are
// shown but placed in neither.
constexpr std::array<PlacementFlagRow, 9> kMsgBoxBuilderConversion{{
    {MsgBoxBuilderKey, "", "True"},
    {MsgBoxBuilderKey, SuffixMenu, "False"},
    {MsgBoxBuilderKey, SuffixToolbar, "False"},
    {ProjectBackupKey, "", "True"},
    {ProjectBackupSetupKey, "", "True"},
    {ProjectBackupKey, SuffixMenu, "False"},
    {ProjectBackupKey, SuffixToolbar, "False"},
    {ProjectBackupSetupKey, SuffixMenu, "False"},
    {ProjectBackupSetupKey, SuffixToolbar, "False"},
}};

// FirstRunText applies these after everything else, so a row here overrides what the tool rows or
// a version step say about the same flag.
constexpr std::array<PlacementFlagRow, 9> kForcedPlacements{{
    {SelectedControlsKey, SuffixFormDesigner, "True"},
    {SwapControlsKey, SuffixFormDesigner, "True"},
    {AutoEnumsKey, SuffixMenu, "True"},
    {SearchToolKey, SuffixMenu, "True"},
    {DirtyProjectKey, SuffixToolbar, "True"},
    {MassPropertyUpdaterKey, SuffixMenu, "True"},
    {ProjectStatsKey, SuffixToolbar, "True"},
    {ModuleStatsKey, SuffixToolbar, "True"},
    {SetTabOrderKey, SuffixFormDesigner, "True"},
}};

// A tool's own values go by its key; a setting never goes by a tool's key or placement flag, so
// that a tool and a setting never read and write one value.
static_assert(EachRow(kRows, [](const DefaultSettingRow& row) { return !row.ToolsOwn || IsToolKey(row.Key); }),
              "a tool's own value under a key no tool has in kToolKeys (ToolKeys.h)");
// Only Set rows are checked, since the other actions use Key differently or leave it empty. A Set
// row with a suffix writes a placement flag, and a mistyped tool key would otherwise write a flag
// that belongs to no tool.
static_assert(EachRow(kRows,
                      [](const DefaultSettingRow& row) {
                        return row.Action != Set || row.Suffix.empty() || IsToolKey(row.Key);
                      }),
              "a placement flag of a key no tool has in kToolKeys (ToolKeys.h)");
// The reverse check: a plain setting, with neither a suffix nor ToolsOwn, must not be named like a
// tool key or a placement flag. Writing a tool's bare key with a plain Set row instead of Shown
// therefore stops the build here.
static_assert(EachRow(kRows,
                      [](const DefaultSettingRow& row) {
                        return row.Action != Set || row.ToolsOwn || !row.Suffix.empty() || !IsToolName(row.Key);
                      }),
              "a first-run setting of Options is named as a tool key or a placement flag; write a tool's own "
              "value with Shown");
// The two tables above are outside kRows, so the checks on the rows do not reach them and their
// keys are tested separately.
static_assert(EachRow(kMsgBoxBuilderConversion, [](const PlacementFlagRow& row) { return IsToolKey(row.Key); }) &&
                  EachRow(kForcedPlacements, [](const PlacementFlagRow& row) { return IsToolKey(row.Key); }),
              "a placement flag of a key no tool has in kToolKeys (ToolKeys.h)");

}  // namespace

std::span<const DefaultSettingRow> DefaultSettingRows() { return kRows; }
// The comparison is exact and looks at bare keys only, and a tool's own Shown value is found as
// well as a setting's.
std::string_view FirstRunValue(std::string_view key) {
  for (const DefaultSettingRow& row : kRows)
    if (row.Action == DefaultAction::Set && row.Key == key && row.Suffix.empty()) return row.Value;
  // An empty result can also come from a row whose value is empty text; FirstRunText keeps the two
  // cases apart.
  return {};
}
// Replays a first run for one name without touching the store: the version rows in order, then the
// flags that belong to no step, then the forced placements. Each match overwrites the one before,
// so the order of these passes decides the result and must follow the order of the real writes.
std::optional<std::string_view> FirstRunText(std::string_view name) {
  std::optional<std::string_view> value;
  // Compares without regard to case and without joining key and suffix into a new string. The
  // length test must come first: a key of 10 characters with a suffix of 4 matches only a name of
  // 14, which keeps substr(10) within the name, where a shorter name would make it throw.
  const auto is = [&](std::string_view key, std::string_view suffix) {
    return name.size() == key.size() + suffix.size() && vb::IEquals(name.substr(0, key.size()), key) &&
           vb::IEquals(name.substr(key.size()), suffix);
  };
  std::string_view placementsOf;
  for (const DefaultSettingRow& row : kRows) {
    if (row.Action == DefaultAction::Set && is(row.Key, row.Suffix)) value = row.Value;
    // A step's flags take effect at the place of its PlacementDefaults row, so Set rows further
    // down still win. In step 3.1 the menu flag of MenuCopierKey is set to "True" after that row,
    // whatever the tool rows gave it.
    if (row.Action == DefaultAction::PlacementDefaults && row.Step != placementsOf) {
      placementsOf = row.Step;
      for (const PlacementFlagRow& flag : FirstRunPlacementFlags(row.Step))
        if (is(flag.Key, flag.Suffix)) value = flag.Value;
    }
  }
  // What joins at every run when missing: the late tools' flags and the late context placements.
  for (const ToolRow& tool : Tools())
    if (tool.FirstRun.Step.empty() && ((tool.OnMenu && is(tool.Key, SuffixMenu)) || is(tool.Key, SuffixToolbar))) value = "False";
  for (const ContextPlacementRow& placement : ContextPlacements())
    if (placement.FirstRun.Step.empty() && is(placement.Key, placement.Suffix)) value = "False";
  // Comes last, because a forced flag holds whatever the passes above found.
  for (const PlacementFlagRow& flag : kForcedPlacements)
    if (is(flag.Key, flag.Suffix)) value = flag.Value;
  // Stays without a value when no pass matched, which differs from a setting that is written as
  // empty text.
  return value;
}

std::span<const PlacementFlagRow> MsgBoxBuilderConversionRows() { return kMsgBoxBuilderConversion; }

// Collects the flags in table order, each paired with its place, then sorts by place and drops the
// number. An unknown step gives an empty list, while an empty step picks the rows that belong to
// no step.
std::vector<PlacementFlagRow> FirstRunPlacementFlags(std::string_view step) {
  std::vector<std::pair<int, PlacementFlagRow>> placed;
  // The views point at string literals, so a flag's value stays valid after the vector that held
  // it is gone; FirstRunText relies on this when it returns one.
  const auto flag = [](bool value) -> std::string_view { return value ? "True" : "False"; };
  for (const ToolRow& tool : Tools()) {
    if (tool.FirstRun.Step != step) continue;
    // The menu flag goes in ahead of the toolbar flag under the same place, and the sort below
    // keeps that order. A tool without a menu entry gets only the toolbar flag.
    if (tool.OnMenu) placed.push_back({tool.FirstRun.Place, {tool.Key, SuffixMenu, flag(tool.FirstRun.Menu)}});
    placed.push_back({tool.FirstRun.Place, {tool.Key, SuffixToolbar, flag(tool.FirstRun.Toolbar)}});
  }
  for (const ContextPlacementRow& placement : ContextPlacements())
    if (placement.FirstRun.Step == step)
      placed.push_back({placement.FirstRun.Place, {placement.Key, placement.Suffix, flag(placement.FirstRun.Value)}});
  // Compares the place alone and must be stable. With tool A at place 2 and tool B at place 1, the
  // result is B's menu, B's toolbar, A's menu, A's toolbar; an unstable sort could swap the two
  // flags of one tool, or a tool's flag with a context placement of the same place.
  std::ranges::stable_sort(placed, {}, &std::pair<int, PlacementFlagRow>::first);
  std::vector<PlacementFlagRow> flags;
  for (const auto& [place, row] : placed) flags.push_back(row);
  return flags;
}

std::vector<std::string_view> ToolsOfStep(std::string_view step) {
  std::vector<const ToolRow*> tools;
  for (const ToolRow& tool : Tools())
    if (tool.FirstRun.Step == step) tools.push_back(&tool);
  // Sorts pointers, so no tool row is copied or moved; tools with equal places keep their order in
  // the tool table.
  std::ranges::stable_sort(tools, {}, [](const ToolRow* tool) { return tool->FirstRun.Place; });
  std::vector<std::string_view> keys;
  for (const ToolRow* tool : tools) keys.push_back(tool->Key);
  return keys;
}
std::span<const PlacementFlagRow> ForcedPlacements() { return kForcedPlacements; }

}  // namespace qv
