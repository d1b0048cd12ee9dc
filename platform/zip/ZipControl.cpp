#include "zip/ZipControl.h"

#include <set>

#include "registry/Registry.h"
#include "vbrt/FoundPath.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"
#include "zip/ZipArchive.h"

namespace vb {

namespace {

constexpr const char* kStateKey = "SOFTWARE\\Qorvanette\\Stand-ins\\Zip Control";

std::string ControlState() {
  reg::HKEY key = 0;
  if (reg::RegOpenKeyEx(reg::HKEY_LOCAL_MACHINE, kStateKey, 0, reg::KEY_READ, &key) != reg::ERROR_SUCCESS) return {};
  char data[64] = {};
  unsigned long type = 0, size = sizeof(data) - 1;
  long status = reg::RegQueryValueEx(key, "State", nullptr, &type, reinterpret_cast<unsigned char*>(data), &size);
  reg::RegCloseKey(key);
  if (status != reg::ERROR_SUCCESS || type != reg::REG_SZ) return {};
  return std::string(data);
}

// The file name after the last separator.
std::string BareName(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void ZipControl::CheckRegistered() const {
  if (IEquals(ControlState(), "Unregistered"))
    Raise(339, "VBZip_Control", "Component 'VBZip_Control.ocx' or one of its dependencies not correctly registered: a file is missing or invalid");
}

void ZipControl::AddFiles(Collection<std::string>& files, long action, bool& storePaths, bool encrypt, bool recurse,
                          long& level) {
  CheckRegistered();
  if (IEquals(ControlState(), "Libraries Missing")) Raise(48, "VBZip_Control", "Error in loading DLL: Zipdll.dll");
  std::vector<vbzip::Entry> entries;
  entries.reserve(static_cast<size_t>(files.Count()));
  std::set<std::string, ILess> taken;
  for (const std::string& file : files) {
    std::string name = storePaths ? vbzip::EntryName(file) : BareName(file);
    // Two files of one name would replace each other: the later one keeps its path.
    if (!taken.insert(name).second) {
      name = vbzip::EntryName(file);
      taken.insert(name);
    }
    entries.push_back({FoundOrHostPath(file), std::move(name)});
  }
  vbzip::WriteArchive(HostPath(zipFile_), entries, static_cast<int>(level), [&](int percent) {
    size_t at = entries.empty() ? 0 : std::min(entries.size() - 1, entries.size() * static_cast<size_t>(percent) / 100);
    Progress(percent, entries.empty() ? std::string() : entries[at].Name);
  });
}

std::optional<std::string> ZipControl::Property(std::string_view name) const {
  if (IEquals(name, "ZipFile")) return zipFile_;
  return Control::Property(name);
}

}  // namespace vb
