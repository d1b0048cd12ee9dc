#include "vbide/FormCharsets.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vbide {

namespace fs = std::filesystem;

namespace {

// The language Charsets the fonts read so far name, each with how many fonts name it. A symbol
// font (Wingdings), the Western set VB writes for a font left as it is, the default and the OEM
// sets name no language, nor does a Charset of no code page here.
struct Agreement {
  std::vector<std::pair<long, std::size_t>> named;
  void Take(long seen) {
    if (vb::CodePageOfCharset(seen) == 0) return;
    for (auto& [charset, fonts] : named)
      if (charset == seen) {
        ++fonts;
        return;
      }
    named.emplace_back(seen, 1);
  }
};

// The value after "Key=" when the line is that key's, without regard to case.
bool KeyValue(std::string_view line, std::string_view key, std::string_view& value) {
  line = vb::TrimBlanksTabs(line);
  if (line.size() <= key.size() || !vb::IStartsWith(line, key)) return false;
  line.remove_prefix(key.size());
  line = vb::TrimBlanksTabs(line);
  if (line.empty() || line.front() != '=') return false;
  value = vb::TrimBlanksTabs(line.substr(1));
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  return true;
}

// A file a project names, found on disk as the project's open finds it (vb::HostPath: the
// project's own folder, "\\" steps, any case). Only a name of ASCII or UTF-8 is looked for here,
// since a name in the code page cannot be spelled before the code page is known.
std::optional<fs::path> Named(const fs::path& folder, std::string_view name) {
  name = vb::TrimBlanksTabs(name);
  if (!name.empty() && name.front() == '"' && name.size() > 1 && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty() || !vb::IsUtf8(name)) return std::nullopt;
  const fs::path path = name.size() > 1 && name[1] == ':' ? fs::path() : vb::HostPath(name, folder);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

void ReadForm(const fs::path& form, Agreement& agreement) {
  std::ifstream in(form, std::ios::binary);
  std::string line;
  std::string_view value;
  while (std::getline(in, line)) {
    // The designer block ends where the code's attributes begin.
    if (vb::IStartsWith(vb::TrimBlanksTabs(line), "Attribute ")) return;
    if (KeyValue(line, "Charset", value)) agreement.Take(std::strtol(std::string(value).c_str(), nullptr, 10));
  }
}

void ReadProject(const fs::path& vbp, Agreement& agreement) {
  std::ifstream in(vbp, std::ios::binary);
  std::string line;
  std::string_view value;
  while (std::getline(in, line)) {
    for (std::string_view key : {"Form", "UserControl", "PropertyPage", "UserDocument"})
      if (KeyValue(line, key, value))
        if (const auto form = Named(vbp.parent_path(), value)) ReadForm(*form, agreement);
  }
}

void ReadGroup(const fs::path& vbg, Agreement& agreement) {
  std::ifstream in(vbg, std::ios::binary);
  std::string line;
  std::string_view value;
  while (std::getline(in, line))
    for (std::string_view key : {"StartupProject", "Project"})
      if (KeyValue(line, key, value))
        if (const auto vbp = Named(vbg.parent_path(), value)) ReadProject(*vbp, agreement);
}

void ReadAny(const fs::path& file, Agreement& agreement) {
  // A FIFO or a device named as the project is the open's to refuse; nothing is read from it here.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;
  const std::string name = file.filename().string();
  if (vb::IEndsWith(name, ".vbg")) ReadGroup(file, agreement);
  else if (vb::IEndsWith(name, ".vbp")) ReadProject(file, agreement);
}

}  // namespace

std::optional<FormsLanguage> LanguageOfProjectForms(const fs::path& projectOrGroup) {
  Agreement agreement;
  std::error_code ec;
  if (fs::is_directory(projectOrGroup, ec)) {
    for (const auto& entry : fs::directory_iterator(projectOrGroup, ec))
      if (entry.is_regular_file(ec)) ReadAny(entry.path(), agreement);
  } else {
    ReadAny(projectOrGroup, agreement);
  }
  if (agreement.named.empty()) return std::nullopt;
  FormsLanguage language{0, std::move(agreement.named)};
  std::size_t most = 0;
  for (const auto& [charset, fonts] : language.Named) {
    if (fonts == most) language.Charset = 0;  // a tie decides nothing
    if (fonts > most) language.Charset = charset, most = fonts;
  }
  return language;
}

}  // namespace vbide
