#include "database/SqlWords.h"

#include <cctype>

#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

// A character of a name as SQL sources write them: letters (of any code page), digits, "_", and
// the marks of variables and temporary tables.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '@' || c == '#' || c == '$' || u >= 0x80;
}

// Whether a name character stands right before `at`, the character there read whole (a double-byte
// one always is, whatever its second byte).
bool NameCharBefore(std::string_view text, size_t at) { return at > 0 && IsNameChar(text[vb::CharStartOf(text, at - 1)]); }

}  // namespace

std::string ReplaceSqlWords(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  const std::string lowerText = vb::LCase(text), lowerFind = vb::LCase(find);
  const bool wordStart = IsNameChar(find.front()), wordEnd = IsNameChar(find.back());
  std::string out;
  size_t copied = 0;
  for (size_t at = lowerText.find(lowerFind); at != std::string::npos; at = lowerText.find(lowerFind, at)) {
    const size_t end = at + find.size();
    const bool whole = vb::CharStartOf(text, at) == at && !(wordStart && NameCharBefore(text, at)) &&
                       !(wordEnd && end < text.size() && IsNameChar(text[end]));
    if (!whole) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied)).append(replacement);
    copied = at = end;
  }
  if (copied == 0) return std::string(text);
  return out.append(text.substr(copied));
}

}  // namespace qv
