#include "Script.h"

#include <stdexcept>

#include "vbrt/edge/Environment.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace qvide {

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;  // the rest is a comment
    std::string word;
    if (c == '"') {
      if (!vb::ReadLiteral(line, i, word)) throw std::runtime_error("unterminated quote");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::vector<ScriptLine> ParseScript(std::string_view text, bool fromTerminal) {
  // A script is text in the user's character set, and what it types reaches the projects as the
  // code page's characters, as typed at the terminal (vbrt/edge/HostEdge.h). Editors that save UTF-8
  // often put a byte-order mark first; the text is then UTF-8 whatever the locale says.
  // Bytes that are no whole character, or a character the code page cannot hold, are refused
  // where the script names them (a comment may hold any).
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  bool utf8 = false;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
    utf8 = true;
  }
  const auto typed = [&](std::string_view word) -> std::string {
    if (!utf8 && !fromTerminal) return std::string(word);
    std::string refusal;
    auto converted = utf8 ? vb::FromUtf8Typed(word, refusal) : vb::FromTerminal({std::string(word)}, refusal);
    if (!converted) throw std::runtime_error(refusal);
    return std::move(*converted);
  };
  std::vector<ScriptLine> lines;
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    ++number;
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::vector<std::string> words;
    try {
      words = SplitWords(raw);
      for (std::string& word : words) word = typed(word);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
    }
    if (words.empty()) continue;
    // The line as written, for the transcript (a comment may hold what cannot be typed).
    std::string shown;
    try {
      shown = typed(raw);
    } catch (const std::runtime_error&) {
      shown = utf8 || (fromTerminal && vb::LocaleIsUtf8()) ? vb::Utf8ToAnsi(raw) : std::string(raw);
    }
    lines.push_back(ScriptLine{number, std::move(words), std::move(shown)});
  }
  return lines;
}

}  // namespace qvide
