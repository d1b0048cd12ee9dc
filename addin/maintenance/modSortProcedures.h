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
// Procedures are taken by their lines, so that one defined twice under #If is two entries. A
// module where an #If block reaches over more than one procedure keeps its order (sorting would
// move a copy out of its branch or part an #If from its #End If): the message tells so, or, when
// notSorted is given (a project run), the module's name is added to it for one message at the
// end. False for such a module.
// The new procedure section is composed in memory and replaces the old one in one step; if the
// IDE refuses the change the read-only message is shown, and if writing fails part way the
// original section is put back. Each procedure keeps its attribute lines (a default member, a
// description ...), which the IDE would drop with the deleted lines.
bool Do_Procedure_Sort(vbide::CodeModule& cm, std::vector<std::string>* notSorted = nullptr);
// The message naming the modules left in their order.
std::string NotSortedMessage(const std::vector<std::string>& moduleNames);

// Orders the entries by upper-cased name, by character code, keeping the order of equal names.
// True when anything moved.
bool Sort_Procedures(std::vector<SortEntry>& entries);

}  // namespace qv
