// The Control Coder's store in the registry: its keys per project and control type, and the
// reading, writing and copying of the event code kept there.
#include "commands/ControlCoderStore.h"

#include "commands/RegistryLists.h"
#include "core/modRegistry.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"

namespace qv {

namespace {

// The suffixes are part of the stored format: with a changed one, values already written would no
// longer be found and their events would fall back to the defaults. Each holds an underscore, by
// which CreateTemplateEvents tells an option value from an event's code.
constexpr std::string_view kCreateHeader = "_CreateHeader";
constexpr std::string_view kErrorHandler = "_ErrorHandler";
constexpr std::string_view kConfirmCode = "_ConfirmCode";

// The name of one of an event's option values: the event's name and the option's suffix.
std::string OptionValueName(std::string_view event, std::string_view suffix) {
  // The event goes in whole, parameter list included: "Click()" with kCreateHeader gives
  // "Click()_CreateHeader".
  return std::string(event).append(suffix);
}

// A stored flag; a text that is no Boolean keeps the fallback.
bool FlagOf(const std::string& text, bool fallback) {
  // A missing value takes the fallback before any conversion is tried; the "1" and "0" that
  // SaveControlCoderEvent writes convert to true and false.
  if (text == NotFound) return fallback;
  try {
    return vb::CBool(text);
  } catch (const vb::VbError&) {
    return fallback;
  }
}

}  // namespace

std::string ControlCoderStoreKey(std::string_view project) { return SettingsSubkeyPath(SubtreeControlCoder, {project}); }

std::string ControlCoderStoreKey(std::string_view project, std::string_view controlType) {
  return SettingsSubkeyPath(SubtreeControlCoder, {project, controlType});
}

std::vector<std::string> ControlCoderProjects() { return SubkeyNames(SettingsSubkeyPath(SubtreeControlCoder)); }

std::vector<std::string> ControlCoderTypes(std::string_view project) { return SubkeyNames(ControlCoderStoreKey(project)); }

bool ControlCoderHasType(std::string_view project, std::string_view controlType) {
  return HasSubkeyNamed(ControlCoderStoreKey(project), controlType);
}

StoredValues ReadControlCoderValues(std::string_view project, std::string_view controlType) {
  return ValuesOf(ControlCoderStoreKey(project, controlType));
}

bool ControlCoderHasEvent(std::string_view project, std::string_view controlType, std::string_view event) {
  return GetRegistryValue(reg::HKEY_CURRENT_USER, ControlCoderStoreKey(project, controlType), event) != NotFound;
}

ControlCoderEvent ReadControlCoderEvent(std::string_view project, std::string_view controlType,
                                        std::string_view event) {
  std::string key = ControlCoderStoreKey(project, controlType);
  // Each value is fetched by its name, so this reader, unlike CreateTemplateEvents, does not
  // depend on the order of the values in the key.
  auto read = [&](std::string_view name) { return GetRegistryValue(reg::HKEY_CURRENT_USER, key, name); };
  ControlCoderEvent stored;
  stored.Event = std::string(event);
  stored.Code = read(event);
  // A missing event comes back with empty code and default options, not as a failure;
  // ControlCoderHasEvent tells whether it exists.
  if (stored.Code == NotFound) stored.Code.clear();
  stored.CreateHeader = FlagOf(read(OptionValueName(event, kCreateHeader)), ControlCoderDefaultCreateHeader());
  stored.ErrorHandler = read(OptionValueName(event, kErrorHandler));
  // Only a missing value takes the default. A stored empty text is one of the valid kinds and is
  // kept.
  if (stored.ErrorHandler == NotFound) stored.ErrorHandler = ControlCoderDefaultErrorHandler();
  stored.ConfirmCode = FlagOf(read(OptionValueName(event, kConfirmCode)), ControlCoderDefaultConfirmCode());
  return stored;
}

void SaveControlCoderEvent(std::string_view project, std::string_view controlType, const ControlCoderEvent& event) {
  std::string key = ControlCoderStoreKey(project, controlType);
  reg::Transaction transaction;
  // Code, header, handler, confirm: CreateTemplateEvents steps through the key four values at a
  // time and takes them by position, so a new event must be written in this order.
  WriteRegistryText(key, event.Event, event.Code);
  WriteRegistryText(key, OptionValueName(event.Event, kCreateHeader), event.CreateHeader ? "1" : "0");
  WriteRegistryText(key, OptionValueName(event.Event, kErrorHandler), event.ErrorHandler);
  WriteRegistryText(key, OptionValueName(event.Event, kConfirmCode), event.ConfirmCode ? "1" : "0");
  transaction.Commit();
}

void ClearControlCoderEvent(std::string_view project, std::string_view controlType, std::string_view event) {
  std::string key = ControlCoderStoreKey(project, controlType);
  reg::Transaction transaction;
  // The name must match exactly, case included; for an event that is not listed nothing is
  // deleted.
  for (const auto& [name, data] : ValuesOf(key)) {
    if (name != event) continue;
    // The empty suffix yields the event's own name, which is the value that holds the code.
    for (std::string_view suffix : {std::string_view(), kConfirmCode, kCreateHeader, kErrorHandler})
      DeleteRegistryValue(reg::HKEY_CURRENT_USER, key, OptionValueName(event, suffix));
    break;
  }
  // No value at index 0 means the key is empty. Were it left, ControlCoderHasType would still find
  // the type, and evtControlCoderHook_ItemAdded would take the project's empty entry instead of
  // going on to "Any Project".
  if (EndOfValues(EnumRegistryValue(reg::HKEY_CURRENT_USER, key, 0))) DeleteRegistryKey(reg::HKEY_CURRENT_USER, key);
  transaction.Commit();
}

void ClearControlCoderType(std::string_view project, std::string_view controlType) {
  // Takes the type's key with all its events; the project's own key is not touched, even if this
  // was its last type.
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, ControlCoderStoreKey(project, controlType));
}

void ClearControlCoderProject(std::string_view project) {
  DeleteRegistryTree(reg::HKEY_CURRENT_USER, ControlCoderStoreKey(project));
}

void CopyControlCoderProject(std::string_view to, std::string_view from) {
  CopyKeyOver(ControlCoderStoreKey(to), ControlCoderStoreKey(from));
}

// These defaults stand in for missing option values when an event is read. SaveControlCoderEvent
// writes all three options, so a later change of the settings does not alter an event saved that
// way.
std::string ControlCoderDefaultErrorHandler() { return setting::ControlCoderErrorHandler.Read(); }
bool ControlCoderDefaultCreateHeader() { return setting::ControlCoderCreateHeader.Read(); }
bool ControlCoderDefaultConfirmCode() { return setting::ControlCoderConfirmCode.Read(); }

}  // namespace qv
