// The one keyed collection behind every typed collection of the code model (colEnums, colMembers
// ...): records in insertion order, addressed by 1-based position or by a unique key; a record
// added with an empty key has none. The records are shared references, so a client that keeps a
// record (or a nested collection it holds) keeps it alive after the collection is gone.
//
// Errors are the inner collection's, passed on unchanged: a key already held 457 (the first
// record stays), a key not held 5, a position outside 1 to Count 9.
#pragma once

#include <memory>
#include <string>

#include "vbrt/runtime/Collection.h"

namespace qv {

template <class Record>
class KeyedRecords {
 public:
  using Ref = std::shared_ptr<Record>;

  // A position (number) or a key (text); the collection's default member.
  const Ref& Item(const vb::CollectionIndex& vntIndexKey) const { return items_.Item(vntIndexKey); }
  const Ref& operator()(const vb::CollectionIndex& vntIndexKey) const { return Item(vntIndexKey); }
  long Count() const { return items_.Count(); }
  // The records behind it move down one position.
  void Remove(const vb::CollectionIndex& vntIndexKey) { items_.Remove(vntIndexKey); }

  // For Each, in insertion order.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  Ref Store(Ref record, const std::string& sKey) {
    if (sKey.empty())
      items_.Add(record);
    else
      items_.Add(record, sKey);
    return record;
  }

 private:
  vb::Collection<Ref> items_;
};

}  // namespace qv
