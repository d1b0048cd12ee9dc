// colConsts: a keyed collection of clsConst (a public class of the library only).
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsConst.h"

namespace qv {

class colConsts : public KeyedRecords<clsConst> {
 public:
  Ref Add(std::string Name, std::string Value, std::string Scope, const std::string& sKey = {}) {
    return Store(std::make_shared<clsConst>(clsConst{std::move(Name), std::move(Value), std::move(Scope)}), sKey);
  }
};

}  // namespace qv
