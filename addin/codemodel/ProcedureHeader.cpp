#include "codemodel/ProcedureHeader.h"

#include <algorithm>
#include <utility>

#include "codemodel/VbLimits.h"
#include "core/DefaultSettings.h"
#include "core/NumberOptions.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool HeaderFlag(std::string_view key) { return Options::ReadFlag(key, vb::CBool(FirstRunValue(key))); }

// The tab count is read only with the indent option on, as it means nothing otherwise.
void ReadIndent(HeaderSettings& s) {
  s.IndentOn = setting::IndentHeader.Read();
  s.IndentTabs = s.IndentOn ? ReadNumberOption(setting::HeaderTabs.Key) : 0;
}

}  // namespace

// The tab count is read only with the indent on, as it means nothing otherwise.
CodeIndentSettings ReadCodeIndent() {
  CodeIndentSettings s;
  s.On = setting::IndentCode.Read();
  if (s.On) s.Tabs = setting::CodeTabs.Read();
  return s;
}

std::string CodeIndentSettings::Text() const {
  return On ? std::string(static_cast<std::size_t>(std::max(0L, Tabs)), '\t') : std::string();
}

long ReadRuleLength() { return ReadNumberOption(setting::RuleLength.Key); }

std::string HeaderCommentCharacter() {
  std::string comment = setting::CommentCharacter.Read();
  // It leads every header line behind the apostrophe: a line break in it would end the comment and
  // put what follows into the module as code.
  if (comment.find_first_of("\r\n") != std::string::npos)
    vb::Raise(vb::vbErrInvalidProcedureCall, {},
              "The option \"" + std::string(setting::CommentCharacter.Key) +
                  "\" (the comment character of procedure headers) holds a line break; a header line can't "
                  "hold one. Set it again on General Options' Headers page.");
  return comment;
}

std::string CalledFromMarker() { return "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldCalledFrom)); }

namespace {

// Every header line holds its lead (the indent, the apostrophe and the comment text), a label or
// the continuation mark, and at least one character of its value; options that leave no room for
// that in a line VB loads are refused by name, as is a rule of negative length.
void CheckHeaderFitsALine(const HeaderSettings& s) {
  if (s.RuleLength < 0)
    vb::Raise(vb::vbErrInvalidProcedureCall, {},
              "The option \"CoNu11\" (the length of a header's rule) holds " + std::to_string(s.RuleLength) +
                  "; a header needs a length of 0 or more. Set it on General Options' Headers page.");
  const std::string lead = s.Indent() + "'" + s.Comment + std::string(HeaderFields[FieldDescription].Label);
  if (LengthWithinLine(1, lead) >= 1) return;
  vb::Raise(vb::vbErrInvalidProcedureCall, {},
            "A header can't be written: an indent of " + std::to_string(s.Indent().size()) + " tabs (option \"TaHe5\") and a "
            "comment text of " + std::to_string(vb::Len(s.Comment)) + " characters (option \"" + std::string(setting::CommentCharacter.Key) +
            "\"), with the apostrophe and a field's label, leave no room in a line of the " +
            std::to_string(kVbMaxLineLength) + " characters VB takes. Set them on General Options' Headers page.");
}

}  // namespace

HeaderSettings ReadHeaderSettings() {
  HeaderSettings s;
  s.Display = setting::DisplayHeader.Read();
  s.LineAfter = setting::LineAfterHeader.Read();
  ReadIndent(s);
  s.Spacers = setting::BlankLinesInHeader.Read();
  s.Comment = HeaderCommentCharacter();
  s.RuleLength = ReadRuleLength();
  s.DateFormat = setting::DateFormat.Read();
  for (int i = 0; i < HeaderFieldCount; ++i) s.Fields[i] = HeaderFieldOn(static_cast<HeaderFieldId>(i));
  CheckHeaderFitsALine(s);
  return s;
}

bool HeaderFieldOn(HeaderFieldId field) { return HeaderFlag(HeaderFields[field].Key); }

std::string HeaderIndent() {
  HeaderSettings s;
  ReadIndent(s);
  return s.Indent();
}

std::string HeaderSettings::Indent() const {
  return IndentOn ? std::string(static_cast<std::size_t>(std::max(0L, IndentTabs)), '\t') : std::string();
}

std::string HeaderSettings::Rule(std::string_view indent) const {
  return vb::StringOf(LengthWithinLine(RuleLength, std::string(indent) + "'"), Comment);
}

std::vector<std::string> HeaderFieldLines(std::string_view field, std::string_view continuation) {
  std::vector<std::string> lines;
  // A cut keeps more than the lead in front of it, so that every cut shortens what is left.
  const std::size_t least = continuation.size() + 1;
  // The writers' own continuation lines come in the value already led by the mark; any other line
  // a break starts (a stored author, date format or description holding one) is led by it here, so
  // that it stays a comment and never becomes a line of code.
  const std::string_view mark = vb::TrimBlanksTabs(continuation);
  bool first = true;
  for (std::string segment : vb::Split(vb::Replace(vb::Replace(std::string(field), kCrLf, "\r"), "\n", "\r"), "\r")) {
    const std::size_t text = segment.find_first_not_of(" \t");
    if (!first && (text == std::string::npos || !std::string_view(segment).substr(text).starts_with(mark)))
      segment = std::string(continuation) + " " + segment;
    first = false;
    while (!FitsOnLine(segment)) {
      // Where the line's last character VB reads ends: the limit counts characters.
      const std::size_t limit = vb::ByteOfChar(segment, static_cast<std::size_t>(kVbMaxLineLength));
      if (limit <= least) break;
      std::size_t cut = std::string::npos;
      if (const std::size_t comma = segment.rfind(", ", limit - 1); comma != std::string::npos && comma + 1 > least)
        cut = comma + 1;
      if (cut == std::string::npos) {
        const std::size_t blank = segment.rfind(' ', limit);
        if (blank != std::string::npos && blank >= least) cut = blank;
      }
      std::string rest;
      if (cut == std::string::npos) {
        cut = vb::CutAtWidth(segment, least, limit);
        rest = " ";
      }
      rest += segment.substr(cut);
      lines.push_back(segment.substr(0, cut));
      segment = std::string(continuation) + rest;
    }
    lines.push_back(std::move(segment));
  }
  return lines;
}

std::vector<std::string> HeaderLines(const HeaderSettings& settings, std::string_view rule,
                                     std::span<const std::string, HeaderFieldCount> values, HeaderLayout layout) {
  const std::string indent = settings.Indent();
  const std::string lead = indent + "'" + settings.Comment;
  const std::string continuation =
      (layout.IndentedContinuations ? lead : "'" + settings.Comment) + std::string(HeaderContinuation);
  const std::string ruleLine = indent + "'" + std::string(rule);
  std::vector<std::string> lines{ruleLine};
  for (int i = 0; i < HeaderFieldCount; ++i) {
    if (!settings.Fields[i]) continue;
    for (std::string& physical : HeaderFieldLines(lead + std::string(HeaderFields[i].Label) + values[i], continuation))
      lines.push_back(std::move(physical));
    if (settings.Spacers && (i != FieldHistory || layout.SpacerAfterHistory)) lines.push_back(lead + " ");
  }
  lines.push_back(ruleLine);
  if (settings.LineAfter) lines.push_back(indent);
  return lines;
}

}  // namespace qv
