// modDeclarations: the variables a module's declarations section or a range of lines declares, as
// clsDeclaration records, read by the add-in's one reading of declarations (Declarations.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codemodel/colDeclarations.h"
#include "vbide/CodeModule.h"

namespace qv {

// Null after a reported failure.
std::shared_ptr<colDeclarations> Get_Module_Declarations(vbide::CodeModule& cm);
// The variables Dim, Static or a declaring ReDim put on the lines from firstLine up to endLine - 1
// (firstLine is always read).
std::shared_ptr<colDeclarations> Get_Procedure_Declarations(std::string_view projectName, vbide::CodeModule& cm,
                                                            long firstLine, long endLine);

}  // namespace qv
