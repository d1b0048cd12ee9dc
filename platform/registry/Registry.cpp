// The Win32 registry calls over the store. Where Win32 leaves a detail to the system, this follows
// what Windows NT does for the narrow (code-page) calls VB programs declare:
//  - an open handle carries the access it was opened with; querying, setting and enumerating check
//    it (ERROR_ACCESS_DENIED), while opening, creating and deleting keys below a handle do not,
//    since NT checks those against the key itself, and every key here is the user's;
//  - RegOpenKey/RegCreateKey with an empty path hand back the handle passed in;
//  - a handle whose key was deleted meanwhile answers ERROR_KEY_DELETED;
//  - a path that starts with "\" or holds an empty component is ERROR_BAD_PATHNAME; one trailing
//    "\" is ignored;
//  - HKEY_CLASSES_ROOT is a hive of its own, not a merged view of the machine's and user's classes;
//  - keys carry no class name and no last-write time (nothing the add-in calls reads them).
#include "Registry.h"

#include <cstring>
#include <unordered_map>

#include "Store.h"
#include "StoreFailureText.h"

namespace reg {

using detail::KeyId;
using detail::Store;

namespace {

constexpr unsigned long kFullAccess = ~0ul;

struct Handle {
  KeyId id;
  unsigned long access;
  std::uint64_t serial;
};

struct Handles {
  std::unordered_map<HKEY, Handle> open;
  // Never reused, so a stale handle is refused instead of reaching some other key.
  HKEY next = 0x1000;
};

Handles& Table() {
  static Handles table;
  return table;
}

std::optional<KeyId> Predefined(HKEY key) {
  switch (key) {
    case HKEY_CLASSES_ROOT: return detail::kClassesRoot;
    case HKEY_CURRENT_USER: return detail::kCurrentUser;
    case HKEY_LOCAL_MACHINE: return detail::kLocalMachine;
    case HKEY_USERS: return detail::kUsers;
    default: return std::nullopt;
  }
}

bool IsRoot(KeyId id) { return id >= detail::kClassesRoot && id <= detail::kUsers; }

struct Resolved {
  KeyId id = 0;
  unsigned long access = 0;
};

long Resolve(Store& store, HKEY key, Resolved& out) {
  if (auto root = Predefined(key)) {
    out = {*root, kFullAccess};
    return ERROR_SUCCESS;
  }
  auto& open = Table().open;
  auto it = open.find(key);
  if (it == open.end() || it->second.serial != store.Serial()) return ERROR_INVALID_HANDLE;
  out = {it->second.id, it->second.access};
  return ERROR_SUCCESS;
}

// The key behind a handle that was opened with the right (ERROR_ACCESS_DENIED otherwise).
long ResolveFor(Store& store, HKEY key, unsigned long right, Resolved& out) {
  if (long rc = Resolve(store, key, out)) return rc;
  return (out.access & right) == right ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The key behind a handle and the parts of a path below it.
long ResolvePath(Store& store, HKEY key, const std::string& subKey, Resolved& out,
                 std::vector<std::string_view>& parts) {
  if (long rc = Resolve(store, key, out)) return rc;
  return detail::SplitSubKey(subKey, parts) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

// Whether a handle stands for a key (and the store can be read).
long CheckHandle(Store& store, HKEY key) {
  Resolved r;
  return Resolve(store, key, r);
}

HKEY NewHandle(Store& store, KeyId id, unsigned long access) {
  auto& table = Table();
  HKEY h = table.next;
  table.next += 4;
  if (access & MAXIMUM_ALLOWED) access = kFullAccess;
  table.open[h] = Handle{id, access, store.Serial()};
  return h;
}

// A key may be deleted while a handle to it is open; the hives never are.
bool Exists(Store& store, KeyId id) { return IsRoot(id) || store.KeyExists(id); }

// What a lookup that found nothing means: the key itself may have gone meanwhile.
long Missing(Store& store, KeyId id) { return Exists(store, id) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED; }

// What an enumeration past its last item means.
long NoMoreItems(Store& store, KeyId id) { return Exists(store, id) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED; }

// Follows parts below id; ERROR_FILE_NOT_FOUND (or ERROR_KEY_DELETED) when one is missing.
long Walk(Store& store, KeyId id, const std::vector<std::string_view>& parts, KeyId& out) {
  KeyId at = id;
  for (auto part : parts) {
    auto next = store.FindChild(at, part);
    if (!next) return Missing(store, id);
    at = *next;
  }
  if (parts.empty() && !Exists(store, id)) return ERROR_KEY_DELETED;
  out = at;
  return ERROR_SUCCESS;
}

// Opens the store outside the guard, so a store that can't be opened raises its VbError; a failure
// of the file afterwards is the registry's "database is corrupt".
std::string& LastFailure() {
  static std::string text;
  return text;
}

template <class Body>
long Call(Body&& body) {
  Store& store = detail::Current();
  try {
    return body(store);
  } catch (const detail::StoreFailure& e) {
    LastFailure() = e.Description;
    return ERROR_BADDB;
  }
}

long Open(HKEY key, const std::string& subKey, unsigned long access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return Call([&](Store& store) {
    Resolved r;
    std::vector<std::string_view> parts;
    if (long rc = ResolvePath(store, key, subKey, r, parts)) return rc;
    KeyId id;
    detail::ReadScope read(store);
    if (long rc = Walk(store, r.id, parts, id)) return rc;
    *result = NewHandle(store, id, access);
    return ERROR_SUCCESS;
  });
}

long Create(HKEY key, const std::string& subKey, unsigned long access, HKEY* result, unsigned long* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return Call([&](Store& store) {
    Resolved r;
    std::vector<std::string_view> parts;
    if (long rc = ResolvePath(store, key, subKey, r, parts)) return rc;
    KeyId id;
    long rc;
    {
      detail::ReadScope read(store);
      rc = Walk(store, r.id, parts, id);
    }
    if (rc == ERROR_KEY_DELETED) return rc;
    bool created = false;
    if (rc != ERROR_SUCCESS) {
      detail::WriteScope scope(store);
      if (!Exists(store, r.id)) return ERROR_KEY_DELETED;
      // A key deeper than the registry holds is not made, so every key can be exported and
      // imported again.
      if ((IsRoot(r.id) ? 0 : store.Level(r.id)) + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
      id = r.id;
      for (auto part : parts) {
        if (auto next = store.FindChild(id, part)) {
          id = *next;
        } else {
          id = store.CreateChild(id, part);
          created = true;
        }
      }
      scope.Commit();
    }
    *result = NewHandle(store, id, access);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

// The key subKey names below key, for the deletes; the write lock is already held.
long Target(Store& store, HKEY key, const std::string& subKey, KeyId& target) {
  Resolved r;
  std::vector<std::string_view> parts;
  if (long rc = ResolvePath(store, key, subKey, r, parts)) return rc;
  if (long rc = Walk(store, r.id, parts, target)) return rc;
  return IsRoot(target) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// RegDeleteKey refuses a key that has subkeys; SHDeleteKey takes them with it.
long DeleteKey(HKEY key, const std::string& subKey, bool withSubKeys) {
  return Call([&](Store& store) {
    detail::WriteScope scope(store);
    KeyId target;
    if (long rc = Target(store, key, subKey, target)) return rc;
    if (withSubKeys)
      store.DeleteTree(target);
    else if (store.HasChildren(target))
      return ERROR_ACCESS_DENIED;
    else
      store.DeleteLeaf(target);
    scope.Commit();
    return ERROR_SUCCESS;
  });
}

}  // namespace

long RegOpenKeyEx(HKEY key, const std::string& subKey, unsigned long options, unsigned long samDesired,
                  HKEY* result) {
  return Open(key, subKey, samDesired, result);
}

long RegCreateKeyEx(HKEY key, const std::string& subKey, unsigned long reserved, const std::string& className,
                    unsigned long options, unsigned long samDesired, void* security, HKEY* result,
                    unsigned long* disposition) {
  return Create(key, subKey, samDesired, result, disposition);
}

long RegCreateKey(HKEY key, const std::string& subKey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (subKey.empty()) {
    long rc = Call([&](Store& store) { return CheckHandle(store, key); });
    if (rc == ERROR_SUCCESS) *result = key;
    return rc;
  }
  return Create(key, subKey, MAXIMUM_ALLOWED, result, nullptr);
}

long RegOpenKey(HKEY key, const std::string& subKey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  if (subKey.empty()) return RegCreateKey(key, subKey, result);
  return Open(key, subKey, MAXIMUM_ALLOWED, result);
}

long RegQueryValueEx(HKEY key, const std::string& valueName, unsigned long* reserved, unsigned long* type,
                     unsigned char* data, unsigned long* dataSize) {
  if (reserved || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  return Call([&](Store& store) {
    Resolved r;
    if (long rc = ResolveFor(store, key, KEY_QUERY_VALUE, r)) return rc;
    auto value = store.GetValue(r.id, valueName);
    if (!value) return Missing(store, r.id);
    if (value->unspelled) return ERROR_NO_UNICODE_TRANSLATION;
    unsigned long size = static_cast<unsigned long>(value->data.size());
    if (type) *type = value->type;
    if (data) {
      if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
      }
      std::memcpy(data, value->data.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  });
}

long RegSetValueEx(HKEY key, const std::string& valueName, unsigned long reserved, unsigned long type,
                   const unsigned char* data, unsigned long dataSize) {
  if (!data && dataSize > 0) return ERROR_NOACCESS;
  return Call([&](Store& store) {
    Resolved r;
    if (long rc = ResolveFor(store, key, KEY_SET_VALUE, r)) return rc;
    const std::string_view bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    // Nothing to change, nothing written: no write lock to wait for.
    {
      detail::ReadScope read(store);
      if (store.HoldsValue(r.id, valueName, type, bytes)) return ERROR_SUCCESS;
    }
    detail::WriteScope scope(store);
    if (!Exists(store, r.id)) return ERROR_KEY_DELETED;
    store.SetValue(r.id, valueName, type, bytes);
    scope.Commit();
    return ERROR_SUCCESS;
  });
}

long RegEnumKeyEx(HKEY key, unsigned long index, char* name, unsigned long* nameSize, unsigned long* reserved,
                  char* className, unsigned long* classSize, FILETIME* lastWriteTime) {
  if (!name || !nameSize || reserved || (className && !classSize)) return ERROR_INVALID_PARAMETER;
  return Call([&](Store& store) {
    Resolved r;
    if (long rc = ResolveFor(store, key, KEY_ENUMERATE_SUB_KEYS, r)) return rc;
    auto child = store.ChildAt(r.id, index);
    if (!child) return NoMoreItems(store, r.id);
    if (child->name.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, child->name.c_str(), child->name.size() + 1);
    *nameSize = static_cast<unsigned long>(child->name.size());
    if (className) {
      if (*classSize > 0) className[0] = '\0';
      *classSize = 0;
    }
    if (lastWriteTime) *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
  });
}

long RegEnumKey(HKEY key, unsigned long index, char* name, unsigned long nameSize) {
  return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

long RegEnumValue(HKEY key, unsigned long index, char* name, unsigned long* nameSize, unsigned long* reserved,
                  unsigned long* type, unsigned char* data, unsigned long* dataSize) {
  if (!name || !nameSize || reserved || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  return Call([&](Store& store) {
    Resolved r;
    if (long rc = ResolveFor(store, key, KEY_QUERY_VALUE, r)) return rc;
    auto value = store.ValueAt(r.id, index);
    if (!value) return NoMoreItems(store, r.id);
    if (value->unspelled) return ERROR_NO_UNICODE_TRANSLATION;
    unsigned long size = static_cast<unsigned long>(value->data.size());
    if (value->name.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    if (data && *dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    std::memcpy(name, value->name.c_str(), value->name.size() + 1);
    *nameSize = static_cast<unsigned long>(value->name.size());
    if (type) *type = value->type;
    if (data) std::memcpy(data, value->data.data(), size);
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  });
}

long RegDeleteValue(HKEY key, const std::string& valueName) {
  return Call([&](Store& store) {
    Resolved r;
    if (long rc = ResolveFor(store, key, KEY_SET_VALUE, r)) return rc;
    detail::WriteScope scope(store);
    if (!store.DeleteValue(r.id, valueName)) return Missing(store, r.id);
    scope.Commit();
    return ERROR_SUCCESS;
  });
}

long RegDeleteKey(HKEY key, const std::string& subKey) { return DeleteKey(key, subKey, false); }

long SHDeleteKey(HKEY key, const std::string& subKey) { return DeleteKey(key, subKey, true); }

long RegFlushKey(HKEY key) {
  // Every change is on disk when its call returns (or when the open reg::Transaction commits), so
  // there is nothing left to flush.
  return Call([&](Store& store) { return CheckHandle(store, key); });
}

long RegCloseKey(HKEY key) {
  if (Predefined(key)) return ERROR_SUCCESS;
  return Table().open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::string StoreFailureText() { return LastFailure(); }

}  // namespace reg
