/*
 * Lists, searches and writes registry entries under HKEY_CURRENT_USER, and replaces one key with a
 * copy of another by running the listings and the checked write inside a transaction.
 */
#include "commands/RegistryLists.h"

#include "core/modRegistry.h"
#include "registry/Registry.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"

namespace qv {

// Counts the index up from 0 until NotFound comes back: two subkeys take three calls, and none
// gives an empty list.
std::vector<std::string> SubkeyNames(std::string_view keyPath) {
  std::vector<std::string> names;
  for (long i = 0;; ++i) {
    std::string name = EnumRegistryKey(reg::HKEY_CURRENT_USER, keyPath, i);
    if (name == NotFound) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> ValuesOf(std::string_view keyPath) {
  std::vector<std::pair<std::string, std::string>> values;
  for (long i = 0;; ++i) {
    auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, keyPath, i);
    // The end of the values shows in the data element, not in the name.
    if (value[2] == NotFound) break;
    values.emplace_back(std::move(value[1]), std::move(value[2]));
  }
  return values;
}

bool HasSubkeyNamed(std::string_view keyPath, std::string_view name) {
  for (long i = 0;; ++i) {
    std::string subkey = EnumRegistryKey(reg::HKEY_CURRENT_USER, keyPath, i);
    if (subkey == NotFound) return false;
    // The match is exact, case included.
    if (subkey == name) return true;
  }
}

void WriteRegistryText(std::string_view keyPath, std::string_view name, std::string_view text) {
  // A failed write raises, so CopyKeyOver never reaches its Commit.
  if (!SetRegistryValue(reg::HKEY_CURRENT_USER, keyPath, name, 1, text))
    vb::Raise(vb::vbErrInvalidProcedureCall, "WriteRegistryText", "The setting " + std::string(name) + " could not be stored");
}

void CopyKeyOver(std::string_view target, std::string_view source) {
  // Key names compare without case.
  if (vb::IEquals(target, source)) return;
  reg::Transaction transaction;
  // Clears entries the source lacks. The source is read only afterwards, hence the early return
  // for equal names.
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, target);
  for (const auto& [name, data] : ValuesOf(source)) WriteRegistryText(target, name, data);
  // Goes one level down: values of direct subkeys are copied, deeper keys are not.
  for (const auto& subkey : SubkeyNames(source)) {
    const std::string from = std::string(source) + "\\" + subkey, to = std::string(target) + "\\" + subkey;
    for (const auto& [name, data] : ValuesOf(from)) WriteRegistryText(to, name, data);
  }
  transaction.Commit();
}

}  // namespace qv
