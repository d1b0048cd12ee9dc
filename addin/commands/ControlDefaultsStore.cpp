/*
 * Keeps the property values that new controls receive, in the registry under one key per project
 * and, below it, one per control type. ApplyDefaults first asks whether a type has an entry, then
 * reads the confirm flag, then the values, and sets them on the control in stored order. The flag
 * lives in the project's key, because every value in the type's key is taken for a property.
 */
#include "commands/ControlDefaultsStore.h"

#include "commands/RegistryLists.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "registry/Registry.h"

namespace qv {

namespace {

// For "VB.TextBox" this gives "VB.TextBox - ConfirmYN"; the type is in the name because the flags
// of all a project's types share one key.
std::string ConfirmValueName(std::string_view controlType) { return std::string(controlType) + " - ConfirmYN"; }

}  // namespace

std::string ControlDefaultsKey(std::string_view project) {
  return SettingsSubkeyPath(SubtreeControlDefaulter, {project});
}

std::string ControlDefaultsKey(std::string_view project, std::string_view controlType) {
  return SettingsSubkeyPath(SubtreeControlDefaulter, {project, controlType});
}

std::vector<std::string> ControlDefaultsProjects() { return SubkeyNames(SettingsSubkeyPath(SubtreeControlDefaulter)); }

std::vector<std::string> ControlDefaultsTypes(std::string_view project) {
  return SubkeyNames(ControlDefaultsKey(project));
}

bool ControlDefaultsHasType(std::string_view project, std::string_view controlType) {
  return HasSubkeyNamed(ControlDefaultsKey(project), controlType);
}

ControlDefaults ReadControlDefaults(std::string_view project, std::string_view controlType) {
  return ValuesOf(ControlDefaultsKey(project, controlType));
}

bool ReadControlDefaultsConfirm(std::string_view project, std::string_view controlType) {
  // Anything but "1", a missing value included, means the defaults are applied without a question.
  return GetRegistryValue(reg::HKEY_CURRENT_USER, ControlDefaultsKey(project), ConfirmValueName(controlType)) == "1";
}

void SaveControlDefaults(std::string_view project, std::string_view controlType, const ControlDefaults& defaults,
                         bool confirm) {
  std::string key = ControlDefaultsKey(project, controlType);
  reg::Transaction transaction;
  // The old key goes first, so that properties no longer in the list vanish and the rest stand in
  // the list's order.
  DeleteRegistryKey(reg::HKEY_CURRENT_USER, key);
  for (const auto& [name, value] : defaults) WriteRegistryText(key, name, value);
  WriteRegistryText(ControlDefaultsKey(project), ConfirmValueName(controlType), confirm ? "1" : "0");
  transaction.Commit();
}

void RemoveControlDefaults(std::string_view project, std::string_view controlType) {
  // The confirm flag in the project's key stays; ApplyDefaults does not read it for a type without
  // an entry.
  DeleteRegistryKey(reg::HKEY_CURRENT_USER, ControlDefaultsKey(project, controlType));
}

void ClearControlDefaultsProject(std::string_view project) {
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, ControlDefaultsKey(project));
}

void CopyControlDefaultsProject(std::string_view to, std::string_view from) {
  CopyKeyOver(ControlDefaultsKey(to), ControlDefaultsKey(from));
}

}  // namespace qv
