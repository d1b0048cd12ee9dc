// clsUDTMember: one member of a user-defined type.
#pragma once

#include <string>

namespace qv {

struct clsUDTMember {
  std::string Name;        // the text before " As ", array bounds included
  std::string MemberType;  // the text after " As ", a fixed length and a trailing comment included
};

}  // namespace qv
