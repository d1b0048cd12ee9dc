// The menu and toolbar orders as their readers take them: the connection placing the tools and the
// Add-ins Display page listing them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// An order section's values in store order, each tool of the list at its first place only. An
// order edited by hand, or left by an older version, may name a tool twice, and a tool has one
// place: one control in the IDE, one row on the page. Entries that name no tool of the list (a
// separator, an unknown value) stay as they come.
struct ToolOrder {
  std::vector<std::string> Values;
  std::vector<std::string> Repeated;  // the captions of the tools named again, in store order
};

// SectionMenuOrder or SectionToolbarOrder; nullopt when the section is missing or empty.
std::optional<ToolOrder> ReadToolOrder(std::string_view section);

}  // namespace qv
