// colDeclarations: the records of one parse, in insertion order, optionally keyed.
#pragma once

#include <memory>
#include <string>

#include "codemodel/clsDeclaration.h"
#include "vbrt/runtime/Collection.h"

namespace qv {

class colDeclarations {
 public:
  // An empty key adds the record without one; a key in use fails as a duplicate (457).
  std::shared_ptr<clsDeclaration> Add(std::string Original_Name, std::string Updated_Name,
                                      std::string Original_Prefix, std::string Updated_Prefix,
                                      std::string Variable_Type, std::string Scope, std::string Project,
                                      std::string Class, std::string Just_Original_Prefix,
                                      const std::string& sKey = {});
  // 1-based position or key; 9 or 5 when there is none.
  std::shared_ptr<clsDeclaration> Item(const vb::CollectionIndex& vntIndexKey) const {
    return mCol.Item(vntIndexKey);
  }
  long Count() const { return mCol.Count(); }
  void Remove(const vb::CollectionIndex& vntIndexKey) { mCol.Remove(vntIndexKey); }

  auto begin() const { return mCol.begin(); }
  auto end() const { return mCol.end(); }

 private:
  vb::Collection<std::shared_ptr<clsDeclaration>> mCol;
};

}  // namespace qv
