#include "database/CaselessNames.h"

#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

// The key the byte at `i` is matched by, the text read byte after byte: `end` is where the
// character holding the byte before ends. A character of one byte is matched without its case;
// the bytes of a double-byte character as they are, so 沾 (Big5 AA67) is never taken for 果 (AA47).
unsigned char KeyAt(std::string_view text, size_t i, size_t& end) {
  const bool starts = i >= end;
  if (starts) end = i + vb::CharLengthAt(text, i);
  return static_cast<unsigned char>(starts && end == i + 1 ? vb::LowerChar(text[i]) : text[i]);
}
uint64_t Edge(uint32_t node, unsigned char key) { return (static_cast<uint64_t>(node) << 8) | key; }

}  // namespace

CaselessNames::CaselessNames(const std::vector<std::string>& names) : nodes_(1), lengths_(names.size()) {
  for (size_t p = 0; p < names.size(); ++p) {
    lengths_[p] = names[p].size();
    if (names[p].empty()) continue;
    uint32_t node = 0;
    for (size_t i = 0, end = 0; i < names[p].size(); ++i) {
      const unsigned char key = KeyAt(names[p], i, end);
      uint32_t next = Child(node, key);
      if (next == kNone) {
        next = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
        nodes_[node].children.emplace_back(key, next);
        edges_.emplace(Edge(node, key), next);
      }
      node = next;
    }
    nodes_[node].names.push_back(static_cast<uint32_t>(p));
  }
  // Fail links breadth first, so a node's fail target is always finished before the node.
  std::vector<uint32_t> queue;
  queue.reserve(nodes_.size());
  for (const auto& [key, child] : nodes_[0].children) queue.push_back(child);
  for (size_t q = 0; q < queue.size(); ++q) {
    const uint32_t node = queue[q];
    for (const auto& [key, child] : nodes_[node].children) {
      uint32_t fail = nodes_[node].fail;
      while (fail != 0 && Child(fail, key) == kNone) fail = nodes_[fail].fail;
      const uint32_t target = Child(fail, key);
      nodes_[child].fail = target == kNone ? 0 : target;
      const Node& suffix = nodes_[nodes_[child].fail];
      nodes_[child].output = suffix.names.empty() ? suffix.output : nodes_[child].fail;
      queue.push_back(child);
    }
  }
}

uint32_t CaselessNames::Child(uint32_t node, unsigned char key) const {
  const auto it = edges_.find(Edge(node, key));
  return it == edges_.end() ? kNone : it->second;
}

std::vector<std::vector<size_t>> CaselessNames::Occurrences(std::string_view text) const {
  std::vector<std::vector<size_t>> found(lengths_.size());
  std::vector<size_t> takenUpTo(lengths_.size(), 0);
  // Where the text's characters start: a name found from inside a character is none.
  std::vector<bool> starts(text.size());
  uint32_t state = 0;
  for (size_t i = 0, end = 0; i < text.size(); ++i) {
    starts[i] = i >= end;
    const unsigned char key = KeyAt(text, i, end);
    uint32_t next = Child(state, key);
    while (next == kNone && state != 0) {
      state = nodes_[state].fail;
      next = Child(state, key);
    }
    state = next == kNone ? 0 : next;
    for (uint32_t at = nodes_[state].names.empty() ? nodes_[state].output : state; at != kNone;
         at = nodes_[at].output) {
      for (uint32_t p : nodes_[at].names) {
        const size_t begin = i + 1 - lengths_[p];
        if (begin < takenUpTo[p] || !starts[begin]) continue;
        found[p].push_back(begin);
        takenUpTo[p] = i + 1;
      }
    }
  }
  return found;
}

}  // namespace qv
