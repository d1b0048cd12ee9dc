// colParameters: the parameters of one procedure or event, in declaration order.
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsParameter.h"

namespace qv {

class colParameters : public KeyedRecords<clsParameter> {
 public:
  Ref Add(std::string ParameterName, std::string ParameterType, std::string PassingType, std::string ParameterOptional,
          const std::string& sKey = {}) {
    return Store(std::make_shared<clsParameter>(clsParameter{std::move(ParameterName), std::move(ParameterType),
                                                             std::move(PassingType), std::move(ParameterOptional)}),
                 sKey);
  }
};

}  // namespace qv
