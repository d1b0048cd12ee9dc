// colMembers: the members of one enumeration, in source order.
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsMember.h"

namespace qv {

class colMembers : public KeyedRecords<clsMember> {
 public:
  Ref Add(std::string Name, std::string MemberValue, const std::string& sKey = {}) {
    return Store(std::make_shared<clsMember>(clsMember{std::move(Name), std::move(MemberValue), {}}), sKey);
  }
};

}  // namespace qv
