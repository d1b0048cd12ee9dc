// clsEvent: one Event declaration of a module.
#pragma once

#include <memory>
#include <string>

#include "codemodel/colParameters.h"

namespace qv {

struct clsEvent {
  std::string Name;
  std::string Scope;                          // "Public" or "Private"
  std::shared_ptr<colParameters> Parameters;  // none when the parameter list could not be read
};

}  // namespace qv
