// The procedure header the add-in writes above a procedure and reads back, in one place: its
// fields' labels and the options that switch them on, the comment character that follows each
// line's apostrophe, the mark a field's continuation lines carry, and the Called From marker that
// Update 'Called From' looks for. The writers (Create_Header, the Procedure Builder, the Auto
// Coder, the Property Builder, HeaderFieldLines) and the readers (Get_Field_From_Procedure_Header,
// GetCurrentParameters, the documentor's) all spell the header through these. The header's
// settings of General Options are read here, each by one function, and so are the code indent and
// the rule length that other tools take from them; the functions that write, find and read a
// header in a code module are declared here too (their code is in ProcedureHeaderInModule.cpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/OptionKeys.h"
#include "vbide/VBE.h"

namespace qv {

// The fields in the order written: the option that switches each on and its label behind "'" and
// the comment character.
struct HeaderFieldRow {
  std::string_view Key;
  std::string_view Label;
};
inline constexpr HeaderFieldRow HeaderFields[] = {
    {setting::HeaderName.Key, "  Name         : "},  {setting::HeaderDescription.Key, "  Description  : "}, {setting::HeaderParameters.Key, "  Parameters   : "},
    {setting::HeaderReturns.Key, "  Returns      : "},  {setting::HeaderCalledFrom.Key, "  Called From  : "}, {setting::HeaderAuthor.Key, "  Author       : "},
    {setting::HeaderDate.Key, "  Date         : "},  {setting::HeaderNote.Key, "  Note         : "}, {setting::HeaderHistory.Key, "  History      : "}};
enum HeaderFieldId { FieldName, FieldDescription, FieldParameters, FieldReturns, FieldCalledFrom, FieldAuthor, FieldDate,
                   FieldNote, FieldHistory };
inline constexpr int HeaderFieldCount = 9;

// A field's label as the readers look for it: without the blank that follows the colon.
constexpr std::string_view LabelOf(HeaderFieldId field) {
  const std::string_view label = HeaderFields[field].Label;
  return label.substr(0, label.size() - 1);
}

// The label's word and padding up to its colon, without the blanks in front: "Author       :".
constexpr std::string_view LabelWordOf(HeaderFieldId field) { return LabelOf(field).substr(2); }

// What a field's continuation line carries behind "'" and the comment character: 15 blanks and
// the colon, the value following behind one more blank.
inline constexpr std::string_view HeaderContinuation = "               :";

// The comment character as stored; missing, the one the first connection writes ("*"), so that
// every writer and reader of the header agrees on it.
std::string HeaderCommentCharacter();

// The header options of General Options, read together for one command. A setting missing from
// the store reads as the first connection writes it, whichever tool reads it; a flag or number
// that does not convert raises VB's error 13 (a number is reported and replaced as
// ReadNumberOption does).
struct HeaderSettings {
  bool Display = true;       // the Procedure and Property Builders write a header at all
  bool LineAfter = true;     // an empty line between the header and the title
  bool Spacers = false;      // a comment line after each field
  bool IndentOn = false;     // the header lines behind IndentTabs tabs
  long IndentTabs = 0;
  std::string Comment;       // HeaderCommentCharacter
  long RuleLength = 75;      // the rule's length, the apostrophe included
  std::string DateFormat;    // the Date field's format
  bool Fields[HeaderFieldCount] = {};  // which fields are written, in HeaderFields order

  // The tabs in front of every header line: none with the option off, a negative count as none.
  std::string Indent() const;
  // A rule line's text behind the apostrophe for a header behind `indent`, cut to what a line VB
  // loads holds; error 5 with no comment character.
  std::string Rule(std::string_view indent) const;
};
// Options that leave no room for a header line within VB's line limit (a long indent or comment
// text, a negative rule length) raise error 5 naming them.
HeaderSettings ReadHeaderSettings();
// Whether one field is written, as ReadHeaderSettings().Fields gives it.
bool HeaderFieldOn(HeaderFieldId field);
// The header's indent alone, as ReadHeaderSettings().Indent() gives it.
std::string HeaderIndent();

// The code indent of General Options that generated code lines start with: IndentCode switches it on,
// CodeTabs gives its tabs. Every tool reads it so, the builders and the code commands alike: a setting
// missing from the store reads as the first connection writes it (on, one tab), and one that does not
// read is reported once, naming its key, text and what was expected, and read as that default.
struct CodeIndentSettings {
  bool On = false;
  long Tabs = 0;
  // The tabs in front of a generated code line: none with the option off, a negative count as none.
  std::string Text() const;
};
CodeIndentSettings ReadCodeIndent();

// The header rule's length RuleLength, as ReadNumberOption reads it: missing, the first connection's
// 75; no whole number, reported and replaced by it. Auto Declare and Move Dims take it as the length
// a Dim line may grow to.
long ReadRuleLength();

// The physical lines of one header field: `field` is its label line with its value, whose own line
// breaks (CR LF, or a CR alone) start its continuation lines. None is longer than VB loads: a line
// past that goes on on a new continuation line (`continuation`, the comment lead with 15 blanks and
// the colon), cut after a comma, else before a blank, else at the limit, so the text cut off keeps
// its leading blank and reading the field back joins it as it was.
std::vector<std::string> HeaderFieldLines(std::string_view field, std::string_view continuation);

// How a writer lays out its fields where the writers have always differed: whether the
// continuation lines of a field carry the header's indent, and whether a spacer line follows the
// History field too.
struct HeaderLayout {
  bool IndentedContinuations = true;
  bool SpacerAfterHistory = false;
};

// The one writer of the layout's header: the opening rule, each field switched on with its value
// behind its label (a value's line breaks, and a line longer than VB loads, go on on continuation
// lines), a spacer after a field when the option says so, the closing rule and the empty line the
// option asks for. `rule` is the rule line's text behind the apostrophe.
std::vector<std::string> HeaderLines(const HeaderSettings& settings, std::string_view rule,
                                     std::span<const std::string, HeaderFieldCount> values, HeaderLayout layout = {});

// The start of a header's Called From line: "'", the comment character and the bare label.
std::string CalledFromMarker();

// ---- the header in a code module (ProcedureHeaderInModule.cpp) --------------------------------

// Writes the header above the line, after ClearHeaderPlace has made room for it; with keepAbove the
// caller has taken the old header out itself, and whatever stands above its place (a comment of the
// user's, the blank lines) stays as it was. A date text given is written as it stands (a refresh
// keeps the header's Date in whatever order it was written); a blank one writes the present date in
// the format option's order.
void Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                   std::string_view returns, long line, std::string_view description, std::string_view author,
                   std::string_view calledFrom, std::string_view dateText, bool keepAbove = false);
void CreatePropertyHeader(vbide::CodeModule& cm, long titleLine, std::string_view propertyName,
                          std::string_view description);
std::string Find_Parameter_String(vbide::CodeModule& cm, long titleLine);
// The callers of the procedure as the Called From field's text. When the lookup was cancelled or
// failed, `kept` instead: a rebuilt header passes its field's text, so that it is not lost.
std::string Get_Called_From_List(vbide::CodeModule& cm, long titleLine, std::string_view kept = {});

// List My Callers lives in a later subsystem; it registers here how the callers of the procedure
// at the code pane's cursor are found (the report window's GetCallers text), or nothing when the
// lookup was cancelled or failed.
using CallersLookup = std::optional<std::string> (*)(vbide::CodeModule& cm);
void SetCallersLookup(CallersLookup lookup);

void Add_Procedure_Header(vbide::CodeModule& cm, std::string_view procedureName, long line, bool& noCallers);
bool Header_Exists(vbide::CodeModule& cm, long titleLine);
bool Header_Exists_Within_Procedure(vbide::CodeModule& cm, long titleLine);
std::string Remove_Char(std::string_view text, std::string_view character);
std::string Get_Field_From_Procedure_Header(vbide::CodeModule& cm, long line, std::string_view field);
std::string GetCurrentParameters(vbide::CodeModule& cm, long titleLine);
std::string GetParameterComment(std::string_view item);
// A new Parameters text with the user's notes of the current one carried over to the parameters
// that keep their names (Optional, ParamArray and continuation prefixes aside).
std::string CarryParameterComments(const std::string& parameters, const std::string& current);
// Removes the header above the procedure titled at titleLine, one written with the indent option
// too, while it holds only comments and blank lines; a comment between it and the title stays.
// Returns the line where the header stood (the title's line when there was none to remove).
long RemoveHeaderAboveTitle(vbide::CodeModule& cm, long titleLine);
// The first of the comment and blank lines directly above a title: with the title, all that a
// header's writer rewrites above it.
long HeaderSpaceStart(const vbide::CodeModule& cm, long titleLine);
// Makes room for a new header above the line: every header of the layout among the comment and
// blank lines directly above it goes (a header written with other fields switched on too), and so
// do the blank lines right above it (a blank first line of the module aside); any other comment of
// the user's stays where it is. Returns the line's number afterwards.
long ClearHeaderPlace(vbide::CodeModule& cm, long line);
std::string GetIndividualPropertyDescription(vbide::CodeModule& cm, std::string_view fullName,
                                             std::string_view bareName);

}  // namespace qv
