// clsNode: the saved copy of one Tab Controller tree node, kept while the node's subtree is taken
// out and put back during a move.
#pragma once

#include <string>

namespace qv {

struct clsNode {
  std::string Key;
  std::string Parent;  // the key of its parent node
  short Index = 0;     // its position in the tree's node collection when saved
  std::string Text;
  std::string Tag;
  std::string Image;  // its image key
  int Selectedimage = 0;
  int TabIndex = 0;
  bool ExpandedState = false;
};

}  // namespace qv
