#include "Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Registry.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/CodePageConversion.h"
#include "vbrt/text/Text.h"

namespace reg::detail {

namespace fs = std::filesystem;

namespace {

// "QvRg": marks a file as ours, so a database of another program is refused, never written.
constexpr std::int64_t kApplicationId = 0x51765267;
// 2: values record the code page of their text (cp); a store of format 1 is brought to it.
constexpr std::int64_t kSchemaVersion = 2;
// Long enough for another process's write (one value, or one list rewrite) to finish. Once a lock
// has outlasted it, the later calls of the session wait only long enough for such a write, until
// the store is seen free again: a store another program keeps locked costs one wait, not one a call.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kBusyTimeoutAfterWaitMs = 200;

const char* const kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  lname BLOB NOT NULL,
  UNIQUE(parent, lname));
CREATE INDEX keys_order ON keys(parent, id);
CREATE TABLE vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  lname BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  cp INTEGER,
  UNIQUE(key, lname));
CREATE INDEX vals_order ON vals(key, id);
INSERT INTO keys(id, parent, name, lname) VALUES
  (1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),
  (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),
  (3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),
  (4, 0, 'HKEY_USERS', 'hkey_users');
)sql";

enum Slot {
  kKeyExists,
  kFindChild,
  kCreateChild,
  kHasChildren,
  kKeyRow,
  kKeyLevel,
  kDeleteLeafValues,
  kDeleteLeafKey,
  kDeleteTreeValues,
  kDeleteTreeKeys,
  kGetValue,
  kSetValue,
  kDeleteValue,
  kChildAtOffset,
  kChildAfter,
  kValueAtOffset,
  kValueAfter,
  kChildren,
  kValues,
  kDataVersion,
  kBegin,
  kBeginRead,
  kEndRead,
  kCommit,
  kRollback,
  kSavepoint,
  kRelease,
  kRollbackTo,
  kSlotCount
};

// The code page a row records; 0 (read as written) for what names no page a value could have been
// written in, as a row edited by hand may hold.
unsigned RecordedCodePage(std::int64_t cp) { return cp > 0 && cp <= 65535 ? static_cast<unsigned>(cp) : 0; }

// A value as read: text written in another code page than the one in force, in the page in force.
Value Spelled(Value value) {
  if (!value.codePage || value.codePage == vb::CodePage() || !HoldsText(value.type)) return value;
  if (auto converted = vb::FromCodePage(value.data, value.codePage, &value.unspelled)) value.data = std::move(*converted);
  return value;
}

}  // namespace

bool HoldsText(unsigned long type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::string UnspelledText(const Value& value) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(value.unspelled));
  return "was written in code page " + std::to_string(value.codePage) + " and holds a character (" + code +
         ") that code page " + std::to_string(vb::CodePage()) + " lacks";
}

// A cached prepared statement; Use resets it when the call is done with it.
class Statement {
 public:
  Statement(Store& store, sqlite3_stmt* stmt) : store_(store), stmt_(stmt) {}
  ~Statement() { sqlite3_finalize(stmt_); }

  Statement& Int(int i, std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Statement& Bytes(int i, std::string_view v) {
    // A non-null pointer keeps an empty name an empty blob rather than NULL.
    static const char empty = 0;
    Check(sqlite3_bind_blob(stmt_, i, v.empty() ? &empty : v.data(), static_cast<int>(v.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Check(rc);
    return false;
  }
  std::int64_t ColInt(int c) { return sqlite3_column_int64(stmt_, c); }
  std::string ColBytes(int c) {
    const void* p = sqlite3_column_blob(stmt_, c);
    int n = sqlite3_column_bytes(stmt_, c);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) store_.Fail(sqlite3_errstr(rc));
  }
  Store& store_;
  sqlite3_stmt* stmt_;
};

namespace {

struct Use {
  Statement& s;
  explicit Use(Statement& st) : s(st) {}
  ~Use() { s.Reset(); }
  Statement* operator->() { return &s; }
};

}  // namespace

Store::Store(fs::path path) : path_(std::move(path)), statements_(kSlotCount, nullptr) {
  static std::uint64_t serials = 0;
  serial_ = ++serials;
  try {
    Open();
  } catch (...) {
    for (auto* s : statements_) delete s;
    if (db_) sqlite3_close_v2(db_);
    throw;
  }
}

Store::~Store() {
  if (depth_ > 0 && db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  for (auto* s : statements_) delete s;
  sqlite3_close_v2(db_);
}

void Store::Fail(const std::string& what) {
  // A file or folder this user may not write (another user's file, a folder that takes no journal
  // beside it): what refused is named, with why and whose it is.
  std::string refusal;
  const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_OK;
  if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM)
    for (const fs::path& refused : {path_, path_.parent_path().empty() ? fs::path(".") : path_.parent_path()})
      if (refusal.empty()) refusal = vb::WriteRefusal(refused);
  throw StoreFailure(vb::vbErrPathFileAccess, {},
                     "The registry file " + vb::SingleQuoted(vb::ShownPath(path_)) + " could not be used: " + what +
                         (refusal.empty() ? SystemReason() : " (" + refusal + ")") + ".");
}

// What the system said behind the file's own words, which name no cause ("disk I/O error",
// "database or disk is full"): " (No space left on device)", " (Read-only file system)"; for a
// lock, that another program holds it, and how long it was waited for. Empty where there is
// nothing to add.
std::string Store::SystemReason() {
  if (!db_) return {};
  switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_BUSY: {
      const bool waited = !lockWaitSpent_;
      lockWaitSpent_ = true;
      sqlite3_busy_timeout(db_, kBusyTimeoutAfterWaitMs);
      return waited ? " (another program has held it locked for more than " + std::to_string(kBusyTimeoutMs / 1000) +
                          " seconds)"
                    : std::string(" (another program still holds it locked)");
    }
    case SQLITE_FULL:
      // The one cause SQLite gives this code for, which it does not keep as the system's error.
      return std::string(" (") + std::strerror(ENOSPC) + ")";
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      if (const int error = sqlite3_system_errno(db_)) return std::string(" (") + std::strerror(error) + ")";
      return {};
    default:
      return {};
  }
}

// A write got the lock: the next lock another program holds is waited for again.
void Store::NoteLockFree() {
  if (!lockWaitSpent_) return;
  lockWaitSpent_ = false;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// The folder of a new store file, made as needed. A level that can't be made is named with the
// system's reason (a read-only disk, a file in its place, a folder of another user's), never left
// for the file's own creation to fail on as if the folder were simply not there.
void Store::MakeFolder() {
  const auto refuse = [&](const std::string& why) {
    throw vb::VbError(vb::vbErrPathFileAccess, {},
                      "The registry file " + vb::SingleQuoted(vb::ShownPath(path_)) + " could not be created: " + why + ".");
  };
  const auto unmade = [&](const fs::path& level) {
    refuse("the folder " + vb::SingleQuoted(vb::ShownPath(level)) + " could not be made: " + std::strerror(errno));
  };
  std::vector<fs::path> missing;
  for (fs::path at = path_.parent_path(); !at.empty(); at = at.parent_path()) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) refuse(vb::SingleQuoted(vb::ShownPath(at)) + " is not a folder");
      break;
    }
    if (errno != ENOENT && errno != ENOTDIR) unmade(at);
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level)
    if (::mkdir(level->c_str(), 0777) != 0 && errno != EEXIST) unmade(*level);
}

// Only a file holds a store: a FIFO, a folder, a socket or a device in its place is named as what
// it is, and left alone, rather than opened and failing as an error of the disk (or waiting on it).
void Store::RefuseAllButAFile() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  const char* what = S_ISFIFO(st.st_mode)  ? "a FIFO (a named pipe)"
                     : S_ISDIR(st.st_mode) ? "a folder"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a device";
  throw vb::VbError(vb::vbErrPathFileAccess, {},
                    "The registry file " + vb::SingleQuoted(vb::ShownPath(path_)) + " could not be used: it is " + what +
                        ", not a file; it was left as it is.");
}

Statement& Store::Prepare(int slot, const char* sql) {
  if (!statements_[slot]) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    statements_[slot] = new Statement(*this, stmt);
  }
  return *statements_[slot];
}

void Store::Exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    Fail(text);
  }
}

void Store::Open() {
  std::error_code ec;
  RefuseAllButAFile();
  if (!fs::exists(path_, ec)) {
    MakeFolder();
    // Settings may hold connection strings and paths: readable by the user alone. SQLite gives its
    // -wal and -shm files the mode of the database file.
    int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
      throw vb::VbError(vb::vbErrPathFileAccess, {},
                        "The registry file " + vb::SingleQuoted(vb::ShownPath(path_)) + " could not be created: " + std::strerror(errno) + ".");
    if (fd >= 0) ::close(fd);
  }
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    Fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto scalar = [&](const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(stmt, 0);
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(stmt);
    return rc;
  };
  auto refuse = [&](const std::string& why) {
    throw vb::VbError(vb::vbErrPathFileAccess, {},
                      "The registry file " + vb::SingleQuoted(vb::ShownPath(path_)) + " " + why + "; it was left as it is.");
  };

  std::int64_t pages = 0;
  int rc = scalar("PRAGMA page_count", pages);
  if ((rc & 0xff) == SQLITE_NOTADB) refuse("is not a Qorvanette registry database");
  if ((rc & 0xff) == SQLITE_CORRUPT) refuse("is damaged");
  if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));

  if (pages == 0) {
    // An empty file: ours to make. Another process may be making it at the same moment: the write
    // lock decides. (WAL comes after the schema, since switching to it writes a first page.)
    Exec("BEGIN IMMEDIATE");
    // Inside the transaction the file already counts one page; it is still ours to fill when no
    // one has put anything in it meanwhile.
    std::int64_t again = 0;
    if (scalar("SELECT count(*) FROM sqlite_master", again) != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Fail(sqlite3_errmsg(db_));
    }
    char* message = nullptr;
    std::string schema = std::string(kSchema) + "PRAGMA application_id = " + std::to_string(kApplicationId) +
                         "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (again == 0 && sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "";
      sqlite3_free(message);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Fail(text);
    }
    Exec("COMMIT");
  }

  std::int64_t appId = 0, version = 0;
  rc = scalar("PRAGMA application_id", appId);
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) refuse("is damaged");
  if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  if (appId != kApplicationId) refuse("is not a Qorvanette registry database (it belongs to another program)");
  if (scalar("PRAGMA user_version", version) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  if (version == 1) {
    // The first format, made before values recorded their code page: its values read as written.
    Exec("BEGIN IMMEDIATE");
    if (scalar("PRAGMA user_version", version) != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Fail(sqlite3_errmsg(db_));
    }
    if (version == 1) {
      char* message = nullptr;
      const std::string upgrade = "ALTER TABLE vals ADD COLUMN cp INTEGER; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
      if (sqlite3_exec(db_, upgrade.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(text);
      }
      version = kSchemaVersion;
    }
    Exec("COMMIT");
  }
  if (version != kSchemaVersion)
    refuse("was written by another version of Qorvanette (format " + std::to_string(version) + ")");

  // The store is small (a few thousand rows), so checking it whole costs little and turns damage
  // into one clear message now instead of odd failures later.
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(check, 0);
      verdict = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(check);
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB || (rc == SQLITE_OK && verdict != "ok"))
    refuse("is damaged" + (verdict.empty() || verdict == "ok" ? std::string() : " (" + verdict + ")"));
  if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));

  // WAL: one sync per commit, and readers in another process never block a write. FULL: the sync
  // happens before the commit returns, so a write reported done survives a crash of the machine too.
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=FULL");
}

bool Store::KeyExists(KeyId id) {
  Use s(Prepare(kKeyExists, "SELECT 1 FROM keys WHERE id=?1"));
  s->Int(1, id);
  return s->Step();
}

std::optional<KeyId> Store::FindChild(KeyId parent, std::string_view name) {
  Use s(Prepare(kFindChild, "SELECT id FROM keys WHERE parent=?1 AND lname=?2"));
  s->Int(1, parent).Bytes(2, vb::LCase(name));
  if (!s->Step()) return std::nullopt;
  return s->ColInt(0);
}

KeyId Store::CreateChild(KeyId parent, std::string_view name) {
  Use s(Prepare(kCreateChild, "INSERT INTO keys(parent, name, lname) VALUES(?1, ?2, ?3)"));
  s->Int(1, parent).Bytes(2, name).Bytes(3, vb::LCase(name));
  s->Step();
  ++writes_;
  return sqlite3_last_insert_rowid(db_);
}

bool Store::HasChildren(KeyId id) {
  Use s(Prepare(kHasChildren, "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1"));
  s->Int(1, id);
  return s->Step();
}

std::string Store::KeyName(KeyId id) {
  Use s(Prepare(kKeyRow, "SELECT name FROM keys WHERE id=?1"));
  s->Int(1, id);
  return s->Step() ? s->ColBytes(0) : std::string();
}

size_t Store::Level(KeyId id) {
  Use s(Prepare(kKeyLevel,
                "WITH RECURSIVE up(id) AS (SELECT parent FROM keys WHERE id=?1 "
                "UNION ALL SELECT keys.parent FROM keys JOIN up ON keys.id = up.id) "
                "SELECT count(*) FROM up WHERE id != 0"));
  s->Int(1, id);
  return s->Step() ? static_cast<size_t>(s->ColInt(0)) : 0;
}

void Store::DeleteLeaf(KeyId id) {
  {
    Use s(Prepare(kDeleteLeafValues, "DELETE FROM vals WHERE key=?1"));
    s->Int(1, id);
    s->Step();
  }
  Use s(Prepare(kDeleteLeafKey, "DELETE FROM keys WHERE id=?1"));
  s->Int(1, id);
  s->Step();
  ++writes_;
}

void Store::DeleteTree(KeyId id) {
  {
    Use s(Prepare(kDeleteTreeValues,
                  "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent=sub.id) "
                  "DELETE FROM vals WHERE key IN sub"));
    s->Int(1, id);
    s->Step();
  }
  Use s(Prepare(kDeleteTreeKeys,
                "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent=sub.id) "
                "DELETE FROM keys WHERE id IN sub"));
  s->Int(1, id);
  s->Step();
  ++writes_;
}

std::optional<Value> Store::GetValue(KeyId key, std::string_view name) {
  Use s(Prepare(kGetValue, "SELECT name, type, data, cp FROM vals WHERE key=?1 AND lname=?2"));
  s->Int(1, key).Bytes(2, vb::LCase(name));
  if (!s->Step()) return std::nullopt;
  return Spelled(Value{s->ColBytes(0), static_cast<unsigned long>(s->ColInt(1)), s->ColBytes(2),
                       RecordedCodePage(s->ColInt(3))});
}

void Store::SetValue(KeyId key, std::string_view name, unsigned long type, std::string_view data) {
  // Updating in place keeps the row, so the value keeps its place and the case of its first name.
  Use s(Prepare(kSetValue,
                "INSERT INTO vals(key, name, lname, type, data, cp) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, data=excluded.data, cp=excluded.cp"));
  s->Int(1, key).Bytes(2, name).Bytes(3, vb::LCase(name)).Int(4, type).Bytes(5, data);
  s->Int(6, HoldsText(type) ? vb::CodePage() : 0);
  s->Step();
  ++writes_;
}

bool Store::HoldsValue(KeyId key, std::string_view name, unsigned long type, std::string_view data) {
  Use s(Prepare(kGetValue, "SELECT name, type, data, cp FROM vals WHERE key=?1 AND lname=?2"));
  s->Int(1, key).Bytes(2, vb::LCase(name));
  if (!s->Step()) return false;
  return static_cast<unsigned long>(s->ColInt(1)) == type && s->ColBytes(2) == data &&
         (!HoldsText(type) || s->ColInt(3) == static_cast<std::int64_t>(vb::CodePage()));
}

bool Store::DeleteValue(KeyId key, std::string_view name) {
  Use s(Prepare(kDeleteValue, "DELETE FROM vals WHERE key=?1 AND lname=?2"));
  s->Int(1, key).Bytes(2, vb::LCase(name));
  s->Step();
  ++writes_;
  return sqlite3_changes(db_) > 0;
}

std::int64_t Store::DataVersion() {
  // Moves when another connection commits; our own changes bump writes_ instead.
  Use s(Prepare(kDataVersion, "PRAGMA data_version"));
  return s->Step() ? s->ColInt(0) : -1;
}

// Callers enumerate by rising index; resuming after the last row seen keeps that linear.
template <class Row, class Read>
std::optional<Row> Store::RowAt(Cursor& c, KeyId key, std::uint64_t index, int afterSlot, const char* afterSql,
                                int offsetSlot, const char* offsetSql, Read read) {
  // SQLite reads a negative OFFSET as 0, so an index past what it can hold must not reach it.
  if (index > static_cast<std::uint64_t>(INT64_MAX)) {
    c.key = -1;
    return std::nullopt;
  }
  std::int64_t version = DataVersion();
  bool resume = c.key == key && index == c.index + 1 && c.writes == writes_ && c.version == version;
  Statement& st = resume ? Prepare(afterSlot, afterSql) : Prepare(offsetSlot, offsetSql);
  Use s(st);
  s->Int(1, key).Int(2, resume ? c.rowId : static_cast<std::int64_t>(index));
  if (!s->Step()) {
    c.key = -1;
    return std::nullopt;
  }
  c = Cursor{key, index, s->ColInt(0), writes_, version};
  return read(st);
}

std::optional<Child> Store::ChildAt(KeyId key, std::uint64_t index) {
  return RowAt<Child>(keyCursor_, key, index,  //
                      kChildAfter, "SELECT id, name FROM keys WHERE parent=?1 AND id>?2 ORDER BY id LIMIT 1",
                      kChildAtOffset, "SELECT id, name FROM keys WHERE parent=?1 ORDER BY id LIMIT 1 OFFSET ?2",
                      [](Statement& s) { return Child{s.ColInt(0), s.ColBytes(1)}; });
}

std::optional<Value> Store::ValueAt(KeyId key, std::uint64_t index) {
  return RowAt<Value>(
      valueCursor_, key, index,  //
      kValueAfter, "SELECT id, name, type, data, cp FROM vals WHERE key=?1 AND id>?2 ORDER BY id LIMIT 1",
      kValueAtOffset, "SELECT id, name, type, data, cp FROM vals WHERE key=?1 ORDER BY id LIMIT 1 OFFSET ?2",
      [](Statement& s) {
        return Spelled(Value{s.ColBytes(1), static_cast<unsigned long>(s.ColInt(2)), s.ColBytes(3),
                             RecordedCodePage(s.ColInt(4))});
      });
}

std::vector<Child> Store::Children(KeyId key) {
  std::vector<Child> out;
  Use s(Prepare(kChildren, "SELECT id, name FROM keys WHERE parent=?1 ORDER BY id"));
  s->Int(1, key);
  while (s->Step()) out.push_back(Child{s->ColInt(0), s->ColBytes(1)});
  return out;
}

std::vector<Value> Store::Values(KeyId key) {
  std::vector<Value> out;
  Use s(Prepare(kValues, "SELECT name, type, data, cp FROM vals WHERE key=?1 ORDER BY id"));
  s->Int(1, key);
  while (s->Step())
    out.push_back(Spelled(Value{s->ColBytes(0), static_cast<unsigned long>(s->ColInt(1)), s->ColBytes(2),
                                RecordedCodePage(s->ColInt(3))}));
  return out;
}

void Store::Begin() {
  if (depth_ == 0) {
    Use s(Prepare(kBegin, "BEGIN IMMEDIATE"));
    s->Step();
    NoteLockFree();
  } else {
    Use s(Prepare(kSavepoint, "SAVEPOINT w"));
    s->Step();
  }
  ++depth_;
}

bool Store::BeginRead() {
  if (depth_ > 0 || reading_) return false;
  Use s(Prepare(kBeginRead, "BEGIN DEFERRED"));
  s->Step();
  reading_ = true;
  return true;
}

void Store::EndRead() {
  // Runs from a destructor: a read has nothing to keep, so any failure here just ends it.
  reading_ = false;
  if (sqlite3_get_autocommit(db_)) return;
  try {
    Use s(Prepare(kEndRead, "COMMIT"));
    s->Step();
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Store::Commit() {
  if (depth_ == 1) {
    Statement& st = Prepare(kCommit, "COMMIT");
    try {
      Use s(st);
      s->Step();
    } catch (...) {
      --depth_;
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ++writes_;
      throw;
    }
  } else {
    // A savepoint that can't be released (a full disk) is undone here: the caller's scope already
    // counts itself finished, so nothing else would bring the nesting count back down.
    try {
      Use s(Prepare(kRelease, "RELEASE w"));
      s->Step();
    } catch (...) {
      --depth_;
      ++writes_;
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK TO w; RELEASE w", nullptr, nullptr, nullptr);
      throw;
    }
  }
  --depth_;
}

void Store::Rollback() {
  // Never throws: it runs from destructors. A failed statement may already have ended the whole
  // transaction, in which case there is nothing left to undo.
  --depth_;
  ++writes_;
  if (sqlite3_get_autocommit(db_)) return;
  if (depth_ == 0)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  else
    sqlite3_exec(db_, "ROLLBACK TO w; RELEASE w", nullptr, nullptr, nullptr);
}

// ---- the current store ----

namespace {

std::unique_ptr<Store>& Slot() {
  static std::unique_ptr<Store> store;
  return store;
}

fs::path DefaultPath() {
  if (const char* named = std::getenv("QORVANETTE_REGISTRY"); named && *named) return fs::path(named);
  return vb::UserDataFolder() / "registry.db";
}

}  // namespace

Store& Current() {
  auto& store = Slot();
  if (!store) store = std::make_unique<Store>(DefaultPath());
  return *store;
}

// ---- key paths ----

namespace {

struct Hive {
  const char* name;
  const char* abbreviation;
  KeyId root;
};
constexpr Hive kHives[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", kClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", kCurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", kLocalMachine},
    {"HKEY_USERS", "HKU", kUsers},
};

}  // namespace

const char* HiveName(KeyId root) {
  for (const auto& h : kHives)
    if (h.root == root) return h.name;
  return "";
}

bool EndsInKeySeparator(std::string_view path) {
  return !path.empty() && path.back() == '\\' && vb::CutNotPast(path, path.size() - 1) == path.size() - 1;
}

bool SplitSubKey(std::string_view subKey, std::vector<std::string_view>& parts) {
  parts.clear();
  if (EndsInKeySeparator(subKey)) subKey.remove_suffix(1);
  if (subKey.empty()) return true;
  size_t start = 0;
  for (;;) {
    // A "\\" that is the second byte of a double-byte character (表, ソ) is part of a key's name.
    size_t end = vb::FindFirstOfByCharacter(subKey, "\\", start);
    std::string_view part = subKey.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return false;
    parts.push_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<KeyPath> ParseKeyPath(std::string_view path) {
  size_t cut = path.find('\\');
  std::string_view hive = path.substr(0, cut);
  std::optional<KeyId> root;
  for (const auto& h : kHives)
    if (vb::IEquals(hive, h.name) || vb::IEquals(hive, h.abbreviation)) root = h.root;
  if (!root) return std::nullopt;
  std::vector<std::string_view> parts;
  if (cut != std::string_view::npos && !SplitSubKey(path.substr(cut + 1), parts)) return std::nullopt;
  if (cut != std::string_view::npos && parts.empty()) return std::nullopt;
  return KeyPath{*root, std::vector<std::string>(parts.begin(), parts.end())};
}

}  // namespace reg::detail

namespace reg {

void OpenStore(const std::filesystem::path& path) {
  auto& store = detail::Slot();
  if (store && store->Depth() > 0)
    vb::Raise(vb::vbErrInvalidProcedureCall, {}, "The registry can't switch files while a transaction is open.");
  auto next = std::make_unique<detail::Store>(path);
  store = std::move(next);
}

std::filesystem::path StorePath() {
  auto& store = detail::Slot();
  return store ? store->Path() : detail::DefaultPath();
}

Transaction::Transaction() { detail::Current().Begin(); }

Transaction::~Transaction() {
  if (open_) detail::Current().Rollback();
}

void Transaction::Commit() {
  if (!open_) return;
  open_ = false;
  detail::Current().Commit();
}

}  // namespace reg
