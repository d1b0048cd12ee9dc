// What a person driving a window is told who names an item a list does not hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vb {

// "there is no item "X"", and the items there are (the first 30 of a longer list), so that the
// next try can be right.
std::string NoItem(std::string_view key, const std::vector<std::string>& items);

// "there is no KIND "X"", and the KINDs there are (`whenNone` when there is none): the same for
// every list a person picks from by name (tabs, nodes, columns, folders, files ...).
std::string NoneNamed(std::string_view kind, std::string_view key, const std::vector<std::string>& names,
                      std::string_view whenNone);

// Names as a person reads a list of them: the first 30, each quoted when asked, and how many
// there are beyond.
std::string ListOf(const std::vector<std::string>& names, bool quoted);

}  // namespace vb
