// clsProperty: a property (a public class of the library; the add-in itself fills none).
#pragma once

#include <string>

namespace qv {

struct clsProperty {
  std::string VariableType;
  std::string Name;
  std::string Scope;
  std::string Definition;
};

}  // namespace qv
