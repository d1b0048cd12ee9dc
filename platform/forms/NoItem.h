// What a person driving a window is told who names an item a list does not hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vb {

// "there is no item "X"", and the items there are (the first 30 of a longer list), so that the
// next try can be right.
std::string NoItem(std::string_view key, const std::vector<std::string>& items);

// Names as a person reads a list of them: the first 30, each quoted when asked, and how many
// there are beyond.
std::string ListOf(const std::vector<std::string>& names, bool quoted);

}  // namespace vb
