// The per-project default stores of the builders: below a store key of the settings, one registry
// key per project name (and one shared "Any Project" entry) holding the entry's text values.
// Options dialogs write whole entries; dialogs and builder windows read them value by value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// The entry's key path below HKEY_CURRENT_USER; nothing for a name that cannot be one key name.
std::optional<std::string> BuilderDefaultsKey(std::string_view store, std::string_view entryName);

// One value of the entry, or nothing when the entry, the value or a usable key name is missing (a
// stored "Not Found" counts as missing).
std::optional<std::string> ReadBuilderDefault(std::string_view store, std::string_view entryName,
                                              std::string_view valueName);

// Replaces the entry with exactly these values, in this order, in one transaction: either the
// whole new entry is stored or the old one stays. Error 5 for a name that cannot be a key name.
using DefaultValues = std::vector<std::pair<std::string_view, std::string>>;
void ReplaceBuilderDefaults(std::string_view store, std::string_view entryName, const DefaultValues& values,
                            std::string_view toolName);

// The stored entry names in the registry's order.
std::vector<std::string> BuilderDefaultsEntries(std::string_view store);

}  // namespace qv
