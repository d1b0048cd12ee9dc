// clsConst: a constant (a public class of the library; the add-in itself fills none).
#pragma once

#include <string>

namespace qv {

struct clsConst {
  std::string Name;
  std::string Value;
  std::string Scope;
};

}  // namespace qv
