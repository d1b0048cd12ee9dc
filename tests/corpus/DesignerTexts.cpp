/*
 * Compares a designer's companion-file texts before and after a tool ran. References from the old
 * text are indexed by key with the text each one read; the new references are then checked against
 * that index, and a last pass looks for keys that vanished.
 */
#include "DesignerTexts.h"

#include <map>
#include <optional>

#include "FormTexts.h"

namespace corpus {

namespace {

std::string Shown(const std::optional<std::string>& text) {
  if (!text) return "(unreadable)";
  return text->size() > 60 ? text->substr(0, 60) + "... (" + std::to_string(text->size()) + " bytes)" : *text;
}

// Takes the part of the key between its last slash and the hash: "a/Caption#1" gives "Caption".
// Without a slash, npos + 1 wraps to 0 and the part starts at the key's beginning. An empty name
// matches nothing, so a caller that sets no property gets no value check.
bool IsProperty(const std::string& key, const std::string& name) {
  const auto hash = key.rfind('#');
  const auto slash = key.rfind('/', hash);
  return !name.empty() && key.compare(slash + 1, hash - slash - 1, name) == 0;
}

}  // namespace

Differences CompareDesignerTexts(const std::filesystem::path& beforeFolder, const std::string& before,
                                 const std::filesystem::path& afterFolder, const std::string& after,
                                 const std::string& set, const std::string& value) {
  Differences out;
  std::map<std::string, std::pair<std::string, std::optional<std::string>>> was;
  for (const auto& r : qvtest::frx::References(before)) was[r.key] = {r.line, qvtest::frx::Read(beforeFolder, r)};
  std::map<std::string, bool> still;
  for (const auto& r : qvtest::frx::References(after)) {
    const std::optional<std::string> text = qvtest::frx::Read(afterFolder, r);
    still[r.key] = true;
    const auto old = was.find(r.key);
    // An unchanged line must still read the same text, since the companion's records may have
    // changed beneath it. Unreadable both times counts as equal.
    if (old != was.end() && old->second.first == r.line) {
      if (text != old->second.second)
        out.push_back({0, r.key + ": a line left as it was reads another text", Shown(old->second.second), Shown(text)});
      continue;
    }
    if (!qvtest::frx::IsBeside(r.file) || !qvtest::frx::FileBeside(afterFolder, r.file))
      out.push_back({0, r.key + ": the line names no file beside the designer", "", r.line});
    else if (!text)
      out.push_back({0, r.key + ": the line's record is not whole", "", r.line});
    else if (IsProperty(r.key, set) && *text != value)
      out.push_back({0, r.key + ": the text set reads otherwise", Shown(value), Shown(text)});
  }
  // Texts unreadable beforehand are not missed, and the set property may leave the companion.
  for (const auto& [key, line] : was)
    if (!still.count(key) && line.second && !IsProperty(key, set))
      out.push_back({0, key + ": a text kept in the companion is gone", line.first, ""});
  return out;
}

}  // namespace corpus
