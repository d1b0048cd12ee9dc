// modDeclarations: the variable declarations of a module's declarations section, or the Dim
// statements of a range of lines, turned into clsDeclaration records.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codemodel/colDeclarations.h"
#include "vbide/CodeModule.h"

namespace qv {

// Null after a reported failure.
std::shared_ptr<colDeclarations> Get_Module_Declarations(vbide::CodeModule& cm);
// The Dim variables on the lines from firstLine up to endLine - 1 (firstLine is always read).
std::shared_ptr<colDeclarations> Get_Procedure_Declarations(std::string_view projectName, vbide::CodeModule& cm,
                                                            long firstLine, long endLine);

std::string Extract_Prefix(std::string_view piece);
std::string Extract_Name(std::string_view piece);
std::string Extract_Type(std::string_view piece);
void Split_Qualified_Type(std::string_view piece, std::string& library, std::string& className);

}  // namespace qv
