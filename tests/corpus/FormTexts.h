// The lines of a designer file that point into its binary companion ("Form1.frx":0035 and
// $"Form1.frx":0035), and what each reads there, by the designer's own reader of records (one
// rule for the designer and the checks): a $ record is a 4-byte length, then the text; a text
// box's Text a 1-byte length (0xFF: a 2-byte one; 0xFF 0xFFFF: a 4-byte one); a picture, a list
// and item data each in its own layout, read as their bytes. A record reads only when its file
// lies beside the designer and holds it whole.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vbide/designer/CompanionText.h"
#include "vbrt/errors/VbError.h"

namespace qvtest::frx {

struct Reference {
  std::string key;   // the controls from the designer down and the property: "Form1/lblTerms/Caption"
  std::string line;  // the whole line
  std::string property;  // "Caption", as the line names it
  std::string library;   // of the control the line sets, as its Begin line names it: "VB", "MSComctlLib"
  std::string file;
  std::uint64_t offset = 0;
  bool dollar = false;
};

inline std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Every reference of the designer block (the lines above "Attribute VB_Name").
inline std::vector<Reference> References(const std::string& text) {
  std::vector<Reference> out;
  std::vector<std::string> path;
  std::vector<std::string> libraries;
  std::map<std::string, int> seen;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::string t = Trimmed(line);
    if (t.rfind("Attribute VB_Name", 0) == 0) break;
    if (t.rfind("Begin ", 0) == 0 && t.rfind("BeginProperty", 0) != 0) {
      const std::string rest = Trimmed(t.substr(6));
      const auto blank = rest.find(' ');
      path.push_back(blank == std::string::npos ? rest : Trimmed(rest.substr(blank)));
      libraries.push_back(rest.substr(0, std::min(blank, rest.find('.'))));
      continue;
    }
    if (t.rfind("BeginProperty ", 0) == 0) {
      path.push_back(Trimmed(t.substr(14)));
      libraries.push_back(libraries.empty() ? std::string() : libraries.back());
      continue;
    }
    if ((t == "End" || t == "EndProperty") && !path.empty()) {
      path.pop_back();
      libraries.pop_back();
      continue;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    // A line is a reference exactly when the designer takes it for one (an offset of eight hex
    // digits at the most).
    vbide::companion::Reference parsed;
    if (!vbide::companion::ParseReference(Trimmed(t.substr(eq + 1)), parsed)) continue;
    Reference r;
    r.dollar = parsed.dollar;
    r.file = std::move(parsed.file);
    r.offset = parsed.offset;
    r.line = line;
    r.property = Trimmed(t.substr(0, eq));
    r.library = libraries.empty() ? std::string() : libraries.back();
    std::string key;
    for (const auto& p : path) key += p + "/";
    key += Trimmed(t.substr(0, eq));
    r.key = key + "#" + std::to_string(seen[key]++);  // a control array's elements share a name
    out.push_back(std::move(r));
  }
  return out;
}

// A name of a file beside the designer, read by character as the designer reads it: 表示.frx
// (95 5C 8E A6 in 932) names no folder.
inline bool IsBeside(const std::string& name) { return vbide::companion::IsBeside(name); }

// The file the reference names beside the designer, in any case, as Windows finds it.
inline std::optional<std::filesystem::path> FileBeside(const std::filesystem::path& folder, const std::string& name) {
  if (!IsBeside(name)) return std::nullopt;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < n.size() && same; ++i) same = std::toupper(static_cast<unsigned char>(n[i])) ==
                                                             std::toupper(static_cast<unsigned char>(name[i]));
    if (same && entry.is_regular_file(ec)) return entry.path();
  }
  return std::nullopt;
}

// The record's kind by the designer's reading of its line.
inline vbide::companion::RecordKind KindOf(const Reference& r) {
  return vbide::companion::KindOf(r.library, r.property, {r.file, static_cast<std::size_t>(r.offset), r.dollar});
}

// The text (or the bytes of a list, item data or picture record) the reference reads; nothing
// when it does not read whole. A record only its control can read reads as nothing but there.
inline std::optional<std::string> Read(const std::filesystem::path& folder, const Reference& r) {
  namespace companion = vbide::companion;
  const auto file = FileBeside(folder, r.file);
  if (!file) return std::nullopt;
  companion::SourceRef bytes;
  try {
    bytes = companion::FromFile(*file);
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
  const companion::Reference reference{r.file, static_cast<std::size_t>(r.offset), r.dollar};
  const companion::RecordKind kind = KindOf(r);
  if (kind == companion::RecordKind::LongText || kind == companion::RecordKind::ShortText) {
    std::string text;
    companion::Layout layout;
    if (!companion::ReadText(*bytes, reference, text, layout)) return std::nullopt;
    return text;
  }
  const std::optional<std::size_t> end = companion::RecordEnd(*bytes, reference, kind);
  if (!end) return std::nullopt;
  if (*end == std::string::npos) return std::string();
  return bytes->Read(reference.offset, *end - reference.offset);
}

}  // namespace qvtest::frx
