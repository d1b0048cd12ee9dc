// modVBIDEFunctions, the report share: the variable-prefix, unused-variable and unused-procedure
// reports of Code Maintenance and the procedures they share. They only read code.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codemodel/colDeclarations.h"
#include "core/modSettings.h"
#include "vbide/VBProject.h"

namespace qv {

// Procedure-level variables whose prefix is not the one the prefix table gives for their type.
// An empty prefix table leaves rows as the caller passed it.
void ReportOnVariablePrefixes_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                         std::string_view projectName);
// Procedure-level variables that nothing in their procedure mentions after their declaration.
void ReportOnUnusedVariables_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                        std::string_view projectName);
// Private Sub and Function procedures that nothing else in their module calls, event procedures
// excepted; the calls are the ones List My Callers finds. A procedure whose search failed or was
// cancelled is never listed.
void ReportOnUnusedProcedure_CodeModule(vbide::VBProject& project, vbide::VBComponent& component,
                                        vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows);

// The last line of the procedure `name` that starts at startLine (adjacent property procedures of
// one name count as one run); startLine - 1 when that line belongs to another procedure; 0 after a
// reported error.
long GetProcEndLine(vbide::CodeModule& cm, long startLine, std::string_view name);
std::shared_ptr<colDeclarations> GetIncorrectPrefixes(const colDeclarations& declarations, const SettingsList& table);
std::shared_ptr<colDeclarations> GetProcedureVariablesUnused(vbide::CodeModule& cm, const colDeclarations& declarations,
                                                             long firstLine, long lastLine);
// What stands before a Dim statement on a line (a ReDim is a use and stays).
std::string RemoveDeclarations(std::string_view text);
bool Is_Standard_Event_Procedure(long componentType, std::string_view name);
bool Is_Control_Event_Sub(std::string_view name, std::string_view controlList);

// Whether line `text` (at line number `line`, not inside the procedure `name`) calls the plain
// procedure `name` found by a whole-word search at column hitColumn.
bool IsPlainCall(std::string_view text, std::string_view name, long hitColumn);

}  // namespace qv
