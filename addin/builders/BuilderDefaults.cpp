/*
 * Keeps builder defaults as text values in the current user's registry, one key per entry below a
 * store's settings key. Reading and replacing derive the same path from store and entry name,
 * while listing walks the store key itself.
 */
#include "builders/BuilderDefaults.h"

#include "core/modRegistry.h"
#include "core/OneLineSetting.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr long kString = 1;  // REG_SZ

}  // namespace

std::optional<std::string> BuilderDefaultsKey(std::string_view store, std::string_view entryName) {
  std::optional<std::string> key;
  // An error raised for an unusable name ends here and leaves key empty, so a reader just sees a
  // missing default.
  vb::Try([&] { key = SettingsSubkeyPath(store, {entryName}); });
  return key;
}

std::optional<std::string> ReadBuilderDefault(std::string_view store, std::string_view entryName,
                                              std::string_view valueName) {
  std::optional<std::string> key = BuilderDefaultsKey(store, entryName);
  if (!key) return std::nullopt;
  std::string value = GetRegistryValue(reg::HKEY_CURRENT_USER, *key, valueName);
  if (value == NotFound) return std::nullopt;
  // Every stored default is one item of one line: a scope, a type, a name, a handler's name.
  return OneLineSetting(value);
}

void ReplaceBuilderDefaults(std::string_view store, std::string_view entryName, const DefaultValues& values,
                            std::string_view toolName) {
  // Built without BuilderDefaultsKey, so that an unusable name raises to the caller before
  // anything is deleted.
  const std::string key = SettingsSubkeyPath(store, {entryName});
  reg::Transaction transaction;
  // Deleting first drops values the new list lacks; a raise in the loop skips Commit, which keeps
  // the old entry.
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, key);
  for (const auto& [name, text] : values)
    if (!SetRegistryValue(reg::HKEY_CURRENT_USER, key, name, kString, text))
      vb::Raise(vb::vbErrPathFileAccess, "", "The " + std::string(toolName) + " defaults of " +
                                                 std::string(entryName) + " could not be stored.");
  transaction.Commit();
}

std::vector<std::string> BuilderDefaultsEntries(std::string_view store) {
  std::vector<std::string> names;
  const std::string key = SettingsSubkeyPath(store);
  // With two entries, indexes 0 and 1 give names and index 2 gives NotFound, ending the loop.
  for (long index = 0;; ++index) {
    std::string name = EnumRegistryKey(reg::HKEY_CURRENT_USER, key, index);
    if (name == NotFound) break;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace qv
