// VB's Collection: 1-based, items with optional keys compared without regard to case, Add
// before/after an index or key, Item, Remove, Count and For Each.
// Errors as VB raises them: a key already present 457; a key that is not there 5; an index
// outside 1..Count 9 (Subscript out of range); Before and After together 5.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"

namespace vb {

// An index (1-based) or a key, as VB's Variant Index argument takes either.
class CollectionIndex {
 public:
  CollectionIndex(long index) : value_(index) {}
  CollectionIndex(int index) : value_(static_cast<long>(index)) {}
  CollectionIndex(std::string key) : value_(std::move(key)) {}
  CollectionIndex(std::string_view key) : value_(std::string(key)) {}
  CollectionIndex(const char* key) : value_(std::string(key)) {}
  bool IsKey() const { return std::holds_alternative<std::string>(value_); }
  long Index() const { return std::get<long>(value_); }
  const std::string& Key() const { return std::get<std::string>(value_); }

 private:
  std::variant<long, std::string> value_;
};

template <class T>
class Collection {
 public:
  long Count() const { return static_cast<long>(items_.size()); }

  // Add(item[, key][, before][, after]). Positions name an existing index or key.
  void Add(T item, std::optional<std::string> key = std::nullopt, std::optional<CollectionIndex> before = std::nullopt,
           std::optional<CollectionIndex> after = std::nullopt) {
    if (before && after) Raise(vbErrInvalidProcedureCall);
    if (key && keys_.count(*key)) Raise(vbErrKeyAlreadyAssociated);
    size_t at = items_.size();
    if (before) at = Position(*before);
    if (after) at = Position(*after) + 1;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Entry{std::move(item), key});
    Reindex(at);
  }

  T& Item(const CollectionIndex& index) { return items_[Position(index)].item; }
  const T& Item(const CollectionIndex& index) const { return items_[Position(index)].item; }
  T& operator()(const CollectionIndex& index) { return Item(index); }
  const T& operator()(const CollectionIndex& index) const { return Item(index); }

  void Remove(const CollectionIndex& index) {
    size_t at = Position(index);
    if (items_[at].key) keys_.erase(*items_[at].key);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    Reindex(at);
  }

  // Not a VB member, but what ported "On Error Resume Next: x = col(key)" probes mean.
  bool Exists(std::string_view key) const { return keys_.find(key) != keys_.end(); }

  void Clear() {
    items_.clear();
    keys_.clear();
  }

  // For Each: the items in order.
  class iterator {
   public:
    using Inner = typename std::vector<typename Collection::Entry>::iterator;
    explicit iterator(Inner it) : it_(it) {}
    T& operator*() const { return it_->item; }
    T* operator->() const { return &it_->item; }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    Inner it_;
  };
  class const_iterator {
   public:
    using Inner = typename std::vector<typename Collection::Entry>::const_iterator;
    explicit const_iterator(Inner it) : it_(it) {}
    const T& operator*() const { return it_->item; }
    const T* operator->() const { return &it_->item; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    Inner it_;
  };
  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  struct Entry {
    T item;
    std::optional<std::string> key;
  };

  size_t Position(const CollectionIndex& index) const {
    if (index.IsKey()) {
      auto it = keys_.find(index.Key());
      if (it == keys_.end()) Raise(vbErrInvalidProcedureCall);
      return it->second;
    }
    long i = index.Index();
    if (i < 1 || i > Count()) Raise(vbErrSubscriptOutOfRange);
    return static_cast<size_t>(i - 1);
  }

  // Entries from `from` on have moved: point their keys at their new positions (appending
  // touches only the new entry).
  void Reindex(size_t from) {
    for (size_t i = from; i < items_.size(); ++i)
      if (items_[i].key) keys_[*items_[i].key] = i;
  }

  std::vector<Entry> items_;
  std::map<std::string, size_t, ILess> keys_;
};

}  // namespace vb
