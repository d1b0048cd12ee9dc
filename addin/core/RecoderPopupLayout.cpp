/*
 * Answers which recoder commands belong to a group, in what order, and which option shows each, by
 * matching the fixed group table below against the tool rows. The item lists are built anew on
 * each call and hold pointers into the tool table, not copies. The page's rows are gathered group
 * by group from those same lists, so the page and the popup keep one order.
 */
#include "core/RecoderPopupLayout.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/RowChecks.h"
#include "core/ToolIdentity.h"

namespace qv {

namespace {

using G = RecoderGroup;

// The custom error handlers' group holds the user's handlers, no recoder command.
constexpr std::array<RecoderGroupRow, 6> kGroups{{
    {G::Popup, "", {}, true, true},
    {G::StandardErrors, "&Standard Errors", {OptionRecoderStandardErrors, "Standard Errors", "Standard Errors", true},
     true, true},
    {G::CustomErrors, "Custo&m Errors", {OptionRecoderCustomErrors, "Custom Errors", "Custom Errors", true}, true, true},
    {G::Comments, "&Comments", {}, true, false},
    {G::SelectionCase, "S&election Case", {}, false, false},
    {G::Misc, "M&isc.", {}, false, false},
}};
static_assert(EachRow(kGroups, [](const RecoderGroupRow& row) { return !IsToolName(row.Option.Key); }),
              "a recoder group's option is named as a tool key or a placement flag");

}  // namespace

std::span<const RecoderGroupRow> RecoderGroups() { return kGroups; }

std::vector<const ToolRow*> RecoderItemsOf(RecoderGroup group) {
  std::vector<const ToolRow*> items;
  for (const ToolRow& tool : Tools())
    if (tool.Action == ToolAction::Recoder && tool.Recoder.Group == group) items.push_back(&tool);
  // Places run through all the groups together, so one group may hold 4, 7 and 9; only their order
  // counts here.
  std::ranges::stable_sort(items, {}, [](const ToolRow* tool) { return tool->Recoder.Place; });
  return items;
}

const RecoderGroupRow& RecoderGroupOf(RecoderGroup group) {
  for (const RecoderGroupRow& row : kGroups)
    if (row.Group == group) return row;
  throw std::logic_error("no row for a group of the recoder popup");
}

// Where neither the item nor its group names an option, the result has an empty Key.
const RecoderOption& RecoderOptionOf(const ToolRow& tool) {
  return tool.Recoder.Option.Key.empty() ? RecoderGroupOf(tool.Recoder.Group).Option : tool.Recoder.Option;
}

std::vector<RecoderOption> RecoderPageRows() {
  std::vector<RecoderOption> rows;
  for (const RecoderGroupRow& group : kGroups) {
    // A group's option stands for all its items, so it gives one row and the items' own options
    // are not looked at.
    if (!group.Option.Key.empty()) {
      rows.push_back(group.Option);
      continue;
    }
    for (const ToolRow* tool : RecoderItemsOf(group.Group))
      if (!tool->Recoder.Option.Key.empty()) rows.push_back(tool->Recoder.Option);
  }
  return rows;
}

}  // namespace qv
