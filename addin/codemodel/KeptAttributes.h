// The attribute lines the code window hides under a procedure's title (a default member, an
// enumerator's id, a description) go with the lines the IDE deletes. A command that cuts a title
// out and writes it back, or joins its lines, reads them first and gives them back after, on its
// failure path too, so that the user's procedure keeps them.
#pragma once

#include <string>
#include <vector>

#include "vbide/CodeModule.h"

namespace qv {

class KeptAttributes {
 public:
  // Reads the attribute lines of every procedure that holds a line from first to last.
  KeptAttributes(vbide::CodeModule& cm, long first, long last);

  // Gives each of those procedures that is still there (its name and kind) its attribute lines
  // again, right below its title as it now stands. Raises nothing: a procedure that is gone or
  // refuses the change is passed over.
  void Restore() const;

 private:
  struct Procedure {
    std::string Name;
    vbide::vbext_ProcKind Kind = vbide::vbext_pk_Proc;
    std::vector<vbide::CodeModule::ProcAttribute> Attributes;
  };
  vbide::CodeModule& cm_;
  std::vector<Procedure> procedures_;
};

}  // namespace qv
