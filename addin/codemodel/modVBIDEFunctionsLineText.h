// A line's text: comments removed, continuation lines joined, line numbers read and removed, and
// counts over a text.
#pragma once

#include <string>
#include <string_view>

#include "vbide/VBE.h"

namespace qv {

std::string RemoveAnyCommentsAfterCode(std::string_view line);
std::string RemoveComments(std::string_view line, bool documentor);
std::string GetLineAccountingForContinuations(vbide::CodeModule& cm, std::string_view block, long& lineIndex,
                                              std::string_view name, bool documentor);
std::string GetNumberedCodeLineNumber(std::string_view line);
std::string Remove_LineNumber_From_Line(std::string_view line);
bool CheckForTypeDeclarationChars(std::string_view character);
long Count_Occurrences(std::string_view text, std::string_view separator);
long CountCodeLines(std::string_view text);

}  // namespace qv
