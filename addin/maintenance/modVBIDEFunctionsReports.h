// modVBIDEFunctions, the report share: the variable-prefix, unused-variable and unused-procedure
// reports of Code Maintenance and the procedures they share. They only read code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/Declarations.h"
#include "codemodel/colDeclarations.h"
#include "core/modSettings.h"
#include "vbide/VBProject.h"

namespace qv {

// Procedure-level variables whose prefix is not the one the prefix table gives for their type.
// An empty prefix table leaves rows as the caller passed it.
void ReportOnVariablePrefixes_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                         std::string_view projectName);
// Procedure-level variables (Dim, Static, a ReDim that declares) that no code of their procedure
// mentions but their own declaration.
void ReportOnUnusedVariables_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                        std::string_view projectName);
// Private Sub and Function procedures whose name nothing else in their module refers to (a call in
// any shape, AddressOf), the procedures VB calls itself excepted: events of the object and of its
// WithEvents variables and controls, and the members of an interface it implements.
void ReportOnUnusedProcedure_CodeModule(vbide::VBProject& project, vbide::VBComponent& component,
                                        vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows);

// The last line of the procedure `name` that starts at startLine (adjacent property procedures of
// one name count as one run); startLine - 1 when that line belongs to another procedure; 0 after a
// reported error.
long GetProcEndLine(vbide::CodeModule& cm, long startLine, std::string_view name);
std::shared_ptr<colDeclarations> GetIncorrectPrefixes(const colDeclarations& declarations, const SettingsList& table);
// The procedure's variables, in declaration order, that no code of it mentions.
std::vector<const Declared*> GetProcedureVariablesUnused(const vbide::CodeModule& cm, const ProcedureDeclarations& proc);
bool Is_Standard_Event_Procedure(long componentType, std::string_view name);
bool Is_Control_Event_Sub(std::string_view name, std::string_view controlList);

}  // namespace qv
