#include "vbrt/edge/HostEdge.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "vbrt/edge/Environment.h"
#include "vbrt/edge/ShownText.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

bool NamesAscii(std::string_view charset) {
  return charset.empty() || IEquals(charset, "ANSI_X3.4-1968") || IEquals(charset, "ASCII") ||
         IEquals(charset, "US-ASCII");
}

// iconv from one character set to another: whole, or nothing when a byte sequence is no whole
// character of `from` or a character has no spelling in `to`.
std::optional<std::string> Convert(std::string_view text, const std::string& from, const std::string& to) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, iconv_t> opened;
  std::lock_guard lock(mutex);
  iconv_t& cd = opened[{from, to}];
  if (!cd) cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  if (::iconv(cd, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  if (::iconv(cd, nullptr, nullptr, &at, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// The first run of bytes in `text` that is no whole UTF-8 character: from where a sequence fails
// to where the next could start.
std::string FirstNotUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length > 0 && at + length <= text.size() && IsUtf8(text.substr(at, length))) {
      at += length;
      continue;
    }
    std::size_t end = at + 1;
    while (end < text.size() && end < at + std::max<std::size_t>(length, 1) &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      ++end;
    return std::string(text.substr(at, end - at));
  }
  return {};
}

// The mapping the terminal's bytes are read and written by: the locale's character set, but where
// that is one of the code page's own family, the code page's mapping of the same bytes, so that
// what is typed is shown back as the same bytes. glibc's SHIFT_JIS and
// EUC-JP read 5C as U+00A5, 7E as U+203E and 8160 as U+301C where 932 has "\\", "~" and U+FF5E
// (and so on for − ‖ ¢ £ ¬), which 932 would then lack; CP932 and EUC-JP-MS read them as 932 does.
bool NamesShiftJis(std::string_view charset) {
  for (const char* shiftJis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS_KANJI", "CSSHIFTJIS"})
    if (IEquals(charset, shiftJis)) return true;
  return false;
}

std::string TerminalMapping(const std::string& charset) {
  if (CodePage() != 932) return charset;
  if (NamesShiftJis(charset)) return "CP932";
  for (const char* eucJp : {"EUC-JP", "EUCJP", "UJIS"})
    if (IEquals(charset, eucJp)) return "EUC-JP-MS";
  return charset;
}

// Shift-JIS text read by the locale's tables for a project of another code page: the single bytes
// 5C and 7E are the "\" and "~" a person types there (and the terminal shows them back as, both
// ways: ToTerminal writes "\" as 5C), not the ¥ and ‾ those tables read, which would turn a typed
// path's every "\" into ¥; no other byte sequence reads as those two.
std::string TypedAtShiftJis(std::string utf8) {
  for (const auto& [read, typed] : {std::pair<std::string_view, char>{"\xC2\xA5", '\\'}, {"\xE2\x80\xBE", '~'}})
    for (std::size_t at = utf8.find(read); at != std::string::npos; at = utf8.find(read, at + 1))
      utf8.replace(at, read.size(), 1, typed);
  return utf8;
}

// UTF-8 in the terminal's set by `mapping` (TerminalMapping); none where the set lacks a character.
// Read by the locale's Shift-JIS tables (a code page other than 932) the set lacks ¥ and ‾ too:
// their bytes 5C and 7E are typed as "\\" and "~" (TypedAtShiftJis), so a ¥ printed as 5C would
// come back as a "\\".
std::optional<std::string> InTerminalMapping(std::string_view utf8, const std::string& mapping) {
  if (NamesShiftJis(mapping))
    for (const std::string_view lacked : {"\xC2\xA5", "\xE2\x80\xBE"})
      if (utf8.find(lacked) != std::string_view::npos) return std::nullopt;
  return Convert(utf8, "UTF-8", mapping);
}

std::string NotWhole(std::string_view bytes, std::string_view charset) {
  return "the bytes " + OctalBytes(bytes) + " are no whole character of " + std::string(charset) +
         ", the terminal's character set, and cannot be typed";
}

}  // namespace

bool TerminalConverts() { return !NamesAscii(LocaleCharset()); }

bool SetUpTerminalEdge() {
  if (!TerminalConverts()) return false;
  SetConsolePrintsCodePageAsUtf8();
  return true;
}

std::optional<std::string> FromUtf8Typed(std::string_view typed, std::string& refusal) {
  if (!IsUtf8(typed)) {
    refusal = NotWhole(FirstNotUtf8(typed), "UTF-8");
    return std::nullopt;
  }
  auto text = TypedText(typed, true);
  if (!text) refusal = TypedTextRefused(typed, MarkedName);
  return text;
}

std::optional<std::string> FromTerminal(const TerminalText& typed, std::string& refusal) {
  const std::string& charset = LocaleCharset();
  if (NamesAscii(charset)) return typed.bytes;
  if (LocaleIsUtf8()) return FromUtf8Typed(typed.bytes, refusal);
  const std::string mapping = TerminalMapping(charset);
  const auto utf8 = Convert(typed.bytes, mapping, "UTF-8");
  if (!utf8) {
    const std::string_view bytes = typed.bytes;
    std::size_t at = 0, length = 1;
    for (;; at += length) {
      length = 1;
      while (length <= 4 && at + length <= bytes.size() && !Convert(bytes.substr(at, length), mapping, "UTF-8"))
        ++length;
      if (length > 4 || at + length > bytes.size()) break;
    }
    // A sequence cut at the end is named whole; a byte no character starts with, alone.
    refusal = NotWhole(at + length > bytes.size() ? bytes.substr(at) : bytes.substr(at, 1), charset);
    return std::nullopt;
  }
  if (mapping == charset && NamesShiftJis(charset)) return FromUtf8Typed(TypedAtShiftJis(*utf8), refusal);
  return FromUtf8Typed(*utf8, refusal);
}

std::string TypedWord(const std::string& word) {
  std::string refusal;
  if (auto text = FromTerminal({word}, refusal)) return std::move(*text);
  Raise(vbErrInvalidProcedureCall, {}, refusal);
}

TerminalText Utf8ToTerminal(std::string_view utf8) {
  if (!TerminalConverts() || LocaleIsUtf8()) return {std::string(utf8)};
  if (auto converted = InTerminalMapping(utf8, TerminalMapping(LocaleCharset()))) return {std::move(*converted)};
  return {std::string(utf8)};
}

TerminalText ToTerminal(std::string_view codePage) {
  if (!TerminalConverts()) return {std::string(codePage)};
  if (LocaleIsUtf8()) return {AnsiToUtf8(codePage)};
  const std::string mapping = TerminalMapping(LocaleCharset());
  if (auto whole = InTerminalMapping(AnsiToUtf8(codePage), mapping)) return {std::move(*whole)};
  // A character the terminal's set lacks goes as its code-page bytes; the rest converted.
  std::string shown;
  for (std::size_t at = 0; at < codePage.size();) {
    const std::size_t length = CharLengthAt(codePage, at);
    const std::string_view character = codePage.substr(at, length);
    shown += InTerminalMapping(AnsiToUtf8(character), mapping).value_or(std::string(character));
    at += length;
  }
  return {shown};
}

std::string FromUtf8Side(const Utf8Text& text) {
  if (!HasHighBytes(text.bytes) || !IsUtf8(text.bytes)) return text.bytes;
  return InCodePage(text.bytes).value_or(text.bytes);
}

std::size_t PairedCharLengthAt(std::string_view text, std::size_t at) {
  const std::size_t length = CharLengthAt(text, at);
  return length == 2 && static_cast<unsigned char>(text[at + 1]) < 0x40 ? 1 : length;
}

std::string NameFromUtf8Side(const Utf8Text& text) {
  const std::string_view name = text.bytes;
  if (!HasHighBytes(name)) return std::string(name);
  if (IsUtf8(name)) return Utf8ToAnsi(name);
  // Bytes as they are, but a lead byte that makes no character with the byte after it (81 22):
  // it would take the quote or the end of what the name is written into as its second byte.
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = PairedCharLengthAt(name, at);
    shown += length == 1 && IsLeadByte(name[at]) ? std::string("?") : std::string(name.substr(at, length));
    at += length;
  }
  return shown;
}

Utf8Text ToUtf8Side(std::string_view codePage) {
  return Utf8Text(HasHighBytes(codePage) ? AnsiToUtf8(codePage) : std::string(codePage));
}

Utf8Text CarriedToUtf8Side(std::string_view vbText) {
  // A store's text is kept as UTF-8 only for a character the code page lacks (FromUtf8Side): UTF-8
  // whose every character the code page spells ("Ã©" in 1252, read as "é") is the code page's own.
  if (HasHighBytes(vbText) && IsUtf8(vbText) && !InCodePage(vbText)) return Utf8Text(std::string(vbText));
  return ToUtf8Side(vbText);
}

namespace {

// Text bound for a terminal with each line's controls shown as ShownText shows them for `terminal`:
// a line feed, and a carriage return before it, end a line and pass.
std::string ShownLines(std::string_view text, Terminal terminal) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::size_t lineEnd = end < text.size() && end > at && text[end - 1] == '\r' ? end - 1 : end;
    shown += ShownText(text.substr(at, lineEnd - at), terminal);
    shown += text.substr(lineEnd, end - lineEnd + (end < text.size() ? 1 : 0));
    at = end + 1;
  }
  return shown;
}

// UTF-8 text whose controls are shown, in the terminal's character set, by the mapping its typed
// bytes are read by (TerminalMapping), so that each character shows as the bytes it is typed as. A
// character the set lacks goes as its code-page bytes, as ToTerminal sends it, those of them that
// are C1 controls of an 8-bit set (CSI, the single shifts of EUC) shown; one the code page lacks
// too (a host name's) is shown as its bytes, never as "?".
std::string InTerminalSet(std::string_view shown) {
  const std::string mapping = TerminalMapping(LocaleCharset());
  if (auto whole = InTerminalMapping(shown, mapping)) return std::move(*whole);
  std::string converted;
  for (std::size_t at = 0; at < shown.size();) {
    const auto lead = static_cast<unsigned char>(shown[at]);
    const std::size_t length = std::min<std::size_t>(lead < 0xE0 ? (lead < 0x80 ? 1 : 2) : lead < 0xF0 ? 3 : 4,
                                                     shown.size() - at);
    const std::string_view character = shown.substr(at, length);
    if (auto one = InTerminalMapping(character, mapping)) {
      converted += *one;
    } else if (const std::optional<std::string> inCodePage = InCodePage(character); !inCodePage) {
      // A host name's character the code page lacks too: its bytes, as `ls -b` shows them.
      converted += OctalBytes(character);
    } else {
      for (char b : *inCodePage)
        converted += static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F
                         ? OctalBytes(std::string_view(&b, 1))
                         : std::string(1, b);
    }
    at += length;
  }
  return converted;
}

}  // namespace

TerminalText ShownAtTerminal(std::string_view codePage) {
  if (!TerminalConverts()) return {ShownLines(codePage, Terminal::EightBit)};
  // A byte the code page holds no character for is shown as that byte before the conversion, as
  // under C, not as the control character the conversion would make of it.
  return Utf8ShownAtTerminal(AnsiToUtf8(ShownLines(codePage, Terminal::CodePageAsUtf8)));
}

TerminalText Utf8ShownAtTerminal(std::string_view utf8) {
  if (!TerminalConverts()) return {ShownLines(utf8, Terminal::EightBit)};
  std::string shown = ShownLines(utf8, Terminal::Utf8);
  if (LocaleIsUtf8()) return {std::move(shown)};
  return {InTerminalSet(shown)};
}

TerminalText ShownOnTerminal(std::string_view codePage) {
  if (!TerminalConverts()) return {ShownText(codePage)};
  // A name marked as UTF-8 (MarkedName: a refused character, a host name with no code-page
  // spelling) goes as the UTF-8 it is; any other mark is text like the rest.
  std::string shown;
  std::size_t from = 0;
  for (std::size_t start = codePage.find(kVerbatimStart); start != std::string_view::npos;
       start = codePage.find(kVerbatimStart, start + 1)) {
    const std::optional<std::size_t> length = MarkedNameAt(codePage, start);
    if (!length) continue;
    const std::string_view name = *NameMarked(codePage.substr(start + 1, *length - 2));
    shown += ShownAtTerminal(ShownText(codePage.substr(from, start - from), Terminal::CodePageAsUtf8)).bytes;
    shown += Utf8ShownAtTerminal(ShownText(name, Terminal::Utf8)).bytes;
    from = start + *length;
    start = from - 1;
  }
  shown += ShownAtTerminal(ShownText(codePage.substr(from), Terminal::CodePageAsUtf8)).bytes;
  return {shown};
}

}  // namespace vb
