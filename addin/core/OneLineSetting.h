// A stored text that goes into code as a name or a type (a variable's name, a prefix's type, a
// builder's stored type), up to its first line break: a break would end the statement it stands in
// and write what follows into the module as code. The one-line box it is shown in holds it so too.
#pragma once

#include <string>
#include <string_view>

namespace qv {

inline std::string OneLineSetting(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

}  // namespace qv
