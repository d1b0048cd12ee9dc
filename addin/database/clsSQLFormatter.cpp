#include "database/clsSQLFormatter.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vbrt/text/CodePage.h"
#include "codemodel/VbLimits.h"
#include "core/modGeneral.h"
#include "database/CaselessNames.h"
#include "database/SqlQuoted.h"
#include "database/SqlWords.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

constexpr const char* kModule = "clsSQLFormatter";
constexpr const char* kCrLf = "\r\n";

// The keywords FormatCaps recases, each with the spaces that must surround it to match.
const std::string& KeywordText() {
  static const std::string text =
      std::string(" SELECT , FROM , WHERE , AND , BETWEEN , IN , UPDATE , INSERT , VALUES , INTO , DEFAULT ,"
                  " NULL , SET , ALL , DISTINCT , TOP , WITH ,") +
      " TIES , AS , LIKE , ORDER , ON , BY , JOIN, GROUP , HAVING , CROSS JOIN , INNER , LEFT , RIGHT ,"
      " FULL , OUTER , FOR , PERCENT , SUM(,COUNT(, ASC(, DEC(";
  return text;
}

// The VB constant for a character a string literal cannot hold; nullptr for any other.
const char* ConstantFor(char c, char next) {
  switch (c) {
    case '\t': return "vbTab";
    case '\r': return next == '\n' ? "vbCrLf" : "vbCr";
    case '\n': return "vbLf";
    default: return nullptr;
  }
}

// A piece of the statement as a VB string expression that builds its own text: in quotes with its
// double quotes doubled, and a tab or line break (kept in quoted SQL text, or ending a comment)
// joined in as VB's constant ("a" & vbTab & "b").
std::string Literal(const std::string& piece) {
  std::string out;
  const auto join = [&](std::string_view part) {
    if (!out.empty()) out += " & ";
    out += part;
  };
  for (size_t i = 0;;) {
    const size_t stop = std::min(piece.find_first_of("\t\r\n", i), piece.size());
    if (stop > i) join(vb::QuotedLiteral(std::string_view(piece).substr(i, stop - i)));
    if (stop == piece.size()) break;
    const char next = stop + 1 < piece.size() ? piece[stop + 1] : 0;
    join(ConstantFor(piece[stop], next));
    i = stop + (piece[stop] == '\r' && next == '\n' ? 2 : 1);
  }
  return out.empty() ? "\"\"" : out;
}

// The last position (from 1) of `mark` among the `count` characters from `start`, 0 when none.
size_t LastWithin(const std::string& text, size_t start, size_t count, char mark) {
  const size_t at = std::string_view(text).substr(start, count).rfind(mark);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool OnlyBlanks(const std::string& text, size_t from, size_t to) {
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                     [](char c) { return c == ' '; });
}

// The statement cut into lines of the width, each then re-broken after its last space or comma
// within the width, the text behind the cut moving to the front of the next line. Line j always
// holds the characters from where line j - 1 was cut to the end of the j-th width-long piece, so
// the lines are read straight from the statement: a text with no break that travels down the table
// is never recopied line by line. The space and the comma are each taken at their latest place
// within the width, so a break far back never hides a closer one.
std::vector<std::string> Rebreak(const std::string& sql, long lngWidth) {
  const size_t width = static_cast<size_t>(lngWidth), length = sql.size();
  // Past this place only blanks follow (npos: the statement is all blanks).
  const size_t lastText = sql.find_last_not_of(' ');
  std::vector<std::string> lines;
  size_t start = 0;
  // The first space or comma at or after `searchedFrom`: while a long token travels down the table
  // the search would start inside it again at every step, so the place found is kept.
  size_t searchedFrom = std::string::npos, breakAt = std::string::npos;
  for (size_t j = 0;; ++j) {
    // The table's cuts fall where a character starts: a double-byte character is never halved, a
    // combining mark never parted from its letter.
    const size_t end = vb::CutAtWidth(sql, 0, std::min((j + 1) * width, length)),
                 next = vb::CutAtWidth(sql, 0, std::min((j + 2) * width, length));
    const size_t head = std::min(end - start == 0 ? 0 : end - start - 1, width);
    const size_t space = LastWithin(sql, start, head, ' '), comma = LastWithin(sql, start, head, ',');
    // A token longer than the width stands alone, ending with the space or comma behind it, and
    // the breaking goes on after it; the next line is read as if the table had been cut there.
    if (space == 0 && comma == 0) {
      const size_t from = start + head;
      if (searchedFrom == std::string::npos || from < searchedFrom || (breakAt != std::string::npos && breakAt < from))
        breakAt = sql.find_first_of(" ,", from);
      searchedFrom = from;
      const size_t after = breakAt;
      if (after != std::string::npos && lastText != std::string::npos && after < lastText) {
        lines.push_back(sql.substr(start, after + 1 - start));
        start = after + 1;
        j = (start + width - 1) / width - 1;
        continue;
      }
    }
    // Once nothing but blanks follows, a short line, or a piece with no break that would only move
    // down whole, ends the re-breaking; the pieces behind stay as they were cut.
    if (OnlyBlanks(sql, end, next) && (end - start < width || (space == 0 && comma == 0))) {
      lines.push_back(sql.substr(start, end - start));
      for (size_t rest = end; rest < length;) {
        const size_t cut = vb::CutAtWidth(sql, rest, rest + width);
        lines.push_back(sql.substr(rest, cut - rest));
        rest = cut;
      }
      return lines;
    }
    const size_t cut = std::max(space, comma);
    lines.push_back(sql.substr(start, cut));
    start += cut;
  }
}

// The piece cut so that its literal, quotes doubled and constants joined in, holds at most `room`
// characters.
std::vector<std::string> WithinLength(const std::string& piece, long room) {
  if (static_cast<long>(piece.size()) <= room && piece.find_first_of("\"\t\r\n") == std::string::npos) return {piece};
  std::vector<std::string> parts(1);
  long used = 0;
  for (size_t i = 0, length = 1; i < piece.size(); i += length) {
    // A letter and the combining marks on it go to one part.
    length = vb::CutAtWidth(piece, i, i + vb::CharLengthAt(piece, i)) - i;
    const char c = piece[i];
    const long size = c == '"' ? 2 : c == '\t' || c == '\r' || c == '\n' ? 16 : static_cast<long>(length);
    if (used + size > room && !parts.back().empty()) {
      parts.emplace_back();
      used = 0;
    }
    parts.back().append(piece, i, length);
    used += size;
  }
  return parts;
}

bool StartsWithClause(const std::string& line) {
  const std::string lower = vb::LCase(line.substr(0, 6));
  return lower.starts_with("where ") || lower.starts_with("from ");
}

// Where the words that begin a FROM or WHERE part stand in one line: each search goes on from where
// the last one stopped, since the pieces of a line are taken from left to right.
class ClauseWord {
 public:
  ClauseWord(std::string_view line, std::string_view word) : line_(line), word_(word) {}

  // The first place after the piece's first character where the word begins within the piece
  // [from, to) of the line; a piece that ends with the word without its blank counts as if a
  // blank followed. npos when there is none.
  size_t In(size_t from, size_t to) {
    if (next_ != std::string_view::npos && next_ < from + 1) {
      next_ = from + 1 < line_.size() ? vb::IFind(line_, word_, from + 1) : std::string_view::npos;
    }
    if (next_ != std::string_view::npos && next_ + word_.size() <= to) return next_;
    const std::string_view bare = word_.substr(0, word_.size() - 1);
    if (to >= from + 1 + bare.size() && vb::IEquals(line_.substr(to - bare.size(), bare.size()), bare))
      return to - bare.size();
    return std::string_view::npos;
  }

 private:
  std::string_view line_, word_;
  size_t next_ = 0;
};

// FROM and WHERE parts begin lines of their own; short neighbours are then joined again.
void LeftAlign(std::vector<std::string>& lines, long width) {
  std::vector<std::string> split;
  for (std::string& line : lines) {
    // The piece split off is the next one looked at; a "from " or "where " that begins a piece is
    // not split again. Pieces are kept as places in the line until they are final, so a long line
    // is never copied once per split.
    ClauseWord from(line, "from "), where(line, "where ");
    std::vector<std::pair<size_t, size_t>> pending{{0, line.size()}};
    while (!pending.empty()) {
      auto [begin, end] = pending.back();
      pending.pop_back();
      for (ClauseWord* word : {&from, &where}) {
        const size_t at = word->In(begin, end);
        if (at == std::string_view::npos) continue;
        pending.emplace_back(at, end);
        end = at;
      }
      // A line with nothing to split is taken over as it is.
      split.push_back(begin == 0 && end == line.size() ? std::move(line) : line.substr(begin, end - begin));
    }
  }
  // Walking up from the end, a joined line leaves the table; the lines below it were all visited,
  // so it is enough to drop the joined ones at the end.
  std::vector<bool> joined(split.size(), false);
  for (size_t j = split.size(); j-- > 1;) {
    const std::string& line = split[j];
    if (vb::IsBlankText(line) || StartsWithClause(line)) continue;
    if (split[j - 1].size() + line.size() >= static_cast<size_t>(width)) continue;
    split[j - 1] += line;
    joined[j] = true;
  }
  lines.clear();
  for (size_t j = 0; j < split.size(); ++j)
    if (!joined[j]) lines.push_back(std::move(split[j]));
}

// The code that assigns the lines in turn to the variable: a piece whose code line would pass what
// VB loads is written over several lines, and a statement goes on in a new one after VB's 24
// continuations. A piece of blanks alone is still part of the statement: only empty lines after
// the first are left out.
std::string AssignmentCode(const std::vector<std::string>& lines, const std::string& variable, bool continuations,
                           const std::string& start) {
  const std::string mark = continuations ? "_" : "";
  const std::string prefix = continuations ? vb::Space(vb::Len(variable) + 1) + "& " : variable + " = " + variable + " & ";
  const long room = kVbMaxLineLength - std::max(vb::Len(prefix), vb::Len(variable) * 2 + 6) - 4;
  std::vector<std::string> pieces;
  for (size_t j = 0; j < lines.size(); ++j)
    if (j == 0 || !lines[j].empty())
      for (std::string& piece : WithinLength(lines[j], room)) pieces.push_back(std::move(piece));
  std::string built = start;
  const std::string goesOn = variable + " = " + variable + " & ";
  long statementLines = 0;
  for (size_t j = 0; j < pieces.size(); ++j) {
    const bool opens = j == 0 || !continuations || statementLines == kVbMaxContinuations + 1;
    statementLines = opens ? 1 : statementLines + 1;
    built += (j == 0 ? variable + " = " : opens ? goesOn : prefix) + Literal(pieces[j]);
    if (j + 1 == pieces.size()) break;
    const bool closes = continuations && statementLines == kVbMaxContinuations + 1;
    built += (closes ? std::string() : " " + mark) + kCrLf;
  }
  return built;
}

}  // namespace

std::string clsSQLFormatter::FormatSQL(std::string strSQL, long lngWidth, bool blnLineContinuations,
                                       std::string strVariable, bool blnDeclareVariable, bool blnLeftAlign) {
  std::string code;
  vb::Guard(kModule, "FormatSQL", [&] {
    const std::string declaration = "Dim " + strVariable + " As String " + kCrLf + kCrLf;
    const long length = vb::Len(strSQL);
    // A short statement is given back as it is, or assigned in one piece; its code keeps to what VB
    // loads as the long one's does, and leaves the clipboard alone.
    const bool shortText = length < lngWidth;
    if (shortText && !blnDeclareVariable) {
      code = strSQL;
      return;
    }
    std::vector<std::string> lines{strSQL};
    if (!shortText) {
      if (lngWidth == 0) vb::Raise(vb::vbErrDivisionByZero);
      if (lngWidth < 0) vb::Raise(vb::vbErrInvalidProcedureCall);
      lines = Rebreak(strSQL, lngWidth);
      if (blnLeftAlign) LeftAlign(lines, lngWidth);
    }
    code = AssignmentCode(lines, strVariable, blnLineContinuations, blnDeclareVariable ? declaration : "");
    if (const std::string breach = VbLimitBreach(code); !breach.empty()) {
      code.clear();
      return ShowVbLimitRefusal("The SQL Formatter", breach);
    }
    if (shortText) return;
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(code);
  });
  return code;
}

std::string clsSQLFormatter::StripComma(const std::string& text) {
  return vb::Guard(kModule, "StripComma", std::string(), [&] {
    if (vb::IsBlankText(text)) return std::string();
    if (text.back() == ',') return vb::Left(text, vb::Len(text) - 1);
    return text;
  });
}

namespace {

std::string RecaseTable(const std::string& name, long code, long capital) {
  switch (code) {
    case 1: return vb::UCase(name);
    case 2: return vb::LCase(name);
    case 3:
      if (capital == 1) return vb::UCase(vb::Left(name, 1)) + vb::LCase(vb::Mid(name, 2));
      if (capital < 1) vb::Raise(vb::vbErrInvalidProcedureCall);
      return vb::LCase(vb::Left(name, capital - 1)) + vb::UCase(vb::Mid(name, capital, 1)) +
             vb::LCase(vb::Mid(name, capital + 1));
    default: return name;
  }
}

// Whether any of the characters [begin, end) is quoted text.
bool AnyQuoted(const std::vector<bool>& quoted, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i)
    if (quoted[i]) return true;
  return false;
}

// The word at index `at` of the statement cut at single spaces, recased; a word that is (or holds)
// quoted text stays as it is.
std::string RecaseWord(const std::string& statement, size_t at, long code, long capital) {
  std::vector<std::string> words = vb::Split(statement, " ");
  if (at >= words.size()) vb::Raise(vb::vbErrSubscriptOutOfRange);
  size_t begin = 0;
  for (size_t i = 0; i < at; ++i) begin += words[i].size() + 1;
  if (AnyQuoted(SqlQuotedChars(statement), begin, begin + words[at].size())) return statement;
  words[at] = RecaseTable(words[at], code, capital);
  return vb::Join(words, " ");
}

bool IsWord(const std::string& word, const char* keyword) { return vb::UCase(word) == keyword; }

// The names listed so far, read backwards, in a tree: a text ends one of them when its reversed
// characters are a path from the root.
class NameEndings {
 public:
  bool Holds(std::string_view name) const {
    uint32_t node = 0;
    for (auto c = name.rbegin(); c != name.rend(); ++c) {
      const auto it = edges_.find(Edge(node, *c));
      if (it == edges_.end()) return false;
      node = it->second;
    }
    return true;
  }
  void Add(std::string_view name) {
    uint32_t node = 0;
    for (auto c = name.rbegin(); c != name.rend(); ++c) {
      const auto [it, added] = edges_.try_emplace(Edge(node, *c), count_ + 1);
      if (added) ++count_;
      node = it->second;
    }
  }

 private:
  static uint64_t Edge(uint32_t node, char c) { return (static_cast<uint64_t>(node) << 8) | static_cast<unsigned char>(c); }
  std::unordered_map<uint64_t, uint32_t> edges_;
  uint32_t count_ = 0;
};

// Every name recased wherever it stands in the statement, also inside longer words, as if each
// were replaced over the whole statement in turn: where two names overlap, the later one's case
// wins. Recasing keeps the length and matching ignores case, so all the places can be found in
// the statement as it stands, and each character is set once, by the last name that covers it.
// Places that hold quoted text are left alone.
std::string RecaseNames(std::string statement, const std::vector<std::string>& names, long code, long capital,
                        const std::vector<bool>& quoted) {
  std::vector<std::string> recased;
  recased.reserve(names.size());
  for (const std::string& name : names) recased.push_back(RecaseTable(name, code, capital));
  auto found = CaselessNames(names).Occurrences(statement);
  for (size_t p = 0; p < names.size(); ++p)
    std::erase_if(found[p], [&](size_t begin) { return AnyQuoted(quoted, begin, begin + names[p].size()); });
  // free[i]: the first position at or after i that no later name has set yet.
  std::vector<size_t> free(statement.size() + 1);
  std::iota(free.begin(), free.end(), 0);
  const auto firstFree = [&](size_t i) {
    while (free[i] != i) i = free[i] = free[free[i]];
    return i;
  };
  for (size_t p = names.size(); p-- > 0;) {
    for (size_t begin : found[p]) {
      for (size_t i = firstFree(begin); i < begin + names[p].size(); i = firstFree(i)) {
        statement[i] = recased[p][i - begin];
        free[i] = i + 1;
      }
    }
  }
  return statement;
}

}  // namespace

std::string clsSQLFormatter::FormatCaps(std::string strSQL, long lngReservedWords, long lngChar, long lngTables) {
  try {
    // A code this method does not know leaves the keywords as they are rather than removing them.
    if (lngReservedWords > 0 && lngReservedWords <= 3) {
      strSQL = " " + strSQL + " ";
      const std::vector<std::string> entries = vb::Split(KeywordText(), ",");
      // A keyword never holds a quote or comment mark, so none can stand half inside quoted text or
      // a comment.
      strSQL = EditUnquoted(strSQL, SqlQuotedChars(strSQL), [&](std::string part) {
        std::string recased;
        for (const std::string& entry : entries) {
          if (lngReservedWords == 1) recased = vb::UCase(entry);
          else if (lngReservedWords == 2) recased = vb::LCase(entry);
          else if (lngReservedWords == 3) recased = vb::UCase(vb::Left(entry, 2)) + vb::LCase(vb::Mid(entry, 3));
          part = ReplaceSqlWords(part, entry, recased);
        }
        return part;
      });
    }
    if (lngTables > 0) {
      strSQL = vb::Trim(strSQL);
      const std::string first = vb::UCase(vb::Left(strSQL, vb::InStr(strSQL, " ") - 1));
      const auto words = [&] { return vb::Split(strSQL, " "); };
      if (first == "UPDATE") {
        strSQL = RecaseWord(strSQL, 1, lngTables, lngChar);
      } else if (first == "INSERT" || first == "DELETE") {
        const auto w = words();
        if (w.size() < 2) vb::Raise(vb::vbErrSubscriptOutOfRange);
        const bool skip = IsWord(w[1], first == "INSERT" ? "INTO" : "FROM");
        strSQL = RecaseWord(strSQL, skip ? 2 : 1, lngTables, lngChar);
      } else if (first == "SELECT") {
        std::string candidates;
        bool collecting = false;
        // Words that are or hold quoted text neither start nor end the walk, nor name a table.
        const std::vector<bool> quoted = SqlQuotedChars(strSQL);
        size_t begin = 0;
        for (const std::string& word : words()) {
          begin += word.size() + 1;
          if (AnyQuoted(quoted, begin - word.size() - 1, begin - 1)) continue;
          if (IsWord(word, "FROM")) {
            collecting = true;
            continue;
          }
          if (!collecting) continue;
          if (IsWord(vb::Replace(word, " ", ""), "WHERE")) break;
          candidates += StripComma(word) + ",";
        }
        std::vector<std::string> names;
        NameEndings listed;
        for (std::string candidate : vb::Split(candidates, ",")) {
          if (vb::InStr(KeywordText(), vb::UCase(candidate)) > 0) candidate.clear();
          if (vb::InStr("><=", candidate) > 0) candidate.clear();
          if (const long point = vb::InStr(candidate, "."); point > 0) candidate = vb::Left(candidate, point - 1);
          // The list is kept as text with a comma after each name, and a candidate found in it
          // followed by a comma is skipped: so is one that ends a name already listed.
          if (vb::IsBlankText(candidate) || listed.Holds(candidate)) continue;
          listed.Add(candidate);
          names.push_back(candidate);
        }
        if (!names.empty()) strSQL = RecaseNames(strSQL, names, lngTables, lngChar, quoted);
      }
    }
    return vb::Trim(strSQL);
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    return std::string();
  }
}

}  // namespace qv
