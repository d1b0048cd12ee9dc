#include "zip/ZipControl.h"

#include <filesystem>
#include <set>
#include <vector>

#include "registry/Registry.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/FoundPath.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/Text.h"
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

// The first of the names wanted that no entry has yet (names, UTF-8 as the archive stores them,
// compare as file names do, a step of the path at a time and without case, as a Windows reader of
// the archive compares them), else the last one with " (2)", " (3)" ... before its
// extension: two files never share an entry, so neither replaces the other.
Utf8Text UnusedName(std::set<std::u32string>& taken, const std::vector<Utf8Text>& wanted) {
  for (const Utf8Text& name : wanted)
    if (taken.insert(FoldedPath(name.bytes)).second) return name;
  const std::string& last = wanted.back().bytes;
  const size_t slash = last.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot <= base) dot = last.size();
  for (long n = 2;; ++n) {
    std::string name = last.substr(0, dot) + " (" + std::to_string(n) + ")" + last.substr(dot);
    if (taken.insert(FoldedPath(name)).second) return Utf8Text(std::move(name));
  }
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
  std::set<std::u32string> taken;
  for (const std::string& file : files) {
    // A path written from "/" is the host's own (as the path policy reads it): stored as the disk
    // names the file it found; any other is VB text, the code page, whatever its bytes would read
    // as in UTF-8, stored under its drive's folders.
    const std::filesystem::path source = FoundOrHostPath(file);
    const Utf8Text stored = file.starts_with('/') ? vbzip::EntryName(source) : vbzip::EntryName(std::string_view(file));
    std::vector<Utf8Text> wanted{stored};
    // Without stored paths, the file's name alone; a later file of a name already taken keeps its path.
    if (!storePaths) wanted.insert(wanted.begin(), Utf8Text(stored.bytes.substr(stored.bytes.rfind('/') + 1)));
    entries.push_back({source, UnusedName(taken, wanted)});
  }
  vbzip::WriteArchive(HostPathOfCodePage(zipFile_, {}), entries, static_cast<int>(level), [&](int percent) {
    size_t at = entries.empty() ? 0 : std::min(entries.size() - 1, entries.size() * static_cast<size_t>(percent) / 100);
    // VB is told the entry's name as VB text: the code page, not the UTF-8 the archive stores.
    Progress(percent, entries.empty() ? std::string() : FromUtf8Side(entries[at].Name));
  });
}

std::optional<std::string> ZipControl::Property(std::string_view name) const {
  if (IEquals(name, "ZipFile")) return zipFile_;
  return Control::Property(name);
}

}  // namespace vb
