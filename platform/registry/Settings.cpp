// VB builds the key path by joining "Software\VB and VBA Program Settings", the application name
// and the section with "\", so a "\" inside a name reaches a deeper key, and an empty application
// or section name makes a path the registry refuses: error 5, as VB raises it.
#include "Settings.h"

#include "Registry.h"
#include "Store.h"
#include "vbrt/VbError.h"

namespace vb {

namespace {

using reg::detail::KeyId;
using reg::detail::Store;

constexpr std::string_view kRoot = "Software\\VB and VBA Program Settings\\";

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string_view> parts;
  if (!reg::detail::SplitSubKey(path, parts) || reg::detail::EndsInKeySeparator(path)) Raise(vbErrInvalidProcedureCall);
  return {parts.begin(), parts.end()};
}

std::string SectionPath(std::string_view appName, std::string_view section) {
  std::string path(kRoot);
  path.append(appName).append("\\").append(section);
  return path;
}

std::string AppPath(std::string_view appName) { return std::string(kRoot).append(appName); }

std::optional<KeyId> Find(Store& store, const std::vector<std::string>& parts) {
  KeyId id = reg::detail::kCurrentUser;
  for (const auto& part : parts) {
    auto next = store.FindChild(id, part);
    if (!next) return std::nullopt;
    id = *next;
  }
  return id;
}

// A value's text as the settings functions read it: up to the first NUL, which for the REG_SZ
// values they write is the terminator.
std::string Text(const std::string& data) { return data.substr(0, data.find('\0')); }

void DeleteTree(const std::string& path) {
  auto parts = Parts(path);
  Store& store = reg::detail::Current();
  reg::detail::WriteScope scope(store);
  auto id = Find(store, parts);
  if (!id) Raise(vbErrInvalidProcedureCall);
  store.DeleteTree(*id);
  scope.Commit();
}

}  // namespace

std::string GetSetting(std::string_view appName, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
  auto parts = Parts(SectionPath(appName, section));
  Store& store = reg::detail::Current();
  reg::detail::ReadScope read(store);
  auto id = Find(store, parts);
  if (!id) return std::string(defaultValue);
  auto value = store.GetValue(*id, key);
  return value ? Text(value->data) : std::string(defaultValue);
}

void SaveSetting(std::string_view appName, std::string_view section, std::string_view key, std::string_view setting) {
  auto parts = Parts(SectionPath(appName, section));
  // A "\" in a name reaches deeper: no deeper than the registry holds.
  if (parts.size() > reg::kMaxKeyDepth) Raise(vbErrInvalidProcedureCall);
  Store& store = reg::detail::Current();
  reg::detail::WriteScope scope(store);
  KeyId id = reg::detail::kCurrentUser;
  for (const auto& part : parts) {
    auto next = store.FindChild(id, part);
    id = next ? *next : store.CreateChild(id, part);
  }
  std::string data(setting);
  data.push_back('\0');
  store.SetValue(id, key, reg::REG_SZ, data);
  scope.Commit();
}

std::optional<std::vector<std::pair<std::string, std::string>>> GetAllSettings(std::string_view appName,
                                                                               std::string_view section) {
  auto parts = Parts(SectionPath(appName, section));
  Store& store = reg::detail::Current();
  reg::detail::ReadScope read(store);
  auto id = Find(store, parts);
  if (!id) return std::nullopt;
  auto values = store.Values(*id);
  if (values.empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(values.size());
  for (auto& v : values) pairs.emplace_back(std::move(v.name), Text(v.data));
  return pairs;
}

void DeleteSetting(std::string_view appName) { DeleteTree(AppPath(appName)); }

void DeleteSetting(std::string_view appName, std::string_view section) {
  DeleteTree(SectionPath(appName, section));
}

void DeleteSetting(std::string_view appName, std::string_view section, std::string_view key) {
  auto parts = Parts(SectionPath(appName, section));
  Store& store = reg::detail::Current();
  reg::detail::WriteScope scope(store);
  auto id = Find(store, parts);
  if (!id || !store.DeleteValue(*id, key)) Raise(vbErrInvalidProcedureCall);
  scope.Commit();
}

}  // namespace vb
