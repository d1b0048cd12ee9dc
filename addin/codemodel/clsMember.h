// clsMember: one member of an enumeration, as the module parser read it.
#pragma once

#include <string>

namespace qv {

struct clsMember {
  std::string Name;
  // The text after "=" (a trailing comment included), else the member's comment, else empty.
  std::string MemberValue;
};

}  // namespace qv
