/*
 * Stores the Property Builder's defaults as four text values under one registry key, reads them
 * back singly and deletes the key. Reading and writing go through the shared builder-defaults
 * functions with this builder's subtree, while clearing builds the key itself and removes the tree
 * under HKEY_CURRENT_USER.
 */
#include "builders/PropertyBuilderDefaults.h"

#include "builders/BuilderDefaults.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"

namespace qv {

std::optional<std::string> ReadPropertyDefault(std::string_view entryName, std::string_view valueName) {
  return ReadBuilderDefault(SubtreePropertyBuilder, entryName, valueName);
}

void WritePropertyDefaults(std::string_view entryName, const PropertyDefaults& v) {
  ReplaceBuilderDefaults(SubtreePropertyBuilder, entryName,
                         {{PrBDefScope, std::to_string(v.Scope)},
                          {PrBDefType, v.Type},
                          {PrBDefClasses, v.Classes ? "1" : "0"},
                          {PrBDefErrorHandling, v.ErrorHandling ? "1" : "0"}},
                         "Property Builder");
}

void ClearPropertyDefaults(std::string_view entryName) {
  if (std::optional<std::string> key = BuilderDefaultsKey(SubtreePropertyBuilder, entryName))
    DeleteRegistryTree(reg::HKEY_CURRENT_USER, *key);
}

}  // namespace qv
