// The Property Builder's per-project defaults: one registry key per project name (and one shared
// "Any Project" entry) below the settings key, holding four text values. The options dialog
// writes whole entries; the dialog and the Property Builder read them value by value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The value names, in the order every write of an entry stores them.
inline constexpr std::string_view PrBDefScope = "PrBDS58";          // "0" Private, "1" Public
inline constexpr std::string_view PrBDefType = "PrBDT59";           // the type as typed
inline constexpr std::string_view PrBDefClasses = "PrBLC60";        // "1" list the project classes
inline constexpr std::string_view PrBDefErrorHandling = "PrBUEH57";  // "1" give procedures a handler

struct PropertyDefaults {
  long Scope = 0;
  std::string Type = "String";
  bool Classes = true;
  bool ErrorHandling = false;
};

// One value of the entry, or nothing when the entry, the value or a usable key name is missing (a
// stored "Not Found" counts as missing).
std::optional<std::string> ReadPropertyDefault(std::string_view entryName, std::string_view valueName);

// Replaces the entry with exactly the four values, in one transaction: either the whole new entry
// is stored or the old one stays. Error 5 for a name that cannot be a key name.
void WritePropertyDefaults(std::string_view entryName, const PropertyDefaults& values);

// Removes the entry (nothing for a name that cannot be a key name).
void ClearPropertyDefaults(std::string_view entryName);

}  // namespace qv
