// colReferences: a keyed collection of clsReferences (a public class of the library only).
#pragma once

#include "codemodel/KeyedRecords.h"
#include "codemodel/clsReferences.h"

namespace qv {

class colReferences : public KeyedRecords<clsReferences> {
 public:
  Ref Add(std::string Name, std::string Version, std::string Description, const std::string& sKey = {}) {
    return Store(
        std::make_shared<clsReferences>(clsReferences{std::move(Name), std::move(Version), std::move(Description)}),
        sKey);
  }
};

}  // namespace qv
