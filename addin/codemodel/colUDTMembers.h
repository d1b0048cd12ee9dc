// colUDTMembers: the members of one user-defined type, in source order.
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsUDTMember.h"

namespace qv {

class colUDTMembers : public KeyedRecords<clsUDTMember> {
 public:
  Ref Add(std::string Name, std::string MemberType, const std::string& sKey = {}) {
    return Store(std::make_shared<clsUDTMember>(clsUDTMember{std::move(Name), std::move(MemberType)}), sKey);
  }
};

}  // namespace qv
