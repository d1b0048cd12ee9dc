#include "FileNames.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "CodePage.h"
#include "Environment.h"
#include "Paths.h"
#include "Text.h"

namespace vb {

namespace {

// The UTF-8 character at `i` beyond ASCII: its length and code point, or 0 when the bytes there
// are no UTF-8 (IsUtf8 says which are).
std::size_t CharacterAt(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > text.size() || !IsUtf8(text.substr(i, length))) return 0;
  cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return length;
}

// The code page's capitals as a capital letter and a combining accent: the accented letters of
// the code page in decomposed form. Small letters come here as capitals, being folded first.
struct Composed {
  char32_t base, accent, letter;
};
constexpr Composed kComposed[] = {
    {U'A', 0x300, 0xC0}, {U'A', 0x301, 0xC1}, {U'A', 0x302, 0xC2},  {U'A', 0x303, 0xC3},  {U'A', 0x308, 0xC4},
    {U'A', 0x30A, 0xC5}, {U'C', 0x327, 0xC7}, {U'E', 0x300, 0xC8},  {U'E', 0x301, 0xC9},  {U'E', 0x302, 0xCA},
    {U'E', 0x308, 0xCB}, {U'I', 0x300, 0xCC}, {U'I', 0x301, 0xCD},  {U'I', 0x302, 0xCE},  {U'I', 0x308, 0xCF},
    {U'N', 0x303, 0xD1}, {U'O', 0x300, 0xD2}, {U'O', 0x301, 0xD3},  {U'O', 0x302, 0xD4},  {U'O', 0x303, 0xD5},
    {U'O', 0x308, 0xD6}, {U'U', 0x300, 0xD9}, {U'U', 0x301, 0xDA},  {U'U', 0x302, 0xDB},  {U'U', 0x308, 0xDC},
    {U'Y', 0x301, 0xDD}, {U'S', 0x30C, 0x160}, {U'Z', 0x30C, 0x17D}, {U'Y', 0x308, 0x178},
};

// A character as its capital where it is a letter of the code page (characters the code page
// lacks fold as they are). One the page holds as a letter and a mark (ế in 1258) folds as those
// two, as its decomposed spelling does.
void AppendFolded(std::u32string& folded, char32_t cp) {
  const auto bytes = CodePageBytes(cp);
  if (!bytes) {
    folded += cp;
    return;
  }
  const std::string upper = UCase(*bytes);
  for (std::size_t at = 0, length = 1; at < upper.size(); at += length) folded += CodePointAt(upper, at, length);
}

void Append(std::u32string& folded, char32_t cp) {
  if (!folded.empty() && cp >= 0x300 && cp <= 0x36F)
    for (const Composed& c : kComposed)
      if (c.base == folded.back() && c.accent == cp && CodePageBytes(c.letter)) {
        folded.back() = c.letter;
        return;
      }
  AppendFolded(folded, cp);
}

// What a name is filed under in a FileNameIndex: its file's identity where it is on disk, its
// folder's identity and the folded form of its name where the folder is, the folded form of its
// whole path, and for a link the folder and name it leads to. Every pair of names SameFileName
// finds the same shares one of these, unless a file was replaced, or linked anew, in between.
std::vector<std::string> IndexKeys(std::string_view name) {
  std::vector<std::string> keys;
  const fs::path path = HostPath(name);
  auto identity = [](char kind, const FileStamp& stamp) {
    return kind + std::to_string(stamp.Device) + ":" + std::to_string(stamp.Inode) + ":";
  };
  auto folded = [&](const std::string& head, const std::u32string& form) {
    keys.push_back(head + std::string(reinterpret_cast<const char*>(form.data()), form.size() * sizeof(char32_t)));
  };
  auto inFolder = [&](const fs::path& file) {
    if (const auto folder = StampOf(file.parent_path())) folded(identity('d', *folder), FoldedName(file.filename().native()));
  };
  if (const auto file = StampOf(path)) {
    keys.push_back(identity('f', *file));
    std::error_code ec;
    if (fs::is_symlink(path, ec))
      if (const fs::path target = fs::canonical(path, ec); !ec) inFolder(target);
  }
  inFolder(path);
  folded("p", FoldedPath(path));
  return keys;
}

}  // namespace

FileNameIndex::FileNameIndex(std::vector<std::string> names) : names_(std::move(names)) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    for (auto& key : IndexKeys(names_[i])) {
      auto& positions = byKey_[std::move(key)];
      if (positions.empty() || positions.back() != i) positions.push_back(i);
    }
}

std::optional<std::size_t> FileNameIndex::Find(std::string_view name) const {
  // The candidates in rising order across the lists, each asked once, until one is the file.
  std::vector<std::pair<const std::vector<std::size_t>*, std::size_t>> lists;
  for (const auto& key : IndexKeys(name))
    if (const auto found = byKey_.find(key); found != byKey_.end()) lists.emplace_back(&found->second, 0);
  for (std::size_t from = 0;;) {  // the names before `from` were asked
    std::size_t next = names_.size();
    for (auto& [list, at] : lists) {
      while (at < list->size() && (*list)[at] < from) ++at;
      if (at < list->size()) next = std::min(next, (*list)[at]);
    }
    if (next == names_.size()) return std::nullopt;
    if (SameFileName(names_[next], name)) return next;
    from = next + 1;
  }
}

std::u32string FoldedName(std::string_view name) {
  std::u32string folded;
  if (!HasHighBytes(name) || !IsUtf8(name)) {
    for (std::size_t i = 0, length = 1; i < name.size(); i += length) Append(folded, CodePointAt(name, i, length));
    return folded;
  }
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = static_cast<unsigned char>(name[i]);
    i += std::max<std::size_t>(CharacterAt(name, i, cp), 1);
    Append(folded, cp);
  }
  return folded;
}

bool SameNameFolded(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

std::u32string FoldedPath(const fs::path& path) {
  std::u32string folded;
  for (const auto& part : path.lexically_normal()) {
    if (!folded.empty()) folded += U'/';
    folded += FoldedName(part.native());
  }
  return folded;
}

namespace {

std::atomic<bool> consolePrintsCodePage{false};

bool IsC1(unsigned char b) { return b >= 0x80 && b <= 0x9F; }

// A byte as `ls -b` shows it: \t, \n and the like by name, the rest as \ooo.
void AppendEscaped(std::string& shown, unsigned char b) {
  static constexpr char kNamed[] = {'a', 'b', 't', 'n', 'v', 'f', 'r'};
  shown += '\\';
  if (b >= 7 && b <= 13) {
    shown += kNamed[b - 7];
  } else {
    shown += static_cast<char>('0' + (b >> 6));
    shown += static_cast<char>('0' + ((b >> 3) & 7));
    shown += static_cast<char>('0' + (b & 7));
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

// The marked name that starts at `start` of `text` (a kVerbatimStart): its length, marks included.
std::optional<std::size_t> MarkedNameAt(std::string_view text, std::size_t start) {
  const std::size_t end = text.find(kVerbatimEnd, start);
  if (end == std::string_view::npos || !NameMarked(text.substr(start + 1, end - start - 1))) return std::nullopt;
  return end + 1 - start;
}

}  // namespace

std::string MarkedName(std::string_view shownUtf8) {
  return kVerbatimStart + MarkKey() + std::string(shownUtf8) + kVerbatimEnd;
}

std::optional<std::string_view> NameMarked(std::string_view between) {
  if (between.substr(0, MarkKey().size()) != MarkKey()) return std::nullopt;
  return between.substr(MarkKey().size());
}

std::string ShownMessage(std::string_view message) {
  // Only a console that prints the code page has names marked.
  if (ConsoleTerminal() != Terminal::CodePageAsUtf8) return ShownText(message);
  std::string shown;
  shown.reserve(message.size());
  for (std::size_t from = 0;;) {
    const std::size_t start = message.find(kVerbatimStart, from);
    if (start == std::string_view::npos) return shown + ShownText(message);
    // Only a marked name is passed on; any other start mark is text and shows as such.
    const std::optional<std::size_t> length = MarkedNameAt(message, start);
    if (!length) {
      from = start + 1;
      continue;
    }
    shown += ShownText(message.substr(0, start));
    shown += message.substr(start, *length);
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
      char32_t cp = 0;
      const std::size_t length = CharacterAt(text, i, cp);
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

std::string ShownPath(const fs::path& path) { return ShownHostText(path.generic_string()); }

std::string ShownHostText(std::string_view host) {
  const Terminal terminal = ConsoleTerminal();
  // A console that prints text as it is gets the host's own bytes, as `ls` prints them: their
  // code-page spelling would reach a UTF-8 terminal as bytes that are no UTF-8. On an 8-bit
  // terminal a UTF-8 name one of whose characters must be shown as bytes is shown as bytes whole,
  // not some of its characters raw and the rest escaped.
  if (terminal == Terminal::EightBit && IsUtf8(host) &&
      std::any_of(host.begin(), host.end(), [](char c) { return IsC1(static_cast<unsigned char>(c)); })) {
    std::string shown;
    for (const char c : host)
      if (static_cast<unsigned char>(c) < 0x80)
        shown += ShownText(std::string_view(&c, 1), terminal);
      else
        AppendEscaped(shown, static_cast<unsigned char>(c));
    return shown;
  }
  if (terminal != Terminal::CodePageAsUtf8) return ShownText(host, terminal);
  const std::string text = HostText(host);
  // A host name HostText keeps as UTF-8, for want of a code-page spelling, would print as the code
  // page's reading of its bytes on a console that prints the code page: it is passed on as it is,
  // shown as a UTF-8 terminal shows it.
  if (!InCodePage(text) && IsUtf8(text)) return MarkedName(ShownText(text, Terminal::Utf8));
  return ShownText(text, terminal);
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

bool SameFileName(std::string_view a, std::string_view b) {
  const fs::path first = HostPath(a), second = HostPath(b);
  const auto one = StampOf(first), other = StampOf(second);
  if (one && other) return one->SameFile(*other);
  if (one || other) return false;
  // Two names to be made: in one folder (two folders beside each other in other cases are two).
  const auto here = StampOf(first.parent_path()), there = StampOf(second.parent_path());
  if (here && there) return here->SameFile(*there) && SameNameFolded(first.filename().native(), second.filename().native());
  return FoldedPath(first) == FoldedPath(second);
}

}  // namespace vb
