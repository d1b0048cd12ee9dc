#include "vbide/SourceText.h"

#include <algorithm>
#include <cstring>

#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vbide::detail {

std::vector<std::string_view> SplitInsertText(std::string_view text, char convention) {
  std::vector<std::string_view> out;
  // Most texts a tool hands in are one line: two scans for a break, not one by character.
  if (text.empty() || (!std::memchr(text.data(), '\n', text.size()) && !std::memchr(text.data(), '\r', text.size()))) {
    out.push_back(text);
    return out;
  }
  const bool loneBreaks = convention == EndCr;
  bool literal = false, comment = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && !comment) literal = !literal;
    if (c == '\'' && !literal) comment = true;
    if (c != '\r' && c != '\n') continue;
    const bool pair = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (c == '\r' && !pair && literal && !loneBreaks) continue;
    out.emplace_back(text.substr(start, i - start));
    if (pair) ++i;
    start = i + 1;
    literal = comment = false;
  }
  out.emplace_back(text.substr(start));
  return out;
}

char FirstEnd(const std::vector<PhysicalLine>& lines, char fallback) {
  for (const auto& l : lines)
    if (l.end != EndNone) return l.end;
  return fallback;
}


std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && vb::IsBlankOrTab(s.front())) s.remove_prefix(1);
  return s;
}

std::string UnwritableName(std::string_view name) {
  // By character: "\\" is the second byte of many a double-byte character (表 955C, ソ 835C in 932).
  for (std::size_t at = 0; at < name.size(); at += vb::CharLengthAt(name, at)) {
    const char c = name[at];
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "the name holds a control character";
    if (c == '\\' || c == '/' || c == ':' || c == '"')
      return std::string("the name ") + '"' + std::string(name) + "\" holds \"" + c + '"';
  }
  if (name.find("..") != std::string_view::npos) return "the name \"" + std::string(name) + "\" holds \"..\"";
  return {};
}

std::string_view TrimBlanks(std::string_view s) { return vb::TrimBlanksTabs(s); }

// Reads the next word (identifier characters) at pos after blanks; advances pos past it.
static std::string_view NextWord(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && vb::IsBlankOrTab(s[pos])) ++pos;
  std::size_t b = pos;
  pos = vb::NameEnd(s, pos);
  return s.substr(b, pos - b);
}

bool IsAttributeLine(std::string_view line) {
  if (line.size() < 13 || !vb::IStartsWith(line, "Attribute ")) return false;
  std::size_t pos = 10;
  std::string_view w = NextWord(line, pos);
  if (w.empty()) return false;
  if (vb::IStartsWith(w, "VB_")) return true;
  return pos < line.size() && line[pos] == '.' && vb::IStartsWith(line.substr(pos + 1), "VB_");
}

// Skips a leading line number ("120 ") and returns the position after it and its blanks.
// seen: how far it read (the character that ended the digits included).
static std::size_t SkipLineNumber(std::string_view s, std::size_t& seen) {
  std::size_t i = 0;
  while (i < s.size() && vb::IsBlankOrTab(s[i])) ++i;
  std::size_t d = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  seen = i + 1;
  if (i == d) return d;
  if (i < s.size() && !vb::IsBlankOrTab(s[i]) && s[i] != ':') return d;
  if (i < s.size() && s[i] == ':') ++i;
  while (i < s.size() && vb::IsBlankOrTab(s[i])) ++i;
  return i;
}

bool ParseTitle(std::string_view s, ProcTitle& title) {
  std::size_t seen = 0;
  return ParseTitle(s, title, seen);
}

bool ParseTitle(std::string_view s, ProcTitle& title, std::size_t& seen) {
  std::size_t pos = SkipLineNumber(s, seen);
  // Every step below reads on from pos and at most the character there.
  struct Reach {
    std::size_t& seen;
    const std::size_t& pos;
    std::size_t size;
    ~Reach() { seen = std::min(std::max(seen, pos + 1), size); }
  } reach{seen, pos, s.size()};
  if (pos >= s.size()) return false;
  char c = s[pos] | 0x20;
  if (c != 'p' && c != 's' && c != 'f') return false;
  std::string_view w = NextWord(s, pos);
  title.scope = 2;
  title.isStatic = false;
  if (vb::IEquals(w, "Public")) {
    w = NextWord(s, pos);
  } else if (vb::IEquals(w, "Private")) {
    title.scope = 1;
    w = NextWord(s, pos);
  } else if (vb::IEquals(w, "Friend")) {
    title.scope = 3;
    w = NextWord(s, pos);
  }
  if (vb::IEquals(w, "Static")) {
    title.isStatic = true;
    w = NextWord(s, pos);
  }
  if (vb::IEquals(w, "Sub")) {
    title.type = ProcType::Sub;
  } else if (vb::IEquals(w, "Function")) {
    title.type = ProcType::Function;
  } else if (vb::IEquals(w, "Property")) {
    std::string_view k = NextWord(s, pos);
    if (vb::IEquals(k, "Get")) title.type = ProcType::PropertyGet;
    else if (vb::IEquals(k, "Let")) title.type = ProcType::PropertyLet;
    else if (vb::IEquals(k, "Set")) title.type = ProcType::PropertySet;
    else return false;
  } else {
    return false;
  }
  if (pos >= s.size() || !vb::IsBlankOrTab(s[pos])) return false;
  std::string_view name = NextWord(s, pos);
  if (name.empty()) return false;
  // The name is followed by its parameter list (a Function's or Property Get's by a type
  // character first) or ends the statement: "sUB As Long", a Type member, names no procedure.
  if (pos < s.size() && title.type != ProcType::Sub && std::string_view("$%&!#@").find(s[pos]) != std::string_view::npos)
    ++pos;
  while (pos < s.size() && vb::IsBlankOrTab(s[pos])) ++pos;
  if (pos < s.size() && s[pos] != '(' && s[pos] != '\'' && s[pos] != ':') return false;
  title.name.assign(name);
  return true;
}

bool IsBlankOrComment(std::string_view line) {
  std::string_view t = TrimLeft(line);
  if (t.empty() || t[0] == '\'') return true;
  return t.size() >= 3 && (t[0] | 0x20) == 'r' && vb::IStartsWith(t, "Rem") && (t.size() == 3 || vb::IsBlankOrTab(t[3]));
}


}  // namespace vbide::detail
