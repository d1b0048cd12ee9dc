// modWordComplete: Word Complete replaces the abbreviation in front of the caret with its stored
// code, fills the standard elements in it and puts the caret where "<Cursor Position>" stood.
// The word pairs live in section "WCW92", one value per pair (typed text = name, code = data).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbide/VBE.h"

namespace vb {
class MSFlexGrid;
}

namespace qv {

// The 51 design-time form properties that "<" + name + ">" stands for, in replacement order.
const std::vector<std::string>& WordCompleteFormProperties();

using WordPairs = std::vector<std::pair<std::string, std::string>>;

// Every pair in store order; empty when the section holds none. With blnFillGrid the grid gets
// the header row, one row per pair and an empty last row, which becomes the current cell.
WordPairs Load_Words(bool blnFillGrid, vb::MSFlexGrid* grdWords = nullptr);

// Expands the word in front of the caret of the active code pane.
void Complete_Word();

}  // namespace qv
