// The line recognisers: procedure titles and ends, blank, comment, labelled and numbered lines,
// continued lines, a procedure's extent and the kind of a line.
#pragma once

#include <string>
#include <string_view>

#include "vbide/VBE.h"

namespace qv {

class CodeReading;

bool Is_Procedure_Title(std::string_view line);
bool Is_Property_Title(std::string_view line);
bool Are_We_On_Procedure_Header(std::string_view line, bool documentor);
bool Are_We_At_End_Of_Procedure(std::string_view line);
bool Is_Blank_Line(std::string_view line);
bool Is_Comment_Line(std::string_view line);
bool Starts_With_LineNumber(std::string_view line);
long Find_Width_Of_LineNumber(std::string_view line);
// A line that begins, behind any blanks, with a label: a name or a number followed by ":" (not
// ":="), whatever follows it. A number in front of such a line would make the label vanish.
bool Starts_With_Label(std::string_view line);
// A physical line whose code goes on over the next line: it ends in " _" (or is "_" alone).
bool Is_Continued_Line(std::string_view line);
// The procedure that holds the line, as the IDE's range gives it: its title line and its last
// code line (the End line, whatever follows it on that line). False outside any procedure.
bool Procedure_Extent(const vbide::CodeModule& cm, long line, long& title, long& end);
// The procedure whose title starts on that line ends on its title's last line too ("Public Sub
// Reset(): End Sub"): no handler or other line can go into it without rewriting the line.
bool Is_One_Line_Procedure(const vbide::CodeModule& cm, long titleLine);
// The same from a reading of the module made once for many lines (current while the module is).
bool Procedure_Extent(const CodeReading& read, const vbide::CodeModule& cm, long line, long& title, long& end);

bool At_Procedure_End(vbide::CodeModule& cm, long line);
long Find_Last_LineNumber(vbide::CodeModule& cm, long startLine);
long Procedure_Definition_End_Line(vbide::CodeModule& cm, long startLine);
void Get_Procedure_Start_End_Lines(vbide::CodeModule& cm, long& startLine, long& endLine);

// The kind of a line as the line splitter dispatches it ("Procedure Line", "If Logical Line" ...).
std::string DetectLineType(std::string_view line);

}  // namespace qv
