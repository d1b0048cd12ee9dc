// Splitting VB source files into lines with their own line ends, and the recognisers the object
// model needs to find procedures, declarations and hidden attribute lines. Internal to vbide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/text/SourceLines.h"

namespace vbide::detail {

// The terminator a physical line had on disk, and where a line ends (vbrt/text/SourceLines.h). A file
// keeps its own convention: lines we did not touch keep theirs, and new lines take the file's (the
// first terminator it holds; CR LF when none).
using vb::EndCr;
using vb::EndCrLf;
using vb::EndLf;
using vb::EndNone;
using vb::EndText;
using vb::LineEnd;
using PhysicalLine = vb::SourceLine;

// A file's bytes as lines (after its byte-order mark, which the caller keeps apart). A final
// terminator ends the last line and adds no empty line after it; a file that stops without one
// has its last line marked EndNone.
inline std::vector<PhysicalLine> SplitFile(std::string_view bytes) { return vb::SplitSourceLines(bytes); }

// Text handed to InsertLines/ReplaceLine: split at CR LF, lone LF and lone CR, as the IDE splits
// it; n breaks give n + 1 lines, so a trailing break yields one more, empty, line and "" yields one
// empty line. In a module whose lines end in LF or CR LF a lone CR inside a string literal stays a
// character of its line, as the file reader took it: a literal never spans lines, so no break is
// meant there, and a line read with one goes back whole. The lines are views of the text.
std::vector<std::string_view> SplitInsertText(std::string_view text, char convention);

// The convention of a file: the end of its first terminated line.
char FirstEnd(const std::vector<PhysicalLine>& lines, char fallback = EndCrLf);

// A physical line ending in " _" continues on the next line (comments too, as VB reads them).
// Inline: every reader of a module asks it of every line.
inline bool IsContinued(std::string_view line) {
  std::size_t e = line.size();
  while (e > 0 && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
  if (e == 0 || line[e - 1] != '_') return false;
  return e == 1 || line[e - 2] == ' ' || line[e - 2] == '\t';
}

// "Attribute X.VB_..." or "Attribute VB_...": lines the IDE keeps out of the code window.
bool IsAttributeLine(std::string_view line);

// Why the IDE could not have written the name of a project or component that a file gives:
// holding "\\", "/", ":", a double quote, ".." or a control character (tools build file names
// and string literals from these names); empty for a name it could have written.
std::string UnwritableName(std::string_view name);

std::string_view TrimBlanks(std::string_view s);
std::string_view TrimLeft(std::string_view s);

// What a logical statement is, for the procedure map and the member list.
enum class ProcType { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct ProcTitle {
  ProcType type = ProcType::Sub;
  std::string name;
  int scope = 2;  // 1 private, 2 public, 3 friend
  bool isStatic = false;
};

// Parses a procedure title (Sub, Function, Property Get/Let/Set with optional scope and Static,
// behind an optional line number), each keyword a whole word in its place and the name followed
// by its parameter list or the statement's end. Declare statements are not titles.
bool ParseTitle(std::string_view statement, ProcTitle& title);
// The same, and how far into the statement it read (one past the last character it looked at,
// the statement's length when it ran to its end): what stands further on cannot change the
// answer. A title is read from its first words, so a long statement is read only at its start.
bool ParseTitle(std::string_view statement, ProcTitle& title, std::size_t& seen);
// The end of a procedure is read by code::EndsProcedure (vbide/Statements.h): it may follow the
// title on the same line.

// Blank or comment only (apostrophe or Rem).
bool IsBlankOrComment(std::string_view line);

// Joins a continued statement's physical lines into one text (continuation marks removed).
template <class Lines>
std::string JoinContinued(const Lines& lines, std::size_t first, std::size_t last) {
  std::string out;
  for (std::size_t i = first; i <= last; ++i) {
    std::string_view l = lines[i];
    if (i < last) {
      std::size_t e = l.size();
      while (e > 0 && (l[e - 1] == ' ' || l[e - 1] == '\t')) --e;
      l = l.substr(0, e - 1);  // drop the "_"
    }
    out.append(l);
  }
  return out;
}

}  // namespace vbide::detail
