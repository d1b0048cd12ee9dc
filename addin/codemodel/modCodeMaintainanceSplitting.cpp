#include "codemodel/modCodeMaintainanceSplitting.h"

#include <algorithm>
#include <utility>

#include "codemodel/CodeReader.h"
#include "codemodel/modGeneralCode.h"
#include "core/AutoDocErrorRoute.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modCodeMaintenance";

// The characters in front of the statement's first argument: up to the first blank after its
// first word.
long ArgumentColumn(std::string_view line) {
  return vb::InStr(FindFirstNonSpaceChar(line) + 2, WithoutLiterals(line), " ");
}

struct Separator {
  std::string_view text;
  std::string_view suffix;
};

// Cuts at the separator where it stands outside quoted strings: a comma or an " & " inside a
// string is text, and a cut there would leave a line that does not compile.
std::vector<std::string> SplitOutsideStrings(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && !separator.empty() && text.compare(i, separator.size(), separator) == 0) {
      pieces.emplace_back(text.substr(start, i - start));
      i += separator.size();
      start = i;
      continue;
    }
    ++i;
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

// Cut, re-cut, join to the width, lay out: the one pipeline every splitter follows. A splitter's
// own failure (a missing anchor gives a negative indent) leaves the line as it is.
std::string SplitPipeline(std::string_view line, long indent, Separator first, std::initializer_list<Separator> further,
                          long width, long prefixLength, bool endAfterLastPiece) {
  std::string result;
  vb::Try([&] {
    if (indent < 0) return;
    std::vector<std::string> pieces = SplitOutsideStrings(line, first.text);
    pieces = ReplaceStringInSplitArray(pieces, first.suffix);
    for (const Separator& sep : further) Split_Array_Elements(pieces, sep.text, sep.suffix);
    if (pieces.size() <= 1) return;
    Join_Split_Array_To_Width(pieces, indent, width, prefixLength, endAfterLastPiece);

    const std::string lead = vb::Space(indent + prefixLength);
    std::string text = pieces[0] + " _";
    if (endAfterLastPiece) {
      long last = BlankRowInArray(pieces) ? LatestNonBlankIndex(pieces) - 1 : static_cast<long>(pieces.size()) - 1;
      for (long i = 1; i <= last; ++i) text += "\r\n" + lead + pieces[static_cast<std::size_t>(i)] + (i < last ? " _" : "");
      if (last < 1) text.resize(text.size() - 2);
      result = text;
      return;
    }
    text += "\r\n";
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
      if (!pieces[i].empty()) text += lead + pieces[i] + " _\r\n";
    if (!pieces.back().empty())
      text += lead + pieces.back();
    else
      text.resize(text.size() - 3);  // keeps the blank that stood before the underscore
    result = text;
  });
  return result;
}

}  // namespace

std::string Remove_Comments(std::string_view line, bool documentor) {
  auto data = [&] { return AutoDocErrorData{std::string(line), std::string(line), "0", ""}; };
  return GuardRouted(kModule, "Remove_Comments", documentor, std::string(), data, [&]() -> std::string {
    const std::size_t comment = CommentApostrophe(line);
    return comment == std::string_view::npos ? std::string(line) : vb::Trim(line.substr(0, comment));
  });
}

std::size_t CommentApostrophe(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (!quoted && line[i] == '\'')
      return i;
  }
  return std::string_view::npos;
}

std::vector<std::string>& Split_Array_Elements(std::vector<std::string>& pieces, std::string_view separator,
                                               std::string_view suffix) {
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<std::string> next;
    for (const std::string& piece : pieces) {
      std::vector<std::string> parts = SplitOutsideStrings(piece, separator);
      if (parts.size() == 1) {
        next.push_back(piece);
        continue;
      }
      changed = true;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        next.push_back(i + 1 < parts.size() ? parts[i] + std::string(suffix) : parts[i]);
      }
    }
    pieces = std::move(next);
  }
  return pieces;
}

std::vector<std::string>& Join_Split_Array_To_Width(std::vector<std::string>& pieces, long indent, long width,
                                                    long prefixLength, bool endAfterLastPiece) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      if (pieces[i].empty() || pieces[i + 1].empty()) continue;
      const bool moreAfter = std::any_of(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 2, pieces.end(),
                                         [](const std::string& piece) { return !piece.empty(); });
      const long end = moreAfter ? 2 : endAfterLastPiece ? 0 : 1;
      const long written = prefixLength + (i == 0 ? 0 : indent) + vb::Len(pieces[i]) + 1 + vb::Len(pieces[i + 1]) + end;
      if (written >= width) continue;
      pieces[i] += " " + pieces[i + 1];
      for (std::size_t k = i + 1; k + 1 < pieces.size(); ++k) pieces[k] = std::move(pieces[k + 1]);
      pieces.back().clear();
      joined = true;
      break;
    }
  }
  return pieces;
}

std::string Split_If_Logical_Line(std::string_view line, long width, long prefixLength) {
  return SplitPipeline(line, vb::InStr(WithoutLiterals(line), "I") + 2, {" Or ", " Or"}, {{" And ", " And"}}, width, prefixLength,
                       true);
}

std::string Split_If_Function_Line(std::string_view line, long width, long prefixLength) {
  return SplitPipeline(line, vb::InStr(WithoutLiterals(line), "(") - 1, {",", ","}, {{" Or ", " Or"}, {" And ", " And"}}, width,
                       prefixLength, false);
}

std::string Split_Collection_Add_Line(std::string_view line, long width, long prefixLength) {
  // An ".Add" that stands only inside a literal (MsgBox "Press .Add", ...) is no call of Add: the
  // pieces go under the statement's first argument.
  const long add = vb::InStr(WithoutLiterals(line), ".Add");
  return SplitPipeline(line, add > 0 ? add + 3 : ArgumentColumn(line) - 1, {",", ","}, {}, width, prefixLength, false);
}

std::string Split_Returning_Function_Call_Line(std::string_view line, long width, long prefixLength) {
  return SplitPipeline(line, vb::InStr(WithoutLiterals(line), "(") - 1, {",", ","}, {{" & ", " &"}}, width,
                       prefixLength, false);
}

std::string Split_Sub_Call_Line(std::string_view line, long width, long prefixLength) {
  // Each piece after the first keeps the blank that followed its comma.
  return SplitPipeline(line, ArgumentColumn(line) - 1, {",", ","}, {}, width, prefixLength, false);
}

std::string Split_Procedure_Line(std::string_view line, long width, long prefixLength) {
  long first = FindFirstNonSpaceChar(line);
  return SplitPipeline(line, vb::InStr(first + 1, WithoutLiterals(line), "(") - 1, {",", ","}, {}, width,
                       prefixLength, false);
}

std::string Split_Variable_Assignment_Line(std::string_view line, long width, long prefixLength) {
  // An " = " that stands only inside a literal (Cn.Execute "... WHERE a = 1" & b) makes no
  // assignment: the pieces go under the statement's argument.
  const long equals = vb::InStr(WithoutLiterals(line), " = ");
  return SplitPipeline(line, equals > 0 ? equals + 2 : ArgumentColumn(line), {" & ", " & "}, {}, width, prefixLength,
                       false);
}

}  // namespace qv
