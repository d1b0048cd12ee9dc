// Where each of many names stands in one text, compared without regard to case, found in a single
// pass over the text: recasing a statement that names thousands of tables stays linear in its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class CaselessNames {
 public:
  explicit CaselessNames(const std::vector<std::string>& names);

  // For every name (in the order given), the 0-based starts of its occurrences as VB's Replace
  // takes them: from the left, each one beginning at or after the end of the one taken before.
  // An empty name occurs nowhere.
  std::vector<std::vector<size_t>> Occurrences(std::string_view text) const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Node {
    std::vector<std::pair<unsigned char, uint32_t>> children;
    std::vector<uint32_t> names;  // the names that end here
    uint32_t fail = 0;            // the longest proper suffix that is also a path
    uint32_t output = kNone;      // the nearest node on the fail chain where a name ends
  };
  uint32_t Child(uint32_t node, unsigned char key) const;

  std::vector<Node> nodes_;
  std::unordered_map<uint64_t, uint32_t> edges_;
  std::vector<size_t> lengths_;
};

}  // namespace qv
