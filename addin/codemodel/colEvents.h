// colEvents: the events of one module, in the IDE's member order.
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsEvent.h"

namespace qv {

class colEvents : public KeyedRecords<clsEvent> {
 public:
  Ref Add(std::string Name, std::string Scope, std::shared_ptr<colParameters> Parameters,
          const std::string& sKey = {}) {
    return Store(std::make_shared<clsEvent>(clsEvent{std::move(Name), std::move(Scope), std::move(Parameters)}), sKey);
  }
};

}  // namespace qv
