// VB builds the key path by joining "Software\VB and VBA Program Settings", the application name
// and the section with "\", so a "\" inside a name reaches a deeper key, and an empty application
// or section name makes a path the registry refuses: error 5, as VB raises it.
#include "Settings.h"

#include "Registry.h"
#include "Store.h"
#include "vbrt/errors/VbError.h"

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

// What a kind of value is called in a refusal.
std::string KindOf(unsigned long type) {
  switch (type) {
    case reg::REG_BINARY: return "binary data (REG_BINARY)";
    case reg::REG_MULTI_SZ: return "a list of texts (REG_MULTI_SZ)";
    case reg::REG_NONE: return "a value of no type (REG_NONE)";
    case reg::REG_DWORD: return "a dword that is not 4 bytes long";
    case reg::REG_QWORD: return "a qword that is not 8 bytes long";
    default: return "a value of type " + std::to_string(type);
  }
}

// A value's text as the settings functions read it. A text value (REG_SZ, REG_EXPAND_SZ) up to
// its first NUL, which for those they write is the terminator; a dword or qword (as a .reg file
// written by hand gives a flag: dword:00000001) as its decimal text, as the registry editor shows
// it. Any other kind holds no text a setting could be: error 13 naming the setting and its kind.
std::string Text(const reg::detail::Value& value, std::string_view section) {
  const std::string& data = value.data;
  if (value.unspelled)
    Raise(vbErrTypeMismatch, {},
          "Type mismatch: the setting \"" + value.name + "\" of section \"" + std::string(section) + "\" " +
              reg::detail::UnspelledText(value));
  if (value.type == reg::REG_SZ || value.type == reg::REG_EXPAND_SZ) return data.substr(0, data.find('\0'));
  if ((value.type == reg::REG_DWORD && data.size() == 4) || (value.type == reg::REG_QWORD && data.size() == 8)) {
    unsigned long long n = 0;
    for (std::size_t i = data.size(); i-- > 0;) n = (n << 8) | static_cast<unsigned char>(data[i]);
    return std::to_string(n);
  }
  Raise(vbErrTypeMismatch, {},
        "Type mismatch: the setting \"" + value.name + "\" of section \"" + std::string(section) + "\" holds " +
            KindOf(value.type) + ", not a text");
}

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
  return value ? Text(*value, section) : std::string(defaultValue);
}

void SaveSetting(std::string_view appName, std::string_view section, std::string_view key, std::string_view setting) {
  auto parts = Parts(SectionPath(appName, section));
  // A "\" in a name reaches deeper: no deeper than the registry holds.
  if (parts.size() > reg::kMaxKeyDepth) Raise(vbErrInvalidProcedureCall);
  Store& store = reg::detail::Current();
  std::string data(setting);
  data.push_back('\0');
  // A value already as given stays as it is, without a write: a store another program holds
  // locked is not waited for by a save that changes nothing.
  {
    reg::detail::ReadScope read(store);
    if (auto id = Find(store, parts); id && store.HoldsValue(*id, key, reg::REG_SZ, data)) return;
  }
  reg::detail::WriteScope scope(store);
  KeyId id = reg::detail::kCurrentUser;
  for (const auto& part : parts) {
    auto next = store.FindChild(id, part);
    id = next ? *next : store.CreateChild(id, part);
  }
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
  for (auto& v : values) pairs.emplace_back(v.name, Text(v, section));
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
