// The storage of a code module's lines: a vector with a gap that follows the edits. An insert or
// delete moves the gap to where it happens and fills or widens it, so a pass that edits a module
// from the top down moves each line once, not once per edit. Internal to vbide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vbide::detail {

template <class T>
class GapVector {
 public:
  std::size_t size() const { return items_.size() - gap_; }
  bool empty() const { return size() == 0; }
  T& operator[](std::size_t i) { return items_[i < start_ ? i : i + gap_]; }
  const T& operator[](std::size_t i) const { return items_[i < start_ ? i : i + gap_]; }
  T& back() { return (*this)[size() - 1]; }
  const T& back() const { return (*this)[size() - 1]; }

  void assign(std::vector<T> items) {
    items_ = std::move(items);
    start_ = items_.size();
    gap_ = 0;
  }

  void insert(std::size_t at, std::vector<T> items) {
    const std::size_t n = items.size();
    if (n == 0) return;
    MoveGap(at);
    if (gap_ < n) Widen(n);
    for (T& item : items) items_[start_++] = std::move(item);
    gap_ -= n;
  }

  void erase(std::size_t at, std::size_t count) {
    if (count == 0) return;
    MoveGap(at);
    for (std::size_t i = 0; i < count; ++i) items_[start_ + gap_ + i] = T();
    gap_ += count;
  }

 private:
  void MoveGap(std::size_t to) {
    if (gap_ == 0) {  // nothing lies between: moving the lines onto themselves would empty them
      start_ = to;
      return;
    }
    if (to < start_) {
      std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(to),
                         items_.begin() + static_cast<std::ptrdiff_t>(start_),
                         items_.begin() + static_cast<std::ptrdiff_t>(start_ + gap_));
    } else if (to > start_) {
      std::move(items_.begin() + static_cast<std::ptrdiff_t>(start_ + gap_),
                items_.begin() + static_cast<std::ptrdiff_t>(to + gap_),
                items_.begin() + static_cast<std::ptrdiff_t>(start_));
    }
    start_ = to;
  }

  // A gap of at least n, with room for more: growing by half the size keeps appends amortised.
  void Widen(std::size_t n) {
    const std::size_t wanted = std::max(n, size() / 2 + 16);
    std::vector<T> grown;
    grown.reserve(size() + wanted);
    for (std::size_t i = 0; i < start_; ++i) grown.push_back(std::move(items_[i]));
    grown.resize(start_ + wanted);
    for (std::size_t i = start_ + gap_; i < items_.size(); ++i) grown.push_back(std::move(items_[i]));
    items_ = std::move(grown);
    gap_ = wanted;
  }

  std::vector<T> items_;
  std::size_t start_ = 0;  // where the gap begins
  std::size_t gap_ = 0;    // how many unused slots it holds
};

}  // namespace vbide::detail
