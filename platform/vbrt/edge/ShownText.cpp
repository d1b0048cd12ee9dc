#include "vbrt/edge/ShownText.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "vbrt/edge/Environment.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Unicode.h"

namespace vb {

namespace {

std::atomic<bool> consolePrintsCodePage{false};

// A byte as `ls -b` shows it: \t, \n and the like by name, the rest as \ooo.
void AppendEscaped(std::string& shown, unsigned char b) {
  static constexpr char kNamed[] = {'a', 'b', 't', 'n', 'v', 'f', 'r'};
  if (b >= 7 && b <= 13) {
    shown += '\\';
    shown += kNamed[b - 7];
  } else {
    const char c = static_cast<char>(b);
    shown += OctalBytes(std::string_view(&c, 1));
  }
}

}  // namespace

Terminal ConsoleTerminal() {
  if (consolePrintsCodePage) return Terminal::CodePageAsUtf8;
  return LocaleIsUtf8() ? Terminal::Utf8 : Terminal::EightBit;
}

void SetConsolePrintsCodePageAsUtf8() { consolePrintsCodePage = true; }

std::string ShownText(std::string_view text) { return ShownText(text, ConsoleTerminal()); }

namespace {

// This run's key (MarkedName): bytes 0x10 to 0x1F, controls that ShownText never leaves in text.
const std::string& MarkKey() {
  static const std::string key = [] {
    std::random_device random;
    std::string bytes(16, '\0');
    for (char& b : bytes) b = static_cast<char>(0x10 + random() % 16);
    return bytes;
  }();
  return key;
}

}  // namespace

std::optional<std::size_t> MarkedNameAt(std::string_view text, std::size_t start) {
  // The key first: a start mark without it is text, and the end is looked for only after a key,
  // so that text of many start marks and no end is read once, not once for each mark.
  const std::size_t named = start + 1 + MarkKey().size();
  if (text.substr(start + 1, MarkKey().size()) != MarkKey()) return std::nullopt;
  const std::size_t end = text.find(kVerbatimEnd, named);
  if (end == std::string_view::npos) return std::nullopt;
  return end + 1 - start;
}

std::string MarkedName(std::string_view shownUtf8) {
  return kVerbatimStart + MarkKey() + std::string(shownUtf8) + kVerbatimEnd;
}

std::optional<std::string_view> NameMarked(std::string_view between) {
  if (between.substr(0, MarkKey().size()) != MarkKey()) return std::nullopt;
  return between.substr(MarkKey().size());
}

std::string ShownMessage(std::string_view message) {
  const Terminal terminal = ConsoleTerminal();
  std::string shown;
  shown.reserve(message.size());
  for (std::size_t from = 0;;) {
    const std::size_t start = message.find(kVerbatimStart, from);
    if (start == std::string_view::npos) return shown + ShownText(message, terminal);
    // Only a marked name is taken as one; any other start mark is text and shows as such.
    const std::optional<std::size_t> length = MarkedNameAt(message, start);
    if (!length) {
      from = start + 1;
      continue;
    }
    shown += ShownText(message.substr(0, start), terminal);
    // A console that prints the code page passes the marked name on itself. Any other terminal
    // is handed the name's UTF-8 as a name is shown there, and never the marks or the key.
    if (terminal == Terminal::CodePageAsUtf8)
      shown += message.substr(start, *length);
    else
      shown += ShownText(*NameMarked(message.substr(start + 1, *length - 2)), terminal);
    message.remove_prefix(start + *length);
    from = 0;
  }
}

std::string ShownText(std::string_view text, Terminal terminal) {
  std::string shown;
  shown.reserve(text.size());
  auto escape = [&](unsigned char b) { AppendEscaped(shown, b); };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      escape(b);
      ++i;
    } else if (b < 0x80) {
      shown += text[i++];
    } else if (terminal == Terminal::CodePageAsUtf8) {
      // The console prints the code page as UTF-8: its bytes without a character become C1 controls.
      const std::size_t length = CharLengthAt(text, i);
      std::size_t decoded = length;
      if (CodePointAt(text, i, decoded) == b && IsC1(b))
        escape(b);
      else
        shown.append(text.substr(i, decoded));
      i += decoded;
    } else {
      unsigned cp = 0;
      const std::size_t length = Utf8SequenceAt(text, i, cp);
      const std::string_view character = text.substr(i, std::max<std::size_t>(length, 1));
      // A UTF-8 terminal: a character passes unless it is a C1 control; bytes that are no UTF-8
      // are shown. An 8-bit one: a character passes whole unless a byte of it is a C1 control.
      const bool control = terminal == Terminal::Utf8
                               ? length == 0 || (cp >= 0x80 && cp <= 0x9F)
                               : std::any_of(character.begin(), character.end(),
                                             [](char c) { return IsC1(static_cast<unsigned char>(c)); });
      if (control)
        for (char c : character) escape(static_cast<unsigned char>(c));
      else
        shown += character;
      i += character.size();
    }
  }
  return shown;
}

std::string PlainText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == kVerbatimStart)
      if (const std::optional<std::size_t> length = MarkedNameAt(text, at)) {
        plain += *NameMarked(text.substr(at + 1, *length - 2));
        at += *length - 1;
        continue;
      }
    plain += text[at];
  }
  return plain;
}

std::string OctalBytes(std::string_view bytes) {
  std::string shown;
  for (unsigned char b : bytes) {
    shown += '\\';
    shown += static_cast<char>('0' + (b >> 6));
    shown += static_cast<char>('0' + ((b >> 3) & 7));
    shown += static_cast<char>('0' + (b & 7));
  }
  return shown;
}

}  // namespace vb
