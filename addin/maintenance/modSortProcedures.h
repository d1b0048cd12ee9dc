// modSortProcedures: puts a module's procedures into alphabetical order of their names. Each
// procedure moves with the comment and blank lines above it; the declarations section stays.
#pragma once

#include <string>
#include <vector>

#include "vbide/CodeModule.h"

namespace qv {

struct SortEntry {
  std::string name;
  long startLine = 0;
  long lineCount = 0;
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
};

// Sorts the module; a module already in order, or with fewer than two procedures, is untouched.
// The new procedure section is composed in memory and replaces the old one in one step; if the
// IDE refuses the change the read-only message is shown, and if writing fails part way the
// original section is put back. Each procedure keeps its attribute lines (a default member, a
// description ...), which the IDE would drop with the deleted lines.
void Do_Procedure_Sort(vbide::CodeModule& cm);

// Orders the entries by upper-cased name, by character code, keeping the order of equal names.
// True when anything moved.
bool Sort_Procedures(std::vector<SortEntry>& entries);

}  // namespace qv
