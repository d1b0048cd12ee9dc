// clsEnum: one Enum block of a module's declarations section.
#pragma once

#include <memory>
#include <string>

#include "codemodel/colMembers.h"

namespace qv {

struct clsEnum {
  std::string Name;                     // the name the title declares (no comment behind it)
  std::string Scope;                    // "Public" or "Private"
  std::shared_ptr<colMembers> Members;  // none until set; the parser always sets one
};

}  // namespace qv
