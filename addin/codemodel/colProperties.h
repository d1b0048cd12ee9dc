// colProperties: a keyed collection of clsProperty (a public class of the library only).
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsProperty.h"

namespace qv {

class colProperties : public KeyedRecords<clsProperty> {
 public:
  Ref Add(std::string Name, std::string Scope, std::string VariableType, std::string Definition,
          const std::string& sKey = {}) {
    return Store(std::make_shared<clsProperty>(
                     clsProperty{std::move(VariableType), std::move(Name), std::move(Scope), std::move(Definition)}),
                 sKey);
  }
};

}  // namespace qv
