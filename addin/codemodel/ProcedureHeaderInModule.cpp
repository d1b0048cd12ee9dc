// The procedure header as it stands in a module: written, found, read back and refreshed.
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/Environment.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/Strings.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"
#include "core/OptionKeys.h"

namespace qv {

using namespace vbidefunctions;

// ---- procedure header ------------------------------------------------------------------------

void Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                   std::string_view returns, long line, std::string_view description, std::string_view author,
                   std::string_view calledFrom, std::string_view dateText, bool keepAbove) {
  Rethrow("Create_Header", [&] {
    const HeaderSettings settings = ReadHeaderSettings();
    const long ruleLength = settings.RuleLength;
    const std::string indent = settings.Indent();
    const std::string lead = indent + "'" + settings.Comment;
    // A rule longer than a line VB loads is cut to that length.
    const std::string rule = settings.Rule(indent);
    std::string who = vb::Trim(author).empty() ? GetCurrentUser() : std::string(author);

    // A kept date is not read again: "05/03/2026" written day first would read month first here,
    // and a refresh would swap its day and month every time.
    const std::string dateValue =
        vb::Trim(dateText).empty() ? vb::Format(vb::Now(), settings.DateFormat) : std::string(dateText);

    // Cut at fixed widths, inside words too; a rule too short to leave room keeps it on one line.
    std::string descriptionValue;
    const long width = ruleLength - 20;
    if (width < 1 || vb::Len(description) <= width) {
      descriptionValue = std::string(description);
    } else {
      const std::vector<std::string> pieces = SplitLineToArray(description, width);
      descriptionValue = pieces.front();
      for (std::size_t i = 1; i < pieces.size(); ++i)
        descriptionValue += std::string(kCrLf) + lead + std::string(HeaderContinuation) + " " + pieces[i];
    }

    const std::string values[HeaderFieldCount] = {std::string(name), descriptionValue, std::string(parameters),
                                                  std::string(returns), std::string(calledFrom), who, dateValue, "", ""};
    std::vector<std::string> block{indent};
    for (std::string& line : HeaderLines(settings, rule, values)) block.push_back(std::move(line));

    // Earlier headers of the layout and the blank lines directly above go; the user's own comments
    // stay above the new header, and a blank first line of the module stays.
    long n = keepAbove ? line : ClearHeaderPlace(cm, line);
    // Kept above, the blank line right above is the one the layout writes itself, and it stays as
    // it was, blanks and all, so that a refresh changes header lines only.
    if (keepAbove && n > 1 && Is_Blank_Line(LineOf(cm, n - 1))) {
      block.front() = LineOf(cm, n - 1);
      cm.DeleteLines(--n);
    }
    cm.InsertLines(n, vb::Join(block, kCrLf));
  });
}

namespace {

// A field line of the layout behind its lead ("'" and the comment text): two blanks, one of the
// layout's own label words padded to column 16, the colon. A banner of the user's in the same
// shape ("  Purpose      :") holds no field of the layout.
bool IsLayoutLabel(std::string_view rest) {
  for (const HeaderFieldRow& f : HeaderFields)
    if (rest.substr(0, 16) == f.Label.substr(0, 16)) return true;
  return false;
}

// Whether a line, its indent stripped, is a field line of the layout behind `lead`. Any field
// counts, not the one first in the table: which fields a header holds is the options' choice at
// the time it was written, and the options may have changed since.
bool IsFieldLine(std::string_view text, std::string_view lead) {
  return text.starts_with(lead) && IsLayoutLabel(text.substr(lead.size()));
}

// The opening rule line of the layout's header nearest above the line (the line itself included),
// passing over comment and blank lines only; 0 when there is none.
long OpeningRuleAbove(const vbide::CodeModule& cm, long line) {
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string lead = "'" + c;
  for (long k = line; k >= 1 && k < cm.CountOfLines(); --k) {
    const std::string physical = LineOf(cm, k);
    if (!IsIndentedBlank(physical) && !IsIndentedComment(physical)) break;
    const std::string next = LineOf(cm, k + 1);
    const std::string_view field = StripIndent(next);
    if (StripIndent(physical).starts_with(rule) && IsFieldLine(field, lead)) return k;
  }
  return 0;
}

}  // namespace

long ClearHeaderPlace(vbide::CodeModule& cm, long line) {
  long n = line;
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string lead = "'" + c;
  // A header of the layout: a rule line, comment lines behind the comment text that hold at least
  // one field of the layout (whichever fields were switched on), and the closing rule.
  for (long k = HeaderSpaceStart(cm, n); k < n; ++k) {
    if (!StripIndent(LineOf(cm, k)).starts_with(rule)) continue;
    long close = 0;
    bool labelled = false;
    for (long j = k + 1; j < n && close == 0; ++j) {
      const std::string physical = LineOf(cm, j);
      const std::string_view text = StripIndent(physical);
      if (text.starts_with(rule)) close = j;
      else if (!text.starts_with(lead)) break;
      else labelled = labelled || IsFieldLine(text, lead);
    }
    if (close == 0 || !labelled) continue;
    cm.DeleteLines(k, close - k + 1);
    n -= close - k + 1;
    --k;
  }
  while (n > 2 && Is_Blank_Line(LineOf(cm, n - 1))) cm.DeleteLines(--n);
  return n;
}

void CreatePropertyHeader(vbide::CodeModule& cm, long titleLine, std::string_view propertyName,
                          std::string_view description) {
  GuardWrite(kModule, &cm, "CreatePropertyHeader", [&] {
    const HeaderSettings settings = ReadHeaderSettings();
    const std::string& c = settings.Comment;
    const std::string rule = settings.Rule("");
    // The earlier header goes; a comment of the user's stays above the new one.
    const long n = ClearHeaderPlace(cm, titleLine);
    std::vector<std::string> block{"",
                                   "'" + rule,
                                   "'" + c,
                                   "'" + c + std::string(HeaderFields[FieldName].Label) + std::string(propertyName),
                                   "'" + c + std::string(HeaderFields[FieldDescription].Label) + std::string(description),
                                   "'" + c + " ",
                                   "'" + rule,
                                   ""};
    cm.InsertLines(n, vb::Join(block, kCrLf));
  });
}

std::string Find_Parameter_String(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Find_Parameter_String", [&] {
    std::string text = JoinedDeclaration(cm, titleLine);
    // The list ends at the parenthesis that closes the first one: an array parameter's "()"
    // and an array return type's "()" stay where they belong.
    std::size_t open = text.find('(');
    std::size_t close = open == std::string::npos ? std::string::npos : ClosingParen(text, open);
    if (open != std::string::npos && close == std::string::npos) close = text.rfind(')');
    text = (open != std::string::npos && close != std::string::npos && close > open)
               ? text.substr(open + 1, close - open - 1)
               : std::string();
    text = vb::Replace(vb::Replace(text, "ByVal ", ""), "ByRef ", "");

    const std::string breakText = "\r" + HeaderIndent() + "'" + HeaderCommentCharacter() + std::string(HeaderContinuation);
    std::string out;
    int commas = 0;
    bool quoted = false;
    for (char ch : text) {
      out += ch;
      if (ch == '"') quoted = !quoted;
      if (!quoted && ch == ',' && ++commas % 2 == 0) out += breakText;
    }
    if (vb::Trim(out).empty()) return std::string("None");
    return vb::Replace(out, " As ", " - ");
  });
}

std::string Get_Called_From_List(vbide::CodeModule& cm, long titleLine, std::string_view kept) {
  long start = GetProcedureRealStartLine(cm, titleLine, false);
  cm.CodePane()->SetSelection(start, 1, start, 1);
  std::optional<std::string> found = gCallersLookup ? gCallersLookup(cm) : std::optional<std::string>(std::string());
  std::string callers = found ? std::move(*found) : std::string(kept);
  const std::string c = HeaderCommentCharacter();
  const long width = setting::CallersMaxWidth.Read();
  if (vb::Len(callers) <= width) return callers;
  std::vector<std::string> pieces = SplitLineToArray(callers, width - 19);
  const std::string lead = HeaderIndent() + "'" + c + std::string(HeaderContinuation) + " ";
  for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i] = lead + vb::Trim(pieces[i]);
  return vb::Join(pieces, kCrLf);
}

namespace {

// A one-line procedure's title line ends that procedure too.
bool IsEndOfPreviousProcedure(std::string_view line) {
  for (std::string_view end : {"Exit Property", "Exit Function", "Exit Sub", "End Property", "End Function", "End Sub"})
    if (line.starts_with(end)) return true;
  return vbide::code::EndsProcedure(line);
}

// The rule line of a header in the body's own form (a rule of dashes or asterisks, then a Name and
// a Description line, blanks anywhere) within 18 lines below the title, or 0.
long HeaderWithinProcedure(const vbide::CodeModule& cm, long titleLine) {
  // The lines below a one-line procedure belong to the next one.
  if (Is_One_Line_Procedure(cm, titleLine)) return 0;
  long last = std::min(titleLine + 18, cm.CountOfLines() - 2);
  for (long i = titleLine + 1; i <= last; ++i) {
    std::string a = vb::LCase(Remove_Char(LineOf(cm, i + 1), " "));
    std::string b = vb::LCase(Remove_Char(LineOf(cm, i + 2), " "));
    std::string t = vb::Trim(LineOf(cm, i));
    if (vb::Left(a, 6) == "'name:" && vb::Left(b, 13) == "'description:" &&
        (t.starts_with("'---------") || t.starts_with("'*********")))
      return i;
    if (IsEndOfPreviousProcedure(LineOf(cm, i))) return 0;
  }
  return 0;
}

// The rule line of the header of the procedure titled at titleLine: one in the body's form, else
// the layout's rule followed by a field line (with the comment text, or with none), searched
// upwards until the previous procedure's end; 0 when there is none. The first field written is
// whichever the options had on, so any field of the layout opens the header.
long HeaderRuleLine(const vbide::CodeModule& cm, long titleLine) {
  if (long within = HeaderWithinProcedure(cm, titleLine)) return within;
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string lead = "'" + c;
  for (long i = std::min(titleLine + 1, cm.CountOfLines()); i >= 1; --i) {
    // Indented headers count: the indent option writes tabs in front of every line.
    const std::string physical = LineOf(cm, i);
    std::string_view text = StripIndent(physical);
    if (text.starts_with(rule) && i < cm.CountOfLines()) {
      const std::string below = LineOf(cm, i + 1);
      const std::string_view next = StripIndent(below);
      if (IsFieldLine(next, lead) || IsFieldLine(next, "'")) return i;
    }
    if (i < titleLine && IsEndOfPreviousProcedure(physical)) return 0;
  }
  return 0;
}

// The header block from its rule line down to the title goes as a whole, tab-indented lines too
// (the writer clears only what stands above without a tab), as long as it holds nothing but
// comments and blank lines. Returns the title's line afterwards.
long RemoveHeaderBlock(vbide::CodeModule& cm, long rule, long title) {
  if (rule <= 0 || rule >= title) return title;
  long first = rule;
  // The indent-only line the layout writes above its rule (tabs) goes with it; a blank line of
  // the user's, blanks in it, stays. On the module's first line an empty one goes too: the writer
  // keeps a blank first line and writes its own below it, so a header refreshed there would gain
  // a blank line each time.
  const std::string above = first > 1 ? LineOf(cm, first - 1) : std::string();
  const bool tabs = !above.empty() && above.find_first_not_of('\t') == std::string::npos;
  if (first > 1 && (tabs || (above.empty() && first == 2))) --first;
  for (long k = first; k < title; ++k) {
    const std::string text = LineOf(cm, k);
    if (!IsIndentedBlank(text) && !IsIndentedComment(text)) return title;
  }
  cm.DeleteLines(first, title - first);
  return first;
}

bool IsHeaderRule(std::string_view trimmed) {
  return trimmed.starts_with("'---------") || trimmed.starts_with("'*********");
}

// The last line of a header that starts at its rule line inside a body: its closing rule, else
// the last of the comment lines that run on from the first rule.
long BodyHeaderEnd(const vbide::CodeModule& cm, long ruleLine) {
  long end = ruleLine;
  for (long k = ruleLine + 1; k <= cm.CountOfLines() && Is_Comment_Line(LineOf(cm, k)); ++k) {
    end = k;
    if (k > ruleLine + 2 && IsHeaderRule(vb::Trim(LineOf(cm, k)))) break;
  }
  return end;
}

// A field of a header block in any form the command recognises: the label (blanks and comment
// characters around it, any letter case) up to the first colon, the value behind it, and the
// lines below it that carry no label of their own: the layout's continuation lines (nothing before
// their colon) join without a separator, as they were cut at fixed widths; free text joins with a
// blank. Double blanks become one, as the layout's reader does.
std::string BlockField(const vbide::CodeModule& cm, long first, long last, std::string_view field) {
  const std::string wanted = vb::LCase(field);
  std::string value;
  bool inField = false;
  for (long k = first; k <= last; ++k) {
    std::string text = vb::Trim(LineOf(cm, k));
    if (text.starts_with("'")) text.erase(0, 1);
    // By character: in a double-byte code page the second byte of a character may be an ASCII
    // letter, a digit or a colon.
    std::size_t from = 0;
    while (from < text.size() && !vb::IsLetterAt(text, from) && !vb::IsDigit(text[from]) && text[from] != ':')
      from += vb::CharLengthAt(text, from);
    text = vb::Trim(text.substr(from));
    const std::size_t colon = vb::FindFirstOfByCharacter(text, ":");
    const std::string label = colon == std::string::npos ? std::string() : Remove_Char(text.substr(0, colon), " ");
    bool letters = true;
    for (std::size_t at = 0; at < label.size() && letters; at += vb::CharLengthAt(label, at))
      letters = vb::IsLetterAt(label, at);
    const bool labelled = colon != std::string::npos && letters;
    if (labelled && label.empty()) {
      if (inField) value += vb::Trim(text.substr(colon + 1));
    } else if (labelled) {
      inField = vb::LCase(label) == wanted;
      if (inField) value = vb::Trim(text.substr(colon + 1));
    } else if (text.empty()) {
      inField = false;
    } else if (inField) {
      value += " " + text;
    }
  }
  while (vb::InStr(value, "  ") > 0) value = vb::Replace(value, "  ", " ");
  return value;
}

}  // namespace

void Add_Procedure_Header(vbide::CodeModule& cm, std::string_view procedureName, long line, bool& noCallers) {
  GuardWrite(kModule, &cm, "Add_Procedure_Header", [&] {
    long title = 0;
    bool property = false;
    for (long n = std::min(line, cm.CountOfLines()); n >= 1; --n) {
      if (At_Procedure_End(cm, n)) return;
      // Any line above the given one that ends a procedure (one written on one line, an End with a
      // comment behind it) ends the walk too: the given line lies between procedures, and a header
      // above the title further up would name another procedure.
      if (n < line && vbide::code::EndsProcedure(LineOf(cm, n))) return;
      std::string text = LineOf(cm, n);
      if (Is_Procedure_Title(text)) {
        title = n;
        break;
      }
      if (Is_Property_Title(text)) {
        title = n;
        property = true;
        break;
      }
    }
    if (title == 0) return;

    if (property) {
      std::string fullName = Find_Procedure_Name(cm, title);
      std::string bareName = fullName;
      for (std::string_view form : {"Property Get ", "Property Let ", "Property Set "})
        bareName = vb::Replace(bareName, form, "");
      std::string description = GetIndividualPropertyDescription(cm, fullName, bareName);
      CreatePropertyHeader(cm, title, vb::Trim(bareName), description);
      return;
    }

    const bool calledFromOn = HeaderFieldOn(FieldCalledFrom);
    std::string returns = Find_Procedure_Return_Type(cm, title, false);
    std::string parameters = Find_Parameter_String(cm, title);
    if (Header_Exists(cm, title)) {
      const long rule = HeaderRuleLine(cm, title);
      const long bodyHeaderEnd = rule > title ? BodyHeaderEnd(cm, rule) : title;
      // The old header goes before the new one is written: when writing fails, the lines from
      // the comments above the title to the old header's end come back as they were.
      const long first = HeaderSpaceStart(cm, title);
      EditKeepingText(cm, first, bodyHeaderEnd - first + 1, [&](const std::string&) {
        std::string description, author, date;
        if (rule > title) {
          // Found only inside the body: its fields are read where it stands and it goes, so that
          // the procedure ends up with one header, above its title.
          description = BlockField(cm, rule, bodyHeaderEnd, "Description");
          author = BlockField(cm, rule, bodyHeaderEnd, "Author");
          date = BlockField(cm, rule, bodyHeaderEnd, "Date");
          cm.DeleteLines(rule, bodyHeaderEnd - rule + 1);
        } else {
          description = Get_Field_From_Procedure_Header(cm, title - 1, "Description");
          author = Get_Field_From_Procedure_Header(cm, title - 1, "Author");
          date = Get_Field_From_Procedure_Header(cm, title - 1, "Date");
        }
        std::string calledFrom =
            calledFromOn
                ? Get_Called_From_List(cm, title, Get_Field_From_Procedure_Header(cm, title - 1, "Called From"))
                : std::string();
        // A second run writes the name the first did: a Friend or Static procedure's own name.
        std::string name = ProcedureOwnName(cm, title);
        parameters = CarryParameterComments(parameters, GetCurrentParameters(cm, title));
        // Only the header goes: a comment of the user's between it and the title stays there.
        Create_Header(cm, name, parameters, returns, RemoveHeaderAboveTitle(cm, title), description, author,
                      calledFrom, date);
      });
    } else {
      std::string calledFrom = (calledFromOn && !noCallers) ? Get_Called_From_List(cm, title) : std::string();
      Create_Header(cm, procedureName, parameters, returns, title, "", GetCurrentUser(), calledFrom, "");
    }
  });
}

bool Header_Exists(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Header_Exists", [&] { return HeaderRuleLine(cm, titleLine) != 0; });
}

bool Header_Exists_Within_Procedure(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Header_Exists_Within_Procedure", [&] { return HeaderWithinProcedure(cm, titleLine) != 0; });
}

std::string Remove_Char(std::string_view text, std::string_view character) {
  return vb::Guard(kModule, "Remove_Char", std::string(), [&] {
    if (character.empty()) return std::string(text);
    return vb::Replace(text, character, "");
  });
}

std::string Get_Field_From_Procedure_Header(vbide::CodeModule& cm, long line, std::string_view field) {
  return vb::Guard(kModule, "Get_Field_From_Procedure_Header", std::string(), [&]() -> std::string {
    std::string label(field);
    if (label.size() < 13) label.append(13 - label.size(), ' ');
    label += ":";
    // The whole comment block above the line is the header, however long its description; a
    // comment of the user's and blank lines between it and the line are passed over, up to the
    // header's opening rule.
    long top = std::min(line, cm.CountOfLines());
    if (const long rule = OpeningRuleAbove(cm, top)) {
      top = rule;
    } else {
      while (top > 1 && IsIndentedBlank(LineOf(cm, top))) --top;
      while (top > 1 && IsIndentedComment(LineOf(cm, top - 1))) --top;
    }
    long startLine = top, startColumn = 1, endLine = line, endColumn = 120;
    if (!cm.Find(label, startLine, startColumn, endLine, endColumn, true, true, false)) return "";
    std::string text = LineOf(cm, startLine);
    std::string value = vb::LTrim(vb::Mid(text, vb::InStr(text, ":") + 1));
    // Continuation pieces were cut at fixed widths, so the blank after ": " is the layout's and
    // any other blank is the text's.
    for (long i = startLine + 1; i <= cm.CountOfLines(); ++i) {
      std::string next = LineOf(cm, i);
      if (vb::InStr(next, kContinuationMarker) == 0) break;
      std::string piece = vb::Mid(next, vb::InStr(next, ":") + 1);
      if (!piece.empty() && piece[0] == ' ') piece.erase(0, 1);
      value += piece;
    }
    value = vb::Trim(value);
    value = vb::Replace(value, "'" + HeaderCommentCharacter() + std::string(HeaderContinuation), "");
    while (vb::InStr(value, "  ") > 0) value = vb::Replace(value, "  ", " ");
    return value;
  });
}

std::string GetCurrentParameters(vbide::CodeModule& cm, long titleLine) {
  return vb::Guard(kModule, "GetCurrentParameters", std::string(), [&]() -> std::string {
    const std::string name = ProcOfLineName(cm, titleLine);
    const std::string label = "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldParameters));
    for (long i = titleLine; i >= 1; --i) {
      const std::string physical = LineOf(cm, i);
      std::string_view text = StripIndent(physical);
      if (text.starts_with(label)) {
        std::string value = vb::Trim(text.substr(label.size()));
        // The Parameters text goes on over its continuation lines, comments included.
        for (long k = i + 1; k < titleLine; ++k) {
          std::string next = LineOf(cm, k);
          if (!IsIndentedComment(next) || vb::InStr(next, kContinuationMarker) == 0) break;
          value += vb::RTrim(vb::Mid(next, vb::InStr(next, ":") + 1));
        }
        return value;
      }
      if (ProcOfLineName(cm, i) != name) return "";
    }
    return "";
  });
}

long RemoveHeaderAboveTitle(vbide::CodeModule& cm, long title) {
  const long rule = HeaderRuleLine(cm, title);
  if (rule <= 0 || rule >= title) return title;
  // Only the header goes: its rules, fields and the blank line the layout writes under it. A
  // comment of the user's between it and the title stays (a header written new goes above the
  // comment lines that open the procedure's range, and refreshing it must not take them along).
  const std::string closing = "'" + vb::StringOf(16, HeaderCommentCharacter());
  long last = rule;
  for (long k = rule + 1; k < title && IsIndentedComment(LineOf(cm, k)); ++k) {
    last = k;
    if (k > rule + 1 && StripIndent(LineOf(cm, k)).starts_with(closing)) break;
  }
  if (last + 1 < title && IsIndentedBlank(LineOf(cm, last + 1))) ++last;
  const long at = RemoveHeaderBlock(cm, rule, last + 1);
  return at == last + 1 ? title : at;
}

long HeaderSpaceStart(const vbide::CodeModule& cm, long title) {
  long first = title;
  while (first > 1 && (Is_Blank_Line(LineOf(cm, first - 1)) || Is_Comment_Line(LineOf(cm, first - 1)))) --first;
  return first;
}

std::string CarryParameterComments(const std::string& parameters, const std::string& current) {
  if (vb::Trim(current).empty()) return parameters;
  std::vector<std::string> items = vb::Split(parameters, ",");
  std::vector<std::string> known = vb::Split(current, ",");
  for (std::string& item : items) {
    std::string key = ParameterKey(item);
    std::string declared = vb::Trim(item.substr(
        item.find_last_of("\r\n") == std::string::npos ? 0 : item.find(':', item.find_last_of("\r\n")) + 1));
    for (const std::string& old : known) {
      if (key.empty() || ParameterKey(old) != key) continue;
      // The user's comment is what stands behind the declared text; a changed type falls
      // back to the word count.
      std::string oldText = vb::Trim(old);
      if (oldText.starts_with(declared))
        item += oldText.substr(declared.size());
      else
        item += GetParameterComment(old);
    }
  }
  return vb::Join(items, ",");
}

std::string GetParameterComment(std::string_view item) {
  return vb::Guard(kModule, "GetParameterComment", std::string(), [&]() -> std::string {
    std::string t = vb::Trim(item);
    int skips = t.starts_with("Optional") ? 3 : 2;
    long p = 0;
    for (int i = 0; i < skips; ++i) p = vb::InStr(p + 1, t, " ");
    long comment = vb::InStr(p + 1, t, " ");
    if (comment == 0) return "";
    return vb::Mid(t, comment);
  });
}

std::string GetIndividualPropertyDescription(vbide::CodeModule& cm, std::string_view fullName,
                                             std::string_view bareName) {
  return vb::Guard(kModule, "GetIndividualPropertyDescription", std::string(), [&]() -> std::string {
    const std::string c = HeaderCommentCharacter();
    const std::string label = "'" + c + std::string(LabelOf(FieldDescription));
    long declarations = std::max(1L, cm.CountOfDeclarationLines());
    long startLine = declarations, startColumn = 0, endLine = 0, endColumn = 0;
    if (!cm.Find(fullName, startLine, startColumn, endLine, endColumn, false, false, false)) return "";
    long i = startLine - 2;
    if (i < 1) return "";
    long p = vb::InStr(LineOf(cm, i), label);
    while (p == 0) {
      if (--i < 1) return "";
      p = vb::InStr(LineOf(cm, i), label);
      if (ProcOfLineName(cm, i) != bareName) return "";
    }
    std::string line = LineOf(cm, i);
    std::string description = vb::Trim(vb::Mid(line, p + vb::Len(label)));
    const std::string closing = "'" + vb::StringOf(20, c);
    for (long k = i + 1; k <= cm.CountOfLines(); ++k) {
      std::string next = LineOf(cm, k);
      std::string rest = vb::Replace(vb::Replace(next, "'", ""), " ", "");
      if (!c.empty()) rest = vb::Replace(rest, c, "");
      if (rest.empty() || vb::Trim(next) == closing) break;
      description += std::string(kCrLf) + vb::RTrim(next);
    }
    return description;
  });
}

}  // namespace qv
