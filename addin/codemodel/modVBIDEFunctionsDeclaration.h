// A procedure's declaration line: its statement joined over continuation lines, its name, kind and
// return type, its parameter list split at the top-level commas, and the Procedure Builder's title.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBE.h"

namespace qv {

// The declaration that starts on the line, its continuation lines joined, without what follows it
// on its line: a comment, or the End of a one-line procedure ("Public Sub Reset(): End Sub").
std::string JoinedDeclaration(const vbide::CodeModule& cm, long line);
// Position (0-based) of the parenthesis that closes the one at `open` (literals passed over); npos
// when it is not closed.
std::size_t ClosingParen(std::string_view text, std::size_t open);
// A parameter or declaration list split at the commas between its items (not those inside
// parentheses or literals).
std::vector<std::string> TopLevelItems(std::string_view text);

std::string Find_Procedure_Name(vbide::CodeModule& cm, long line);
// The name Find_Procedure_Name gives a Static procedure, without the Static word in front of it;
// any other name unchanged.
std::string WithoutStaticWord(std::string_view name);
// The procedure's own name, as a header's Name field holds it: Find_Procedure_Name's without the
// Friend and Static words in front of it.
std::string ProcedureOwnName(vbide::CodeModule& cm, long title);
std::string Find_Procedure_Type(vbide::CodeModule& cm, long line, bool documentor);
std::string Find_Procedure_Return_Type(vbide::CodeModule& cm, long line, bool documentor);
std::string Format_Procedure_Title(std::string_view declaration);

}  // namespace qv
