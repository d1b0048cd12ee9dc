// clsUDT: one Type block of a module's declarations section.
#pragma once

#include <memory>
#include <string>

#include "codemodel/colUDTMembers.h"

namespace qv {

struct clsUDT {
  std::string Name;  // the title's text after the Type keyword
  std::shared_ptr<colUDTMembers> UDTMembers;
  std::string Scope;  // "Public" or "Private"
};

}  // namespace qv
