/*
 * Searches and recases names and paths by character, so that a trail byte which looks like a
 * letter, "_" or "\" is not mistaken for one.
 */
#include "vbrt/text/NameText.h"

#include "vbrt/text/CodePage.h"

namespace vb {

std::size_t FirstCapital(std::string_view name) {
  if (!IsDoubleByteCodePage()) return name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // A trail byte can lie in A to Z, so only the first byte of each character is tested.
  for (std::size_t at = 0; at < name.size(); at += CharLengthAt(name, at))
    if (name[at] >= 'A' && name[at] <= 'Z') return at;
  return std::string_view::npos;
}

std::size_t FindUnderscore(std::string_view name, std::size_t from) { return FindFirstOfByCharacter(name, "_", from); }

namespace {

// The character at `at` in upper case, written over itself (case keeps a character's length).
void UpperAt(std::string& text, std::size_t at) {
  const std::size_t length = CharLengthAt(text, at);
  char buffer[2];
  const std::string_view upper = UpperOfChar(std::string_view(text).substr(at, length), buffer);
  // Replacing only at equal length keeps the offsets of a caller's walk valid.
  if (upper.size() == length) text.replace(at, length, upper);
}

}  // namespace

std::string CapitalAfterUnderscores(std::string_view name) {
  std::string result(name);
  // An underscore at the end has nothing after it to change; "a_b_" becomes "a_B_".
  for (std::size_t at = 0; at + 1 < result.size(); at += CharLengthAt(result, at))
    if (result[at] == '_') UpperAt(result, at + 1);
  return result;
}

std::string CapitalFirst(std::string_view name) {
  std::string result(name);
  if (!result.empty()) UpperAt(result, 0);
  return result;
}

std::size_t LastPathSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  // Searched from the front, because whether a "\" is a trail byte depends on the bytes before it.
  for (std::size_t at = FindPathSeparator(path); at != std::string_view::npos; at = FindPathSeparator(path, at + 1))
    last = at;
  return last;
}

bool EndsInPathSeparator(std::string_view path) {
  // A final "/" is decided by its byte alone; a final "\" needs the walk.
  return !path.empty() && (path.back() == '/' || (path.back() == '\\' && LastPathSeparator(path) == path.size() - 1));
}

}  // namespace vb
