// What the statement around a hit of the caller scan is: code or comment, a declaration or a use,
// and which names a procedure declares for itself (its parameters and locals) with their types.
// A declaration of a name is no call of it, and a name a procedure declares refers, inside that
// procedure, to its own variable.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "vbide/CodeModule.h"

namespace qv {

// Declared name (upper case, as VB compares names) -> its type as written after As ("" for none,
// "New " dropped).
using DeclaredNames = std::map<std::string, std::string>;

// The facts of one module the scan asks about, read once per module scan and per procedure.
class CallerStatements {
 public:
  explicit CallerStatements(vbide::CodeModule& cm) : cm_(cm) {}

  // The hit at (line, column) stands in a comment, in a declaration (Dim, Static, Const, a module
  // variable, a procedure's title with its parameters, Declare, Event) or in a Type or Enum block.
  bool IsDeclarationOrComment(long line, long column);
  // The names the procedure of that line declares: parameters, Dim, Static and Const.
  const DeclaredNames& ProcedureNames(long line);
  // The module's variables of its declarations section.
  const DeclaredNames& ModuleNames();

 private:
  vbide::CodeModule& cm_;
  std::map<std::string, DeclaredNames> procedures_;
  DeclaredNames module_;
  bool moduleRead_ = false;
  std::vector<bool> inBlock_;  // declaration lines inside a Type or Enum block
};

}  // namespace qv
