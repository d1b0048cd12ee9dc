// colNodes: the saved nodes of one Tab Controller move, in the order they were saved, optionally
// keyed.
#pragma once

#include <memory>
#include <string>

#include "designer/clsNode.h"
#include "vbrt/runtime/Collection.h"

namespace qv {

class colNodes {
 public:
  // An empty key adds the record without one; a key in use fails as a duplicate (457).
  std::shared_ptr<clsNode> Add(std::string Text, short Index, std::string Tag, std::string Parent, std::string Key,
                               std::string Image, int Selectedimage, int TabIndex, bool ExpandedState,
                               const std::string& sKey = {}) {
    auto node = std::make_shared<clsNode>();
    node->Key = std::move(Key);
    node->Parent = std::move(Parent);
    node->Index = Index;
    node->Text = std::move(Text);
    node->Tag = std::move(Tag);
    node->Image = std::move(Image);
    node->Selectedimage = Selectedimage;
    node->TabIndex = TabIndex;
    node->ExpandedState = ExpandedState;
    if (sKey.empty())
      mCol.Add(node);
    else
      mCol.Add(node, sKey);
    return node;
  }
  // 1-based position or key; 9 or 5 when there is none.
  std::shared_ptr<clsNode> Item(const vb::CollectionIndex& vntIndexKey) const { return mCol.Item(vntIndexKey); }
  long Count() const { return mCol.Count(); }
  void Remove(const vb::CollectionIndex& vntIndexKey) { mCol.Remove(vntIndexKey); }

  // NewEnum: the records in insertion order.
  auto begin() const { return mCol.begin(); }
  auto end() const { return mCol.end(); }

 private:
  vb::Collection<std::shared_ptr<clsNode>> mCol;
};

}  // namespace qv
