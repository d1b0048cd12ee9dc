// clsParameter: one parameter of a procedure or an event.
#pragma once

#include <string>

namespace qv {

struct clsParameter {
  std::string ParameterName;      // as written, array parentheses included
  std::string ParameterType;      // the word after As, or empty
  std::string PassingType;        // "ByVal", "ByRef" or "ParamArray"
  std::string ParameterOptional;  // "", "Optional", or "Optional - " + the default value
};

}  // namespace qv
