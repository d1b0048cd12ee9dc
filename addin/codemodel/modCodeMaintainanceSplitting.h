// modCodeMaintainance, the part the code model needs: the common comment stripper and the line
// splitters behind the Split Line command. They work on text only and never touch the IDE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The code part of a line, trimmed; a line without a comment comes back exactly as given.
std::string Remove_Comments(std::string_view line, bool documentor);
// Where Remove_Comments cuts: the first apostrophe outside a quoted string, or npos.
std::size_t CommentApostrophe(std::string_view line);

// Each takes the line without its line-number prefix, the width limit and the prefix's length and
// returns the statement as physical lines joined by CR LF (every one but the last ending in " _"),
// or "" when it cannot be split.
std::string Split_If_Logical_Line(std::string_view line, long width, long prefixLength);
std::string Split_If_Function_Line(std::string_view line, long width, long prefixLength);
std::string Split_Collection_Add_Line(std::string_view line, long width, long prefixLength);
std::string Split_Returning_Function_Call_Line(std::string_view line, long width, long prefixLength);
std::string Split_Sub_Call_Line(std::string_view line, long width, long prefixLength);
std::string Split_Procedure_Line(std::string_view line, long width, long prefixLength);
std::string Split_Variable_Assignment_Line(std::string_view line, long width, long prefixLength);

std::vector<std::string>& Split_Array_Elements(std::vector<std::string>& pieces, std::string_view separator,
                                               std::string_view suffix);
// Joins neighbouring pieces while the line they make stays shorter than the width as it is written:
// `prefixLength` blanks (or the line number) in front of every line, the indent in front of every
// line but the first, " _" behind every line but the last, and behind the last the blank a joined
// list leaves there, unless the layout ends right after its last piece. So no line of a split is
// as long as the width, and splitting the split statement again changes nothing.
std::vector<std::string>& Join_Split_Array_To_Width(std::vector<std::string>& pieces, long indent, long width,
                                                    long prefixLength = 0, bool endAfterLastPiece = false);

}  // namespace qv
