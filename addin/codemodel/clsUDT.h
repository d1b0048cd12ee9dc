// clsUDT: one Type block of a module's declarations section.
#pragma once

#include <memory>
#include <string>

#include "codemodel/colUDTMembers.h"

namespace qv {

struct clsUDT {
  std::string Name;  // the name the title declares (no comment behind it)
  std::shared_ptr<colUDTMembers> UDTMembers;
  std::string Scope;  // "Public" or "Private"
};

}  // namespace qv
