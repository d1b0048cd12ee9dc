#include "database/clsSQLFormatter.h"

#include <vector>

#include "core/modGeneral.h"
#include "vbrt/Clipboard.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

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

bool IsBlank(const std::string& line) { return vb::Trim(line).empty(); }

// Keeps the last two slots of the line table empty, so a split or a move never drops text
// and the closing shift of the left alignment never repeats the last line.
void KeepSpareSlots(std::vector<std::string>& lines, size_t atLeast) {
  while (lines.size() < atLeast || !IsBlank(lines[lines.size() - 1]) || !IsBlank(lines[lines.size() - 2]))
    lines.emplace_back();
}

// The last occurrence of find in line strictly before position `before` (0 when none).
long PreviousBefore(const std::string& line, const char* find, long before) {
  return before > 1 ? vb::InStrRev(line, find, before - 1) : 0;
}

// Cuts every line after its last space or comma within the width; the text behind the cut moves
// to the front of the next line.
void Rebreak(std::vector<std::string>& lines, long width) {
  for (size_t j = 0;; ++j) {
    KeepSpareSlots(lines, j + 3);
    std::string& line = lines[j];
    const std::string head = vb::Left(line, vb::Len(line) - 1);
    long space = vb::InStrRev(head, " ");
    long comma = vb::InStrRev(head, ",");
    while (std::max(space, comma) > width) {
      if (space > 0) space = PreviousBefore(line, " ", space);
      if (comma > 0) comma = PreviousBefore(line, ",", comma);
    }
    if (IsBlank(lines[j + 1]) && vb::Len(line) < width) return;
    // A piece without a space or comma travels down whole; once nothing follows it, moving it
    // further changes nothing.
    if (space == 0 && comma == 0 && IsBlank(lines[j + 1])) return;
    const long cut = std::max(space, comma);
    lines[j + 1] = vb::Mid(line, cut + 1) + lines[j + 1];
    line = vb::Left(line, cut);
  }
}

bool StartsWithClause(const std::string& line) {
  const std::string lower = vb::LCase(line);
  return lower.starts_with("where ") || lower.starts_with("from ");
}

// FROM and WHERE parts begin lines of their own; short neighbours are then joined again.
void LeftAlign(std::vector<std::string>& lines, long width) {
  for (size_t j = 0; j < lines.size(); ++j) {
    for (const char* word : {"from ", "where "}) {
      const std::string& line = lines[j];
      const long p = vb::InStr(1, vb::Mid(line, 2) + " ", word, vb::vbTextCompare);
      if (p > 0) {
        KeepSpareSlots(lines, j + 3);
        MoveArrayElements(lines, static_cast<long>(j), p + 1);
      }
    }
  }
  KeepSpareSlots(lines, 3);
  const size_t last = lines.size() - 1;
  for (size_t j = last - 1; j >= 1; --j) {
    const std::string& line = lines[j];
    if (IsBlank(line) || StartsWithClause(line)) continue;
    if (vb::Len(lines[j - 1] + line) >= width) continue;
    lines[j - 1] += line;
    lines[j].clear();
    for (size_t k = j; k < last; ++k) lines[k] = lines[k + 1];
  }
}

}  // namespace

std::string clsSQLFormatter::FormatSQL(std::string strSQL, long lngWidth, bool blnLineContinuations,
                                       std::string strVariable, bool blnDeclareVariable, bool blnLeftAlign) {
  std::string code;
  vb::Guard(kModule, "FormatSQL", [&] {
    const std::string mark = blnLineContinuations ? "_" : "";
    const std::string prefix = blnLineContinuations ? vb::Space(vb::Len(strVariable) + 1) + "& "
                                                    : strVariable + " = " + strVariable + " & ";
    const std::string declaration = "Dim " + strVariable + " As String " + kCrLf + kCrLf;
    const long length = vb::Len(strSQL);
    if (length < lngWidth) {
      code = blnDeclareVariable ? declaration + strVariable + " = \"" + strSQL + "\"" : strSQL;
      return;
    }
    if (lngWidth == 0) vb::Raise(vb::vbErrDivisionByZero);
    if (lngWidth < 0) vb::Raise(vb::vbErrInvalidProcedureCall);

    const long n = vb::CLng(static_cast<double>(length) / lngWidth + 1);
    std::vector<std::string> lines(static_cast<size_t>(n) + 26);
    for (long i = 0; i <= n; ++i) lines[i] = vb::Mid(strSQL, i * lngWidth + 1, lngWidth);
    Rebreak(lines, lngWidth);
    if (blnLeftAlign) LeftAlign(lines, lngWidth);

    std::string built = blnDeclareVariable ? declaration : "";
    built += strVariable + " = \"" + lines[0] + "\" " + mark + kCrLf;
    for (size_t j = 1; j < lines.size(); ++j)
      if (!IsBlank(lines[j])) built += prefix + "\"" + lines[j] + "\" " + mark + kCrLf;
    code = vb::Left(built, vb::Len(built) - static_cast<long>(mark.size()) - 4) + "\"";
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(code);
  });
  return code;
}

std::string clsSQLFormatter::StripComma(const std::string& text) {
  return vb::Guard(kModule, "StripComma", std::string(), [&] {
    if (IsBlank(text)) return std::string();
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

// The word at index `at` of the statement cut at single spaces, recased.
std::string RecaseWord(const std::string& statement, size_t at, long code, long capital) {
  std::vector<std::string> words = vb::Split(statement, " ");
  if (at >= words.size()) vb::Raise(vb::vbErrSubscriptOutOfRange);
  words[at] = RecaseTable(words[at], code, capital);
  return vb::Join(words, " ");
}

bool IsWord(const std::string& word, const char* keyword) { return vb::UCase(word) == keyword; }

}  // namespace

std::string clsSQLFormatter::FormatCaps(std::string strSQL, long lngReservedWords, long lngChar, long lngTables) {
  try {
    // A code this method does not know leaves the keywords as they are rather than removing them.
    if (lngReservedWords > 0 && lngReservedWords <= 3) {
      strSQL = " " + strSQL + " ";
      std::string recased;
      for (const std::string& entry : vb::Split(KeywordText(), ",")) {
        if (lngReservedWords == 1) recased = vb::UCase(entry);
        else if (lngReservedWords == 2) recased = vb::LCase(entry);
        else if (lngReservedWords == 3) recased = vb::UCase(vb::Left(entry, 2)) + vb::LCase(vb::Mid(entry, 3));
        strSQL = vb::Replace(strSQL, entry, recased, 1, -1, vb::vbTextCompare);
      }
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
        for (const std::string& word : words()) {
          if (IsWord(word, "FROM")) {
            collecting = true;
            continue;
          }
          if (!collecting) continue;
          if (IsWord(vb::Replace(word, " ", ""), "WHERE")) break;
          candidates += StripComma(word) + ",";
        }
        std::string names;
        for (std::string candidate : vb::Split(candidates, ",")) {
          if (vb::InStr(KeywordText(), vb::UCase(candidate)) > 0) candidate.clear();
          if (vb::InStr("><=", candidate) > 0) candidate.clear();
          if (const long point = vb::InStr(candidate, "."); point > 0) candidate = vb::Left(candidate, point - 1);
          if (IsBlank(candidate) || vb::InStr(names, candidate + ",") > 0) continue;
          names += candidate + ",";
        }
        for (const std::string& name : vb::Split(names, ","))
          if (!name.empty())
            strSQL = vb::Replace(strSQL, name, RecaseTable(name, lngTables, lngChar), 1, -1, vb::vbTextCompare);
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
