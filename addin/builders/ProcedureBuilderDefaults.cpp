#include "builders/ProcedureBuilderDefaults.h"

#include <string>
#include <vector>

#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr long kString = 1;  // REG_SZ

bool Blank(std::string_view text) { return vb::Trim(text).empty(); }

}  // namespace

std::optional<std::string> ProcedureDefaultsKey(std::string_view entryName) {
  std::optional<std::string> key;
  vb::Try([&] { key = SettingsSubkeyPath(SubtreeProcedureBuilder, {entryName}); });
  return key;
}

std::optional<std::string> ReadProcedureDefault(std::string_view entryName, std::string_view valueName) {
  std::optional<std::string> key = ProcedureDefaultsKey(entryName);
  if (!key) return std::nullopt;
  std::string value = GetRegistryValue(reg::HKEY_CURRENT_USER, *key, valueName);
  if (value == NotFound) return std::nullopt;
  return value;
}

void WriteProcedureDefaults(std::string_view entryName, const ProcedureDefaults& v) {
  const std::string key = SettingsSubkeyPath(SubtreeProcedureBuilder, {entryName});
  reg::Transaction transaction;
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, key);
  auto write = [&](std::string_view name, std::string_view text) {
    if (!SetRegistryValue(reg::HKEY_CURRENT_USER, key, name, kString, text))
      vb::Raise(vb::vbErrPathFileAccess, "", "The Procedure Builder defaults of " + std::string(entryName) +
                                                 " could not be stored.");
  };
  write(PBDefScope, std::to_string(v.Scope));
  write(PBDefKind, std::to_string(v.Kind));
  if (v.Kind == 1) write(PBDefReturnType, v.ReturnType);
  write(PBDefErrorHandler, v.ErrorHandler);
  for (int i = 0; i < 3; ++i)
    if (!Blank(v.Names[i])) write(PBDefName[i], v.Names[i]);
  for (int i = 0; i < 3; ++i)
    if (!Blank(v.Passing[i])) write(PBDefPassing[i], v.Passing[i]);
  for (int i = 0; i < 3; ++i)
    if (!Blank(v.Types[i])) write(PBDefType[i], v.Types[i]);
  for (int i = 0; i < 3; ++i) write(PBDefOptional[i], v.Optional[i] ? "1" : "0");
  write(PBDefClasses, v.Classes ? "1" : "0");
  write(PBDefMoveCursor, v.MoveCursor ? "1" : "0");
  transaction.Commit();
}

ProcedureDefaults BuiltInProcedureDefaults() {
  ProcedureDefaults v;
  for (int i = 0; i < 3; ++i) {
    v.Passing[i] = "0";
    v.Types[i] = "String";
  }
  return v;
}

std::vector<std::string> ProcedureDefaultsEntries() {
  std::vector<std::string> names;
  const std::string key = SettingsSubkeyPath(SubtreeProcedureBuilder);
  for (long index = 0;; ++index) {
    std::string name = EnumRegistryKey(reg::HKEY_CURRENT_USER, key, index);
    if (name == NotFound) break;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace qv
