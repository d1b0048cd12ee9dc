// colEnums: the enumerations of one module, in source order.
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsEnum.h"

namespace qv {

class colEnums : public KeyedRecords<clsEnum> {
 public:
  Ref Add(std::string Name, std::string Scope, std::shared_ptr<colMembers> Members, const std::string& sKey = {}) {
    return Store(std::make_shared<clsEnum>(clsEnum{std::move(Name), std::move(Scope), std::move(Members)}), sKey);
  }
};

}  // namespace qv
