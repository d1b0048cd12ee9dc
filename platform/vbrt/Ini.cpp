#include "Ini.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Paths.h"
#include "CodePage.h"
#include "Text.h"
#include "VbError.h"

namespace vb {

namespace {

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};

std::string_view TrimWhite(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::vector<IniSection> ReadIni(std::string_view fileName) {
  std::vector<IniSection> sections;
  bool bare = FindPathSeparator(fileName) == std::string_view::npos && fileName.find(':') == std::string_view::npos;
  fs::path path = bare ? HostPath("C:\\Windows\\" + std::string(fileName)) : HostPath(fileName);
  std::string text;
  try {
    text = ReadFileBytes(path);
  } catch (const VbError&) {
    return sections;  // a missing file reads as an empty one
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimWhite(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // A "]" that is the second byte of a double-byte character (ゾ 83 5D in 932) closes nothing.
      size_t close = FindFirstOfByCharacter(line, "]");
      sections.push_back({std::string(TrimWhite(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1))), {}});
      continue;
    }
    if (sections.empty()) continue;
    size_t eq = line.find('=');
    std::string_view name = TrimWhite(eq == std::string_view::npos ? line : line.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : TrimWhite(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    sections.back().entries.emplace_back(std::string(name), std::string(value));
  }
  return sections;
}

const IniSection* FindSection(const std::vector<IniSection>& sections, std::string_view name) {
  for (const auto& s : sections)
    if (IEquals(s.name, name)) return &s;
  return nullptr;
}

long CopyValue(std::string_view value, std::string& buffer, long size) {
  if (size <= 0) return 0;
  size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
  buffer.replace(0, n, value.substr(0, n));
  buffer[n] = '\0';
  return static_cast<long>(n);
}

long CopyList(const std::vector<std::string>& names, std::string& buffer, long size) {
  if (size <= 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::string list;
  for (const auto& n : names) list.append(n).push_back('\0');
  if (static_cast<long>(list.size()) + 1 <= size) {
    list.push_back('\0');
    buffer.replace(0, list.size(), list);
    return static_cast<long>(list.size()) - 1;
  }
  list.resize(static_cast<size_t>(size - 2));
  list.append(2, '\0');
  buffer.replace(0, list.size(), list);
  return size - 2;
}

}  // namespace

long GetPrivateProfileString(const char* section, const char* key, const char* defaultText, std::string& buffer,
                             long size, std::string_view fileName) {
  size = std::min<long>(size, static_cast<long>(buffer.size()));
  auto sections = ReadIni(fileName);
  if (!section) {
    std::vector<std::string> names;
    for (const auto& s : sections) names.push_back(s.name);
    return CopyList(names, buffer, size);
  }
  const IniSection* found = FindSection(sections, section);
  if (!key) {
    std::vector<std::string> names;
    if (found)
      for (const auto& [k, v] : found->entries) names.push_back(k);
    return CopyList(names, buffer, size);
  }
  if (found)
    for (const auto& [k, v] : found->entries)
      if (IEquals(k, key)) return CopyValue(v, buffer, size);
  std::string_view def = defaultText ? std::string_view(defaultText) : std::string_view();
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return CopyValue(def, buffer, size);
}

}  // namespace vb
