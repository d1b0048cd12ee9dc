// modCodeMaintainance, the maintenance share: comment formatting (stars on comment lines, a frame
// of rule lines around every block of two or more) and the refusal the editing operations share.
// The comment stripper and the line splitters are the code model's share of the same module
// (codemodel/modCodeMaintainanceSplitting.h).
#pragma once

#include <string>
#include <string_view>

#include "vbide/CodeModule.h"

namespace qv {

// As many blanks as the line begins with (tab characters do not count).
std::string Num_Of_Tabs(std::string_view line);
// Line `line` of the module, the one after it and the one before it (empty before line 1 and past
// the end), each without quoted strings and without a comment that follows code.
void RenewLines(vbide::CodeModule& cm, std::string& current, std::string& next, std::string& previous, long line);
// Stars and frames the comments from startLine to the end of the module; endLine only has to be
// no less than startLine. False when the IDE refused the change or an error was reported.
bool Format_Comments(vbide::CodeModule& cm, long startLine, long& endLine);

// Rewrites the Called From field in the header of every Sub and Function of the module from the
// callers List My Callers finds (properties are left alone), then puts the cursor back. The
// callers of all procedures are found before the first header changes, and the headers are
// written from the module's end upwards. False after a reported error.
bool UpdateCalledFrom_CM(vbide::CodeModule& cm);

// The IDE refused to change a module (error 40198): the read-only message, then the run's stop.
void ShowFormattingStopped(std::string_view componentName);

}  // namespace qv
