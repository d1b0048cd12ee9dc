#include "vbide/Statements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "vbide/SourceText.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vbide::code {

namespace {

// Eight blanks, as a line's indentation is passed over eight bytes at a time.
constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;

// The statement words that may stand alone before a separator: "Else:" is no label.
bool IsStandaloneWord(std::string_view w) {
  static constexpr std::string_view kWords[] = {"Else", "End",    "Loop",      "Next",  "Wend",  "Stop", "Resume",
                                                "Return", "Do", "Beep", "Randomize", "Close", "Reset", "Rem"};
  for (std::string_view k : kWords)
    if (vb::IEquals(w, k)) return true;
  return false;
}

// A date literal's text: digits, letters (month names, AM/PM), blanks and / : - . , and at
// least one of / : -, so that a file number ("Print #1, x#") is none.
std::size_t DateLiteralEnd(std::string_view s, std::size_t at) {
  if (vb::NameStart(s, at) < at || (at > 0 && s[at - 1] == ')')) return 0;  // x# is a type suffix
  std::size_t close = s.find('#', at + 1);
  if (close == std::string_view::npos || close == at + 1) return 0;
  bool mark = false;
  for (std::size_t i = at + 1; i < close; i += vb::CharLengthAt(s, i)) {
    char c = s[i];
    if (c == '/' || c == ':' || c == '-') mark = true;
    else if (!vb::IsDigit(c) && !vb::IsBlankOrTab(c) && c != '.' && c != ',' && !vb::IsNameLetter(c)) return 0;
  }
  return mark ? close + 1 : 0;
}

// The label or line number at the line's start: sets label and codeStart.
void ReadLabel(std::string_view s, CodeLine& out) {
  std::size_t i = 0;
  while (i < s.size() && vb::IsBlankOrTab(s[i])) ++i;
  out.codeStart = i;
  const std::size_t b = i;
  if (i < s.size() && vb::IsDigit(s[i])) {
    while (i < s.size() && vb::IsDigit(s[i])) ++i;
    if (i < s.size() && !vb::IsBlankOrTab(s[i]) && s[i] != ':') return;
    out.label = s.substr(b, i - b);
    out.lineNumber = true;
  } else if (i < s.size() && vb::IsNameLetter(s[i])) {
    i = vb::NameEnd(s, i);
    if (i >= s.size() || s[i] != ':' || (i + 1 < s.size() && s[i + 1] == '=')) return;
    if (IsStandaloneWord(s.substr(b, i - b))) return;
    out.label = s.substr(b, i - b);
  } else {
    return;
  }
  if (i < s.size() && s[i] == ':') ++i;
  while (i < s.size() && vb::IsBlankOrTab(s[i])) ++i;
  out.codeStart = i;
}

bool StartsWithRem(std::string_view s, std::size_t at) {
  return s.size() >= at + 3 && vb::IEquals(s.substr(at, 3), "Rem") && (s.size() == at + 3 || vb::IsBlankOrTab(s[at + 3]));
}

// Whether a statement may begin with one of the words a title begins with: most that begin with
// their letters (Set, strPath, Process0 = ...) part from every one of them within a few
// characters, and are told so without being parsed. A byte past ASCII is let through: the
// parser's comparison by the code page decides those.
bool MayBeginTitle(std::string_view s) {
  // The words a title may begin with, by their first letter.
  static constexpr std::string_view kP[] = {"public", "private", "property"}, kS[] = {"static", "sub"},
                                    kF[] = {"friend", "function"};
  const char lead = s.empty() ? ' ' : static_cast<char>(s[0] | 0x20);
  const std::span<const std::string_view> words = lead == 'p' ? std::span<const std::string_view>(kP)
                                                  : lead == 's' ? std::span<const std::string_view>(kS)
                                                  : lead == 'f' ? std::span<const std::string_view>(kF)
                                                                : std::span<const std::string_view>();
  for (std::string_view word : words) {
    std::size_t k = 1;
    while (k < word.size() && k < s.size() && (s[k] | 0x20) == word[k]) ++k;
    if (k == word.size() || (k < s.size() && static_cast<unsigned char>(s[k]) >= 0x80)) return true;
  }
  return false;
}

}  // namespace

CodeLine ReadCodeLine(std::string_view s) {
  CodeLine out;
  out.comment = s.size();
  ReadLabel(s, out);
  std::size_t begin = out.codeStart;  // the current statement's start
  auto close = [&](std::size_t end) {
    std::size_t b = begin;
    while (b < end && vb::IsBlankOrTab(s[b])) ++b;
    while (end > b && vb::IsBlankOrTab(s[end - 1])) --end;
    if (end > b) out.statements.emplace_back(b, end);
  };
  bool statementBegun = false;  // a non-blank since the statement's start: Rem no longer starts a comment
  for (std::size_t i = begin; i < s.size(); ++i) {
    const char c = s[i];
    const bool first = !statementBegun && !vb::IsBlankOrTab(c);
    if (!vb::IsBlankOrTab(c)) statementBegun = true;
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < s.size()) {
        if (s[j] == '"') {
          if (j + 1 < s.size() && s[j + 1] == '"') {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      const std::size_t end = std::min(j + 1, s.size());
      out.literals.emplace_back(i, end);
      i = end - 1;
    } else if (c == '#') {
      if (std::size_t end = DateLiteralEnd(s, i)) {
        out.literals.emplace_back(i, end);
        i = end - 1;
      }
    } else if (c == '\'' || ((c | 0x20) == 'r' && first && StartsWithRem(s, i))) {
      out.comment = i;
      break;
    } else if (c == ':' && (i + 1 >= s.size() || s[i + 1] != '=')) {
      close(i);
      begin = i + 1;
      statementBegun = false;
    }
  }
  close(out.comment);
  return out;
}

CodeColumns ReadCodeColumns(std::string_view line) {
  const CodeLine read = ReadCodeLine(line);
  CodeColumns out;
  vb::ColumnWalk walk(line);
  for (const auto& [begin, end] : read.literals) {
    const vb::Column first = walk.At(begin);
    out.literals.push_back({first, walk.At(end)});
  }
  out.comment = walk.At(read.comment);
  return out;
}

std::vector<std::string_view> InsertedLines(std::string_view text) { return detail::SplitInsertText(text, detail::EndCrLf); }

std::size_t CommentStart(std::string_view line) {
  // Most lines hold neither a quote nor an apostrophe nor Rem: nothing to read then.
  if (line.find_first_of("'\"Rr") == std::string_view::npos) return line.size();
  return ReadCodeLine(line).comment;
}

Directive ReadDirective(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && vb::IsBlankOrTab(line[i])) ++i;
  if (i >= line.size() || line[i] != '#') return Directive::None;
  std::size_t b = ++i;
  i = vb::NameEnd(line, i);
  std::string_view w = line.substr(b, i - b);
  if (vb::IEquals(w, "If")) return Directive::If;
  if (vb::IEquals(w, "ElseIf")) return Directive::ElseIf;
  if (vb::IEquals(w, "Else")) return Directive::Else;
  if (vb::IEquals(w, "Const")) return Directive::Const;
  if (vb::IEquals(w, "EndIf")) return Directive::EndIf;
  if (vb::IEquals(w, "End")) {
    while (i < line.size() && vb::IsBlankOrTab(line[i])) ++i;
    b = i;
    i = vb::NameEnd(line, i);
    if (vb::IEquals(line.substr(b, i - b), "If")) return Directive::EndIf;
  }
  return Directive::None;
}

namespace {

// Whether a statement of the line may begin with "End", blanks and a word beginning Sub, Function
// or Property: statements begin at the line's start, behind its line number and behind each
// colon, so only those places are read (a literal's or comment's colon only adds a place), and a
// line that holds "End If", "End Select" or no End at all is passed over without being parsed.
bool MayEndProcedure(std::string_view line) {
  const auto endsAt = [&](std::size_t at) {
    while (at < line.size() && vb::IsBlankOrTab(line[at])) ++at;
    if (at + 4 >= line.size() || !((line[at] | 0x20) == 'e' && (line[at + 1] | 0x20) == 'n' &&
                                   (line[at + 2] | 0x20) == 'd' && vb::IsBlankOrTab(line[at + 3])))
      return false;
    std::size_t w = at + 4;
    while (w < line.size() && vb::IsBlankOrTab(line[w])) ++w;
    const std::string_view word = line.substr(w);
    // End If, End Select, End With ... are told by the word's first two letters.
    const auto ascii = [&](std::size_t k) { return k < word.size() && static_cast<unsigned char>(word[k]) < 0x80; };
    if (ascii(0) && ascii(1)) {
      const char a = static_cast<char>(word[0] | 0x20), b = static_cast<char>(word[1] | 0x20);
      if (!((a == 's' && b == 'u') || (a == 'f' && b == 'u') || (a == 'p' && b == 'r'))) return false;
    }
    return vb::IStartsWith(word, "Sub") || vb::IStartsWith(word, "Function") || vb::IStartsWith(word, "Property");
  };
  std::size_t digits = 0;
  while (digits < line.size() && (vb::IsBlankOrTab(line[digits]) || vb::IsDigit(line[digits]))) ++digits;
  if (endsAt(0) || (digits > 0 && endsAt(digits))) return true;
  for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1))
    if (endsAt(colon + 1)) return true;
  return false;
}

}  // namespace

bool EndsProcedure(std::string_view line) {
  // The End statement starts the line, or stands behind its line number, its label or another
  // statement's ":": a comment line, or a line that starts with another letter and holds no
  // colon, cannot end one.
  std::size_t first = 0;
  while (first < line.size() && vb::IsBlankOrTab(line[first])) ++first;
  if (first == line.size() || line[first] == '\'') return false;
  const char lead = line[first];
  if ((lead | 0x20) != 'e' && !(lead >= '0' && lead <= '9') && line.find(':', first) == std::string_view::npos)
    return false;
  // A line that begins with a letter and holds no colon holds one statement, which starts there:
  // End If, Exit Sub and the like are told by their first words. Most procedures end on a line
  // that holds their End statement alone: nothing there to parse.
  if ((lead | 0x20) == 'e' && line.find(':', first) == std::string_view::npos) {
    if (!(first + 4 < line.size() && (line[first + 1] | 0x20) == 'n' && (line[first + 2] | 0x20) == 'd' &&
          vb::IsBlankOrTab(line[first + 3])))
      return false;
    std::size_t w = first + 4, e = line.size();
    while (w < e && vb::IsBlankOrTab(line[w])) ++w;
    if (w + 1 < e && static_cast<unsigned char>(line[w]) < 0x80 && static_cast<unsigned char>(line[w + 1]) < 0x80) {
      const char a = static_cast<char>(line[w] | 0x20), b = static_cast<char>(line[w + 1] | 0x20);
      if (!((a == 's' && b == 'u') || (a == 'f' && b == 'u') || (a == 'p' && b == 'r'))) return false;
    }
    while (e > w && vb::IsBlankOrTab(line[e - 1])) --e;
    const std::string_view word = line.substr(w, e - w);
    if (vb::IEquals(word, "Sub") || vb::IEquals(word, "Function") || vb::IEquals(word, "Property")) return true;
  }
  if (!MayEndProcedure(line)) return false;
  const CodeLine read = ReadCodeLine(line);
  for (const Span& st : read.statements) {
    std::string_view t = line.substr(st.first, st.second - st.first);
    if (t.size() < 5 || !vb::IStartsWith(t, "End") || !vb::IsBlankOrTab(t[3])) continue;
    std::string_view w = t.substr(4);
    while (!w.empty() && vb::IsBlankOrTab(w.front())) w.remove_prefix(1);
    if (vb::IEquals(w, "Sub") || vb::IEquals(w, "Function") || vb::IEquals(w, "Property")) return true;
  }
  return false;
}

Directive DirectiveBlocks::ApplyRead(std::string_view line) {
  if (closing_) {
    open_.pop_back();
    closing_ = false;
  }
  const Directive d = DirectiveOf(line);
  switch (d) {
    case Directive::If: open_.push_back({++next_, 0}); break;
    case Directive::ElseIf:
    case Directive::Else:
      if (!open_.empty()) ++open_.back().branch;
      break;
    case Directive::EndIf: closing_ = !open_.empty(); break;
    default: break;
  }
  return d;
}

bool DirectiveBlocks::IsAlternativeTo(const Place& earlier) const {
  if (earlier.block == 0) return false;
  for (const Place& p : open_)
    if (p.block == earlier.block) return p.branch != earlier.branch && !(closing_ && &p == &open_.back());
  return false;
}

bool ReadTitle(std::string_view statement, Title& title) {
  // A title begins with Public, Private, Friend, Static, Sub, Function or Property, or with a line
  // number before one of them: every other statement is told so by its first character.
  std::size_t at = 0;
  while (at < statement.size() && vb::IsBlankOrTab(statement[at])) ++at;
  if (at == statement.size()) return false;
  const char lead = statement[at];
  if ((lead | 0x20) != 'p' && (lead | 0x20) != 's' && (lead | 0x20) != 'f' && !vb::IsDigit(lead)) return false;
  if (!vb::IsDigit(lead) && !MayBeginTitle(statement.substr(at))) return false;
  detail::ProcTitle t;
  if (!detail::ParseTitle(statement, t)) return false;
  title.name = std::move(t.name);
  title.type = static_cast<int>(t.type);
  switch (t.type) {
    case detail::ProcType::PropertyGet: title.kind = 3; break;
    case detail::ProcType::PropertyLet: title.kind = 1; break;
    case detail::ProcType::PropertySet: title.kind = 2; break;
    default: title.kind = 0;
  }
  title.scope = t.scope;
  title.isStatic = t.isStatic;
  return true;
}

ProcedureMap MapProcedures(std::size_t n, const std::function<std::string_view(std::size_t)>& lineAt,
                           const EachStatement& each) {
  ProcedureMap map;
  long prevEnd = 0;
  bool inProc = false, seenProc = false;
  ProcRange cur;
  Title title;
  std::string joined;
  DirectiveBlocks blocks;
  DirectiveBlocks::Place titlePlace;
  // Before the first procedure, an #If block that holds a declaration belongs to the declarations
  // up to its #End If; one that holds only a title (and the comments above it) belongs to the
  // procedure, as the comments above a title do. #Const is a declaration.
  std::vector<bool> declBlocks;
  auto declare = [&](long line) {
    map.declLines = line;
    std::fill(declBlocks.begin(), declBlocks.end(), true);
  };
  auto readDirective = [&](Directive d, long line) {
    switch (d) {
      case Directive::Const: declare(line); break;
      case Directive::If: declBlocks.push_back(false); break;
      case Directive::ElseIf:
      case Directive::Else:
        if (!declBlocks.empty() && declBlocks.back()) map.declLines = line;
        break;
      case Directive::EndIf:
        if (!declBlocks.empty()) {
          if (declBlocks.back()) map.declLines = line;
          declBlocks.pop_back();
        }
        break;
      default: break;
    }
  };
  auto open = [&](long titleLine) {
    cur = ProcRange{title.name, title.kind, title.type, title.scope, title.isStatic,
                    (seenProc ? prevEnd : map.declLines) + 1, titleLine, 0, false};
    inProc = true;
    seenProc = true;
    titlePlace = blocks.Where();
  };
  auto close = [&](long endLine, bool byEnd) {
    cur.end = endLine;
    cur.closed = byEnd;
    prevEnd = endLine;
    map.procs.push_back(std::move(cur));
    inProc = false;
  };
  struct {
    const std::function<std::string_view(std::size_t)>& at;
    std::string_view operator[](std::size_t i) const { return at(i); }
  } lines{lineAt};
  auto sameProc = [&] { return title.kind == cur.kind && vb::IEquals(title.name, cur.name); };

  for (std::size_t i = 0; i < n;) {
    // Each line is asked for once: the statement's first, then each it goes on over.
    const std::string_view line = lineAt(i);
    std::size_t j = i;
    for (std::string_view last = line; j + 1 < n && detail::IsContinued(last);) last = lineAt(++j);
    // The indentation is passed over once here: every reading below skips leading blanks itself
    // and reads the same from the line's first character.
    std::size_t indent = 0;
    for (std::uint64_t eight; indent + 8 <= line.size(); indent += 8) {
      std::memcpy(&eight, line.data() + indent, 8);
      // The first byte that is no blank ends the eight: a tab there is passed over below.
      if (const std::uint64_t other = eight ^ kEightBlanks) {
        indent += static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
        break;
      }
    }
    while (indent < line.size() && vb::IsBlankOrTab(line[indent])) ++indent;
    const std::string_view first = line.substr(indent);
    const Directive d = blocks.Apply(first);
    if (each) each(i, j, first, d, blocks);
    if (d != Directive::None) {
      map.directives = true;
      if (!seenProc) readDirective(d, static_cast<long>(i + 1));
      i = j + 1;
      continue;
    }
    // A blank line or a comment is neither a title, an End nor a declaration.
    const char lead = first.empty() ? '\'' : first[0];
    const bool code = lead != '\'' && !((lead | 0x20) == 'r' && detail::IsBlankOrComment(first));
    if (!code) {
      i = j + 1;
      continue;
    }
    std::string_view stmt = first;
    if (j > i) {
      joined = detail::JoinContinued(lines, i, j);
      stmt = joined;
    }
    // A title begins with a digit (its line number) or one of its words' letters, and an End
    // statement starts the line, stands behind its number, or behind a ":": the statements that
    // can be neither, most of them, are not read for either. A statement joined over lines begins
    // where its first word does (" _" alone may stand before it).
    char head = lead;
    if (j > i) {
      const std::size_t word = stmt.find_first_not_of(" \t");
      head = word == std::string_view::npos ? ' ' : stmt[word];
    }
    const bool digit = head >= '0' && head <= '9';
    const char letter = static_cast<char>(head | 0x20);
    const bool mayTitle = digit || letter == 'p' || letter == 's' || letter == 'f';
    const bool mayEnd = digit || letter == 'e' || stmt.find(':') != std::string_view::npos;
    if (!mayTitle && !mayEnd) {
      if (!inProc && !seenProc) declare(static_cast<long>(j + 1));
      i = j + 1;
      continue;
    }
    if (mayTitle && ReadTitle(stmt, title)) {
      // A second title of the open procedure in another branch of the #If block that holds its
      // first is the same procedure: only one of them compiles.
      if (!(inProc && blocks.IsAlternativeTo(titlePlace) && sameProc())) {
        if (inProc) close(static_cast<long>(i), false);  // a title without an End before it
        open(static_cast<long>(i + 1));
        if (EndsProcedure(stmt)) close(static_cast<long>(j + 1), true);  // a one-line procedure
      }
    } else if (inProc) {
      if (code && EndsProcedure(stmt)) close(static_cast<long>(j + 1), true);
    } else if (code && !seenProc) {
      declare(static_cast<long>(j + 1));
    }
    i = j + 1;
  }
  if (inProc) close(static_cast<long>(n), false);
  if (!map.procs.empty()) map.procs.back().end = static_cast<long>(n);
  return map;
}

void DirectiveBlocks::Reset() {
  open_.clear();
  next_ = 0;
  closing_ = false;
}

}  // namespace vbide::code
