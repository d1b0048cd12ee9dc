// The Control Defaulter's store: per project (or "Any Project") and per control type (its
// ProgID), the property values a new control of that type receives, and whether the user is asked
// first. In the registry below the settings key:
//   Control Defaulter\<project>: "<ProgID> - ConfirmYN" = "1" (ask) or "0"
//   Control Defaulter\<project>\<ProgID>: <property> = value text ("Font" as "face - size",
//                                          "Name" as the stem new names are numbered from)
// The Control Defaulter window writes it; the window and the control-added hook read it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

using ControlDefaults = std::vector<std::pair<std::string, std::string>>;

std::string ControlDefaultsKey(std::string_view project);
std::string ControlDefaultsKey(std::string_view project, std::string_view controlType);

std::vector<std::string> ControlDefaultsProjects();
std::vector<std::string> ControlDefaultsTypes(std::string_view project);
// Whether the project's key holds a control-type key of exactly that name (case counts).
bool ControlDefaultsHasType(std::string_view project, std::string_view controlType);
// The type's defaults in the key's order, up to the first whose text reads "Not Found".
ControlDefaults ReadControlDefaults(std::string_view project, std::string_view controlType);
// Whether the user is asked before the type's defaults are applied ("1"; a missing value is "0").
bool ReadControlDefaultsConfirm(std::string_view project, std::string_view controlType);

// Replaces the type's defaults by the list (an empty list removes the type's key) and writes its
// confirm flag; all or nothing.
void SaveControlDefaults(std::string_view project, std::string_view controlType, const ControlDefaults& defaults,
                         bool confirm);
// Removes the type's key; its confirm flag stays.
void RemoveControlDefaults(std::string_view project, std::string_view controlType);
void ClearControlDefaultsProject(std::string_view project);
// Makes project `to` hold exactly what project `from` holds: its types, their values and confirm
// flags, in `from`'s order; one transaction.
void CopyControlDefaultsProject(std::string_view to, std::string_view from);

}  // namespace qv
