// The SQLite file behind the registry. Internal to the registry library: the add-in speaks the
// Win32 calls of Registry.h or VB's settings functions of Settings.h.
//
// Schema: keys(id, parent, name, lname) and vals(id, key, name, lname, type, data, cp). Names are
// blobs of the bytes as written; lname is their lower case for lookup. Ids grow, so ordering by id
// is creation order, and rewriting a value updates its row in place. cp is the code page a text
// value was written in (a store of the first format, without it, gains it when opened).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/errors/VbError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reg::detail {

using KeyId = std::int64_t;

// Ids of the hive roots, fixed when a store is made.
inline constexpr KeyId kClassesRoot = 1;
inline constexpr KeyId kCurrentUser = 2;
inline constexpr KeyId kLocalMachine = 3;
inline constexpr KeyId kUsers = 4;

struct Value {
  std::string name;
  unsigned long type = 0;
  std::string data;
  // The code page a text value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) was written in; 0 when the
  // store did not record it (a value of an older store) or for other kinds. A value read in
  // another page is converted to the page in force; one holding a character that page lacks is
  // left as written, and `unspelled` names the character.
  unsigned codePage = 0;
  char32_t unspelled = 0;
};

// Whether a value's kind holds text of the code page.
bool HoldsText(unsigned long type);
// What a value that could not be spelled says: "was written in code page 1251 and holds a
// character (U+0416) that code page 932 lacks".
std::string UnspelledText(const Value& value);

struct Child {
  KeyId id;
  std::string name;
};

// Any failure of the file itself (I/O, lock time-out, damage found late). Carries the VB error the
// settings functions raise; the Win32 calls turn it into ERROR_BADDB.
class StoreFailure : public vb::VbError {
 public:
  using vb::VbError::VbError;
};

class Statement;

class Store {
 public:
  explicit Store(std::filesystem::path path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Tells this store from the one before it, so handles can't outlive their file.
  std::uint64_t Serial() const { return serial_; }

  bool KeyExists(KeyId id);
  std::optional<KeyId> FindChild(KeyId parent, std::string_view name);
  KeyId CreateChild(KeyId parent, std::string_view name);  // the caller found it missing
  bool HasChildren(KeyId id);
  std::string KeyName(KeyId id);
  // How many levels below its hive the key lies: 0 for a hive, 1 for a key of a hive ...
  size_t Level(KeyId id);
  void DeleteLeaf(KeyId id);
  void DeleteTree(KeyId id);

  std::optional<Value> GetValue(KeyId key, std::string_view name);
  void SetValue(KeyId key, std::string_view name, unsigned long type, std::string_view data);
  // Whether the value is there as SetValue would write it (kind, bytes and code page), so that a
  // write changing nothing can be left out, and take no write lock.
  bool HoldsValue(KeyId key, std::string_view name, unsigned long type, std::string_view data);
  bool DeleteValue(KeyId key, std::string_view name);

  // By position in creation order; linear over a whole enumeration by rising index.
  std::optional<Child> ChildAt(KeyId key, std::uint64_t index);
  std::optional<Value> ValueAt(KeyId key, std::uint64_t index);
  std::vector<Child> Children(KeyId key);
  std::vector<Value> Values(KeyId key);

  // Nesting write scopes: the outermost is BEGIN IMMEDIATE ... COMMIT, inner ones savepoints.
  void Begin();
  void Commit();
  void Rollback();
  int Depth() const { return depth_; }
  // A read of several statements under one snapshot and one set of file locks (taking the locks
  // costs more than the lookups). Does nothing inside a write scope.
  bool BeginRead();
  void EndRead();

  [[noreturn]] void Fail(const std::string& what);

 private:
  void MakeFolder();
  void RefuseAllButAFile();
  std::string SystemReason();
  void NoteLockFree();
  Statement& Prepare(int slot, const char* sql);
  void Exec(const char* sql);
  void Open();
  std::int64_t DataVersion();

  // Where the last enumeration by index stopped, valid while nothing has changed since.
  struct Cursor {
    KeyId key = -1;
    std::uint64_t index = 0;
    std::int64_t rowId = 0;
    std::uint64_t writes = 0;
    std::int64_t version = 0;
  };
  // The index-th row of an enumeration in creation order, read by read.
  template <class Row, class Read>
  std::optional<Row> RowAt(Cursor& c, KeyId key, std::uint64_t index, int afterSlot, const char* afterSql,
                           int offsetSlot, const char* offsetSql, Read read);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::vector<Statement*> statements_;
  std::uint64_t serial_;
  int depth_ = 0;
  bool reading_ = false;
  std::uint64_t writes_ = 0;       // bumped by every change this connection makes
  bool lockWaitSpent_ = false;     // a lock outlasted the wait, and has not been seen free since
  Cursor keyCursor_, valueCursor_;
};

// The store every call uses, opened on first use at StorePath().
Store& Current();

// Runs one call's writes as a scope of its own inside whatever transaction is open.
class WriteScope {
 public:
  explicit WriteScope(Store& store) : store_(store) { store_.Begin(); }
  ~WriteScope() {
    if (!done_) store_.Rollback();
  }
  void Commit() {
    done_ = true;
    store_.Commit();
  }

 private:
  Store& store_;
  bool done_ = false;
};

class ReadScope {
 public:
  explicit ReadScope(Store& store) : store_(store), active_(store.BeginRead()) {}
  ~ReadScope() {
    if (active_) store_.EndRead();
  }

 private:
  Store& store_;
  bool active_;
};

// "HKEY_CURRENT_USER\a\b" (or HKCU ...) split into hive root and components; nullopt when the hive is
// unknown or a component is empty.
struct KeyPath {
  KeyId root;
  std::vector<std::string> parts;
};
std::optional<KeyPath> ParseKeyPath(std::string_view path);
const char* HiveName(KeyId root);

// A relative path as the Win32 calls take it: trailing "\" tolerated, empty components refused.
bool SplitSubKey(std::string_view subKey, std::vector<std::string_view>& parts);
// Whether the path ends in a "\\" of its own, not the second byte of its last character (功, 能).
bool EndsInKeySeparator(std::string_view path);

}  // namespace reg::detail
