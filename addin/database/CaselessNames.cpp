#include "database/CaselessNames.h"

#include "vbrt/Text.h"

namespace qv {
namespace {

unsigned char Key(char c) { return static_cast<unsigned char>(vb::LowerChar(c)); }
uint64_t Edge(uint32_t node, unsigned char key) { return (static_cast<uint64_t>(node) << 8) | key; }

}  // namespace

CaselessNames::CaselessNames(const std::vector<std::string>& names) : nodes_(1), lengths_(names.size()) {
  for (size_t p = 0; p < names.size(); ++p) {
    lengths_[p] = names[p].size();
    if (names[p].empty()) continue;
    uint32_t node = 0;
    for (char c : names[p]) {
      const unsigned char key = Key(c);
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
  uint32_t state = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char key = Key(text[i]);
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
        if (begin < takenUpTo[p]) continue;
        found[p].push_back(begin);
        takenUpTo[p] = i + 1;
      }
    }
  }
  return found;
}

}  // namespace qv
