// The procedure header the add-in writes above a procedure and reads back, in one place: its
// fields' labels and the options that switch them on, the comment character that follows each
// line's apostrophe, the mark a field's continuation lines carry, and the Called From marker that
// Update 'Called From' looks for. The writers (Create_Header, the Procedure Builder, the Auto
// Coder, the Property Builder, HeaderFieldLines) and the readers (Get_Field_From_Procedure_Header,
// GetCurrentParameters, the documentor's) all spell the header through these.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The comment character's setting in section "Options".
inline constexpr std::string_view CommentCharacterKey = "CoCh10";

// The fields in the order written: the option that switches each on, whether it is on when that
// option is missing, and its label behind "'" and the comment character.
struct HeaderFieldRow {
  std::string_view Key;
  bool DefaultOn;
  std::string_view Label;
};
inline constexpr HeaderFieldRow HeaderFields[] = {
    {"SN25", true, "  Name         : "},  {"SD26", true, "  Description  : "}, {"SP27", true, "  Parameters   : "},
    {"SR28", true, "  Returns      : "},  {"SCF29", false, "  Called From  : "}, {"SA30", true, "  Author       : "},
    {"SD31", true, "  Date         : "},  {"SN32", false, "  Note         : "}, {"SH33", false, "  History      : "}};
enum HeaderFieldId { FieldName, FieldDescription, FieldParameters, FieldReturns, FieldCalledFrom, FieldAuthor, FieldDate,
                   FieldNote, FieldHistory };

// A field's label as the readers look for it: without the blank that follows the colon.
constexpr std::string_view LabelOf(HeaderFieldId field) {
  const std::string_view label = HeaderFields[field].Label;
  return label.substr(0, label.size() - 1);
}

// What a field's continuation line carries behind "'" and the comment character: 15 blanks and
// the colon, the value following behind one more blank.
inline constexpr std::string_view HeaderContinuation = "               :";

// The comment character as stored; missing, the one the first connection writes ("*"), so that
// every writer and reader of the header agrees on it.
std::string HeaderCommentCharacter();

// The start of a header's Called From line: "'", the comment character and the bare label.
std::string CalledFromMarker();

}  // namespace qv
