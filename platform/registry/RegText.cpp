// REGEDIT4 text, as the registry editor of the time reads and writes it: code-page bytes, CR LF
// line ends, "[key]" lines, values as "name"="text", dword:xxxxxxxx, hex:.. or hex(type):..,
// long hex lists continued with "\" at the end of a line. A string value whose bytes the quoted
// form can't carry (line breaks, inner NULs, no terminator) is written as hex(1) so that nothing
// is lost on the way back in. Import also reads what today's registry editor exports, "Windows
// Registry Editor Version 5.00" text in UTF-16 (or UTF-8), whose string data in hex form is UTF-16:
// converted to the code page, a character it lacks refused by its line.
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "Registry.h"
#include "Store.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"
#include "vbrt/Unicode.h"
#include "vbrt/VbError.h"

namespace reg {

using detail::KeyId;
using detail::Store;

namespace {

constexpr size_t kHexLineWidth = 76;

[[noreturn]] void Refuse(const std::string& what) { vb::Raise(vb::vbErrInvalidProcedureCall, {}, what); }

// The text is the code page's: a "\\" that is the second byte of a double-byte character (表, ソ)
// is part of it, neither escaped here nor taken for an escape when read.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = vb::CharLengthAt(text, at);
    if (length == 1 && (text[at] == '\\' || text[at] == '"')) out.push_back('\\');
    out.append(text.substr(at, length));
    at += length;
  }
  out.push_back('"');
  return out;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void AppendHex(std::string& out, std::string line, std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    std::string piece{digits[b >> 4], digits[b & 15]};
    if (i + 1 < bytes.size()) piece.push_back(',');
    if (line.size() + piece.size() > kHexLineWidth) {
      out += line + "\\\r\n";
      line = "  ";
    }
    line += piece;
  }
  out += line + "\r\n";
}

void ExportValue(std::string& out, const std::string& keyText, const detail::Value& v) {
  if (v.unspelled)
    Refuse("The value " + Quote(v.name) + " under '" + keyText + "' " + detail::UnspelledText(v) + ".");
  if (HasLineBreak(v.name))
    Refuse("The value name " + Quote(v.name) + " under '" + keyText + "' holds a line break, which REGEDIT4 text can't carry.");
  std::string line = v.name.empty() ? "@=" : Quote(v.name) + "=";
  const std::string& d = v.data;
  bool plainText = v.type == REG_SZ && !d.empty() && d.find('\0') == d.size() - 1 && !HasLineBreak(d);
  if (plainText) {
    out += line + Quote(std::string_view(d).substr(0, d.size() - 1)) + "\r\n";
  } else if (v.type == REG_DWORD && d.size() == 4) {
    unsigned long n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(d[i]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08lx", n);
    out += line + buf + "\r\n";
  } else if (v.type == REG_BINARY) {
    AppendHex(out, line + "hex:", d);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%lx):", v.type);
    AppendHex(out, line + buf, d);
  }
}

// What a "[key]" line can carry of a key's name.
bool CarriedKeyName(std::string_view name) {
  return !HasLineBreak(name) && vb::FindFirstOfByCharacter(name, "]") == std::string_view::npos;
}

[[noreturn]] void RefuseKeyName(const std::string& keyText) {
  Refuse("The key '" + keyText + "' has a name REGEDIT4 text can't carry.");
}

// The key, then each subkey's tree in creation order. The keys still to write wait on a list of
// their own, not on the call stack, so that however deep the tree, only the text grows.
void ExportTree(Store& store, KeyId id, const std::string& keyText, std::string& out) {
  std::vector<std::pair<KeyId, std::string>> pending{{id, keyText}};
  while (!pending.empty()) {
    auto [key, text] = std::move(pending.back());
    pending.pop_back();
    out += "[" + text + "]\r\n";
    for (const auto& v : store.Values(key)) ExportValue(out, text, v);
    out += "\r\n";
    const std::vector<detail::Child> children = store.Children(key);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (!CarriedKeyName(child->name)) RefuseKeyName(text + "\\" + child->name);
      pending.emplace_back(child->id, text + "\\" + child->name);
    }
  }
}

// ---- reading ----

constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";

[[noreturn]] void RefuseForm(const std::string& form) {
  Refuse("The text is " + form + ", which is not read here. In the registry editor, export the key as "
         "\"Win9x/NT4 Registration Files (*.reg)\" to get REGEDIT4 text, and import that.");
}

std::string CodePointName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Unicode text turned into the code page's, a character at a time, line by line as it goes, so a
// character the code page lacks, or bytes that are no character, are refused naming their line.
class ToCodePage {
 public:
  // `line`: the line the text starts on; a value's data counts as one line.
  ToCodePage(std::string what, int line, bool countLines) : what_(std::move(what)), line_(line), countLines_(countLines) {}

  void Put(char32_t cp) {
    if (cp < 0x80) {
      text_.push_back(static_cast<char>(cp));
      if (cp == '\n' && countLines_) ++line_;
      return;
    }
    const std::optional<std::string> bytes = vb::CodePageBytes(cp);
    if (!bytes)
      Fail("the character " + CodePointName(cp) + " is not in code page " + std::to_string(vb::CodePage()) +
           ", the code page the settings are kept in");
    text_ += *bytes;
  }

  [[noreturn]] void Fail(const std::string& why) {
    Refuse("Line " + std::to_string(line_) + " of the " + what_ + ": " + why + ".");
  }

  std::string Take() { return std::move(text_); }

 private:
  std::string what_;
  std::string text_;
  int line_;
  bool countLines_;
};

// UTF-16 code units, little- or big-endian, as code-page text.
std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::string& what, int line = 1,
                      bool countLines = true) {
  ToCodePage out(what, line, countLines);
  if (bytes.size() % 2) out.Fail("the text ends half-way through a UTF-16 character");
  auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    char32_t cp = unit(at);
    if (cp >= 0xDC00 && cp <= 0xDFFF) out.Fail("half of a UTF-16 character (" + CodePointName(cp) + ") stands alone");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const char32_t low = at + 3 < bytes.size() ? unit(at + 2) : 0;
      if (low < 0xDC00 || low > 0xDFFF) out.Fail("half of a UTF-16 character (" + CodePointName(cp) + ") stands alone");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    out.Put(cp);
  }
  return out.Take();
}

std::string FromUtf8(std::string_view bytes, const std::string& what) {
  ToCodePage out(what, 1, true);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      out.Put(byte);
      ++at;
      continue;
    }
    unsigned cp = 0;
    const std::size_t length = vb::Utf8SequenceAt(bytes, at, cp);
    if (length == 0) out.Fail("the text is UTF-8, and these bytes are none");
    out.Put(cp);
    at += length;
  }
  return out.Take();
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The first line that is not blank, as the header stands.
std::string_view FirstLine(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = vb::TrimBlanksTabs(text.substr(at, end - at));
    if (!line.empty()) return line;
    at = end + 1;
  }
  return {};
}

// A .reg file's bytes as the code page's text. REGEDIT4 text is the code page's bytes; the
// registry editor's own export ("Windows Registry Editor Version 5.00") is UTF-16 little-endian
// behind a byte-order mark, and either may have come through a tool as UTF-8, with a mark or
// without. Unicode text is converted, a character the code page lacks refused by its line.
std::string RegTextInCodePage(const std::string& bytes) {
  const std::string_view b = bytes;
  if (StartsWith(b, std::string_view("\xFF\xFE\0\0", 4)) || StartsWith(b, std::string_view("\0\0\xFE\xFF", 4)))
    RefuseForm("UTF-32");
  if (StartsWith(b, "\xFF\xFE")) return FromUtf16(b.substr(2), false, "UTF-16 text");
  if (StartsWith(b, "\xFE\xFF")) return FromUtf16(b.substr(2), true, "UTF-16 text");
  if (StartsWith(b, "\xEF\xBB\xBF")) return FromUtf8(b.substr(3), "UTF-8 text");
  // Without a mark, UTF-16 shows by its NUL bytes: the header's letters are ASCII.
  if (b.size() >= 2 && b[0] != '\0' && b[1] == '\0') return FromUtf16(b, false, "UTF-16 text");
  if (b.size() >= 2 && b[0] == '\0' && b[1] != '\0') return FromUtf16(b, true, "UTF-16 text");
  if (FirstLine(b) == kVersion5) return FromUtf8(b, "UTF-8 text");
  return bytes;
}


class Reader {
 public:
  // A text without a single LF has its lines parted by lone CRs (as the old Mac saved text); in any
  // other, a CR is a line end only before its LF.
  Reader(Store& store, const std::string& text)
      : store_(store), text_(text), lineEnd_(text.find('\n') == std::string::npos ? '\r' : '\n') {}

  void Run() {
    bool header = false;
    while (NextLine()) {
      std::string_view line = vb::TrimBlanksTabs(line_);
      if (line.empty() || line[0] == ';') continue;
      if (!header) {
        if (line == kVersion5) unicodeHex_ = true;
        else if (line != kRegedit4) Fail("the text does not start with REGEDIT4 or " + std::string(kVersion5));
        header = true;
      } else if (line[0] == '[') {
        KeyLine(line);
      } else if (line[0] == '"' || line[0] == '@') {
        ValueLine(line);
      } else {
        Fail("expected a [key] or a value");
      }
    }
    if (!header) Fail("the text does not start with REGEDIT4 or " + std::string(kVersion5));
  }

 private:
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find(lineEnd_, pos_);
    if (end == std::string::npos) end = text_.size();
    line_ = std::string_view(text_).substr(pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    pos_ = end + 1;
    ++lineNo_;
    // A NUL is no part of any .reg text; taken in, it would cut a name or a text short.
    if (line_.find('\0') != std::string_view::npos) Fail("the line holds a NUL character, which .reg text does not");
    return true;
  }

  [[noreturn]] void Fail(const std::string& what) {
    Refuse("Line " + std::to_string(lineNo_) + " of the REGEDIT4 text: " + what + ".");
  }

  void KeyLine(std::string_view line) {
    // The line's last "]" of its own: in 932 the second byte of "‐" (81 5D) closes nothing.
    size_t close = std::string_view::npos;
    for (size_t at = vb::FindFirstOfByCharacter(line, "]"); at != std::string_view::npos;
         at = vb::FindFirstOfByCharacter(line, "]", at + 1))
      close = at;
    if (close == std::string_view::npos || close == 0) Fail("a key line needs its closing ]");
    std::string_view inside = line.substr(1, close - 1);
    bool remove = !inside.empty() && inside[0] == '-';
    if (remove) inside.remove_prefix(1);
    auto path = detail::ParseKeyPath(inside);
    if (!path) Fail("'" + std::string(inside) + "' is not a registry key");
    // A hive's own line is what exporting a whole hive writes; only removing one is refused.
    if (remove && path->parts.empty()) Fail("a hive can't be deleted");
    if (!remove) {
      // Refused here rather than taken in: a key the registry itself could not hold, or one that
      // no export could write back out.
      if (path->parts.size() > kMaxKeyDepth)
        Fail("the key is " + std::to_string(path->parts.size()) + " levels deep; the registry holds keys at most " +
             std::to_string(kMaxKeyDepth) + " levels deep");
      for (const auto& part : path->parts)
        if (!CarriedKeyName(part)) Fail("the key name '" + part + "' holds a line break or a ], which REGEDIT4 text can't carry");
    }
    KeyId id = path->root;
    if (remove) {
      key_.reset();
      for (const auto& part : path->parts) {
        auto next = store_.FindChild(id, part);
        if (!next) return;  // already gone, as the registry editor takes it
        id = *next;
      }
      store_.DeleteTree(id);
      return;
    }
    for (const auto& part : path->parts) {
      auto next = store_.FindChild(id, part);
      id = next ? *next : store_.CreateChild(id, part);
    }
    key_ = id;
  }

  // A quoted text starting at s[0] == '"'; returns the rest after the closing quote.
  std::string_view TakeQuoted(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
      if (const std::size_t length = vb::CharLengthAt(s, i); length > 1) {
        out.append(s.substr(i, length));
        i += length - 1;
        continue;
      }
      char c = s[i];
      if (c == '"') return s.substr(i + 1);
      if (c == '\\') {
        if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
          Fail("a \\ in a quoted text must be followed by \\ or \"");
        c = s[++i];
      }
      out.push_back(c);
    }
    Fail("a quoted text is not closed");
  }

  void ValueLine(std::string_view line) {
    if (!key_) Fail("a value comes before any [key] line");
    std::string name;
    std::string_view rest;
    if (line[0] == '@') {
      rest = line.substr(1);
    } else {
      rest = TakeQuoted(line, name);
      if (HasLineBreak(name)) Fail("the value name holds a line break, which REGEDIT4 text can't carry");
    }
    rest = vb::TrimBlanksTabs(rest);
    if (rest.empty() || rest[0] != '=') Fail("expected = after the value name");
    rest = vb::TrimBlanksTabs(rest.substr(1));

    if (rest == "-") {
      store_.DeleteValue(*key_, name);
      return;
    }
    if (!rest.empty() && rest[0] == '"') {
      std::string text;
      if (!vb::TrimBlanksTabs(TakeQuoted(rest, text)).empty()) Fail("unexpected text after the quoted value");
      text.push_back('\0');
      store_.SetValue(*key_, name, REG_SZ, text);
      return;
    }
    if (rest.substr(0, 6) == "dword:") {
      std::string_view digits = rest.substr(6);
      if (digits.empty() || digits.size() > 8) Fail("a dword needs 1 to 8 hexadecimal digits");
      unsigned long n = 0;
      for (char c : digits) n = (n << 4) | Digit(c);
      std::string data(4, '\0');
      for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((n >> (8 * i)) & 0xff);
      store_.SetValue(*key_, name, REG_DWORD, data);
      return;
    }
    if (rest.substr(0, 3) == "hex") {
      unsigned long type = REG_BINARY;
      rest.remove_prefix(3);
      if (!rest.empty() && rest[0] == '(') {
        size_t close = rest.find(')');
        if (close == std::string_view::npos || close == 1 || close > 9) Fail("hex( needs a type and a closing )");
        type = 0;
        for (char c : rest.substr(1, close - 1)) type = (type << 4) | Digit(c);
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest[0] != ':') Fail("expected : after hex");
      const int line = lineNo_;
      std::string data = HexBytes(rest.substr(1));
      // The registry editor writes string data in hex form as UTF-16 in a Version 5.00 text.
      if (unicodeHex_ && detail::HoldsText(type))
        data = FromUtf16(data, false, std::string(kVersion5) + " text, in the value's data", line, false);
      store_.SetValue(*key_, name, type, data);
      return;
    }
    Fail("a value must be \"text\", dword:, hex: or -");
  }

  unsigned long Digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned long>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned long>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned long>(c - 'A' + 10);
    Fail(std::string("'") + c + "' is not a hexadecimal digit");
  }

  // Comma-separated bytes; a line ending in "\" goes on in the next one.
  std::string HexBytes(std::string_view list) {
    std::string bytes;
    for (;;) {
      list = vb::TrimBlanksTabs(list);
      bool more = !list.empty() && list.back() == '\\';
      if (more) list.remove_suffix(1);
      size_t start = 0;
      while (start < list.size()) {
        size_t comma = list.find(',', start);
        std::string_view item = vb::TrimBlanksTabs(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (item.empty()) {
          if (comma != std::string_view::npos && comma + 1 < list.size()) Fail("an empty byte in a hex list");
        } else {
          if (item.size() > 2) Fail("a byte in a hex list has more than two digits");
          unsigned long b = 0;
          for (char c : item) b = (b << 4) | Digit(c);
          bytes.push_back(static_cast<char>(b));
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      if (!more) return bytes;
      if (!NextLine()) Fail("the text ends inside a hex list");
      list = line_;
    }
  }

  Store& store_;
  const std::string& text_;
  char lineEnd_;
  size_t pos_ = 0;
  int lineNo_ = 0;
  std::string_view line_;
  std::optional<KeyId> key_;
  bool unicodeHex_ = false;  // a Version 5.00 text: string data in hex form is UTF-16
};

}  // namespace

std::string ExportKey(const std::string& keyPath) {
  auto path = detail::ParseKeyPath(keyPath);
  if (!path) Refuse("'" + keyPath + "' is not a registry key path.");
  Store& store = detail::Current();
  // One transaction, so the text is one moment's picture even while another process writes.
  detail::WriteScope scope(store);
  KeyId id = path->root;
  std::string keyText = detail::HiveName(path->root);
  for (const auto& part : path->parts) {
    auto next = store.FindChild(id, part);
    if (!next) Refuse("The registry key '" + keyPath + "' does not exist.");
    id = *next;
    const std::string name = store.KeyName(id);
    keyText += "\\" + name;
    // The "[key]" lines name every key from the hive down, this one's path included.
    if (!CarriedKeyName(name)) RefuseKeyName(keyText);
  }
  std::string out = "REGEDIT4\r\n\r\n";
  ExportTree(store, id, keyText, out);
  scope.Commit();
  return out;
}

void ImportText(const std::string& text) {
  const std::string codePageText = RegTextInCodePage(text);
  Store& store = detail::Current();
  detail::WriteScope scope(store);
  Reader(store, codePageText).Run();
  scope.Commit();
}

}  // namespace reg
