// The 1-based, keyed collections of the common controls (ListItems, Nodes, ColumnHeaders,
// Panels, ListImages, ComboItems), with their errors: 35600 for an index out of bounds, 35601
// for a key not found, 35602 for a duplicate key, 35603 for a key that is a number. Keys are
// compared with case, as the common controls compare them.
#pragma once

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vbrt/VbError.h"

namespace vb {

// Digits only, at least one: a number to these collections, so never a key but an index.
inline bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

// The index a run of digits names; digits too many for an index name none (-1), so that a
// script's "ListItems(99999999999)" is out of bounds rather than a failed conversion.
inline int DigitsIndex(std::string_view digits) {
  long long v = 0;
  for (unsigned char c : digits) {
    v = v * 10 + (c - '0');
    if (v > 0x7FFFFFFF) return -1;
  }
  return static_cast<int>(v);
}

// What every item of such a collection carries.
struct KeyedItem {
  int Index() const { return index_; }
  const std::string& Key() const { return key_; }

 private:
  template <class T>
  friend class KeyedItems;
  int index_ = 0;
  std::string key_;
};

template <class T>
class KeyedItems {
 public:
  explicit KeyedItems(std::string source) : source_(std::move(source)) {}

  int Count() const { return static_cast<int>(items_.size()); }
  T& Item(int index) const {
    if (index < 1 || index > Count()) Raise(35600, source_, "Index out of bounds");
    return *items_[index - 1];
  }
  T& Item(std::string_view key) const {
    T* t = Find(key);
    if (!t) Raise(35601, source_, "Element not found");
    return *t;
  }
  // Item(text) as a script writes it: a number is an index, anything else a key.
  T& ItemOf(std::string_view indexOrKey) const {
    return AllDigits(indexOrKey) ? Item(DigitsIndex(indexOrKey)) : Item(indexOrKey);
  }
  T& operator()(int index) const { return Item(index); }
  T& operator()(std::string_view key) const { return Item(key); }
  T* Find(std::string_view key) const {
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? nullptr : it->second;
  }
  // The item a number names, or nullptr when text is no number or no index of the collection.
  T* FindIndex(std::string_view text) const {
    if (!AllDigits(text)) return nullptr;
    int index = DigitsIndex(text);
    return index >= 1 && index <= Count() ? items_[index - 1].get() : nullptr;
  }

  // Inserts at a 1-based index (0: at the end).
  T& Insert(int index, std::string key, std::unique_ptr<T> item) {
    if (index < 0 || index > Count() + 1) Raise(35600, source_, "Index out of bounds");
    CheckKey(key);
    if (index == 0) index = Count() + 1;
    item->key_ = std::move(key);
    T& ref = *item;
    if (!ref.key_.empty()) byKey_[ref.key_] = &ref;
    items_.insert(items_.begin() + (index - 1), std::move(item));
    Renumber(index - 1);
    return ref;
  }

  void Remove(int index) {
    Item(index);
    Erase(index - 1);
  }
  void Remove(std::string_view key) { Erase(Item(key).index_ - 1); }
  void Clear() {
    items_.clear();
    byKey_.clear();
  }

  // Reorders the items (sorting) and renumbers them.
  template <class Less>
  void StableSort(Less less) {
    std::stable_sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });
    Renumber(0);
  }
  std::unique_ptr<T> Take(int index) {
    auto item = std::move(items_[index - 1]);
    items_.erase(items_.begin() + (index - 1));
    if (!item->key_.empty()) byKey_.erase(item->key_);
    Renumber(index - 1);
    return item;
  }

  // Removes every item the predicate picks, in one pass.
  template <class Pred>
  void RemoveIf(Pred pred) {
    std::vector<std::unique_ptr<T>> kept;
    kept.reserve(items_.size());
    for (auto& item : items_) {
      if (pred(*item)) {
        if (!item->key_.empty()) byKey_.erase(item->key_);
      } else {
        kept.push_back(std::move(item));
      }
    }
    items_ = std::move(kept);
    Renumber(0);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void CheckKey(const std::string& key) const {
    if (key.empty()) return;
    if (AllDigits(key)) Raise(35603, source_, "Invalid key");
    if (byKey_.count(key)) Raise(35602, source_, "Key is not unique in collection");
  }
  void Erase(int at) { Take(at + 1); }
  void Renumber(int from) {
    for (size_t i = static_cast<size_t>(from); i < items_.size(); ++i) items_[i]->index_ = static_cast<int>(i) + 1;
  }

  std::string source_;
  std::vector<std::unique_ptr<T>> items_;
  std::unordered_map<std::string, T*> byKey_;
};

}  // namespace vb
