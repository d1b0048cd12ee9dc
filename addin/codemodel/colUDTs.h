// colUDTs: the user-defined types of one module, in source order. (The type library spells the
// class colUDTS.)
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsUDT.h"

namespace qv {

class colUDTs : public KeyedRecords<clsUDT> {
 public:
  Ref Add(std::string Name, std::string Scope, std::shared_ptr<colUDTMembers> UDTMembers,
          const std::string& sKey = {}) {
    return Store(std::make_shared<clsUDT>(clsUDT{std::move(Name), std::move(UDTMembers), std::move(Scope)}), sKey);
  }
};

}  // namespace qv
