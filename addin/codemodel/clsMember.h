// clsMember: one member of an enumeration, as the module parser read it.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct clsMember {
  std::string Name;
  // The text after "=" (a trailing comment included), else the member's comment, else empty.
  std::string MemberValue;
  // Where the member is written inside #If blocks of its Enum: one entry a place, each the
  // directive lines that choose that branch, level by level (an #If line and the #ElseIf/#Else
  // lines before the branch). Empty: written outside every #If block, so it compiles in every build.
  std::vector<std::vector<std::vector<std::string>>> Branches;
};

}  // namespace qv
