/*
 * Turns a stored menu or toolbar order section into a list with duplicate tools removed. Each
 * stored value is matched against the tool rows as key plus place suffix. The first value for a
 * tool is kept and a later one gives only its caption to the repeated list.
 */
#include "core/ToolOrder.h"

#include <set>

#include "core/ToolIdentity.h"
#include "core/modSettings.h"
#include "registry/Settings.h"

namespace qv {

std::optional<ToolOrder> ReadToolOrder(std::string_view section) {
  const auto entries = vb::GetAllSettings(gstrAppName, section);
  if (!entries) return std::nullopt;
  // Any section name other than SectionMenuOrder is read as a toolbar order, so a caller must pass
  // one of the two.
  const bool menu = section == SectionMenuOrder;
  const std::string_view suffix = menu ? SuffixMenu : SuffixToolbar;
  ToolOrder order;
  // Holds views of the keys in the fixed tool rows, not of the entries, so nothing is copied.
  std::set<std::string_view> placed;
  for (const auto& [name, value] : *entries) {
    const ToolRow* tool = nullptr;
    // Length, start and end together amount to equality with key plus suffix, without building the
    // string: "SPB35nM164" has 5 + 5 characters and matches the Procedure Builder in the menu
    // order only. In that order a toolbar-only tool is passed over, so its value is kept like any
    // unknown one.
    for (const ToolRow& row : Tools())
      if ((row.OnMenu || !menu) && value.size() == row.Key.size() + suffix.size() && value.starts_with(row.Key) &&
          value.ends_with(suffix))
        tool = &row;
    // The null test comes first so that values naming no tool, such as separators, may recur
    // without being counted as repeats.
    if (tool && !placed.insert(tool->Key).second) {
      order.Repeated.emplace_back(tool->Caption);
      continue;
    }
    order.Values.push_back(value);
  }
  return order;
}

}  // namespace qv
