#include "database/clsDBDataScripter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "database/DBToolSettings.h"
#include "ado/Catalog.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "database/ScriptFile.h"
#include "database/SqlNames.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"

namespace qv {
namespace {

constexpr const char* kModule = "clsDBDataScripter";
constexpr const char* kUserTables = "SELECT Name FROM sysObjects WHERE Type = 'u'";
constexpr const char* kForeignKeys =
    "SELECT OBJECT_NAME(parent_object_id) AS Child, OBJECT_NAME(referenced_object_id) AS Parent FROM sys.foreign_keys";
constexpr int kValidityAttempts = 3;

// A catalog's name or a value as the scripter holds it: in the driver's own spelling, as it came.
// The names go back to the driver as they are (OpenDataSource's connection is DriverSpelt), and the
// script is written in the driver's encoding, so this text crosses to the code page only where a
// person is shown it (ShownTableName).
std::string Spelt(const ado::Value& value) { return value.Text().bytes; }

bool IsBinaryType(int type) {
  return type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary;
}

// A date or time the way every server reads it back as the same instant, whatever its language
// settings: "YYYY-MM-DD" for a date column, "HH:MM:SS" for a time column, both for a time stamp,
// with the fraction of a second the source holds. A date column that holds a time of day too, or a
// time column that holds a day, keeps both parts.
std::string DateLiteral(const ado::Value& value, int type) {
  const vb::VbDate d = value.Date();
  const std::string fraction = value.SecondsFraction();
  const bool timeOfDay = vb::Hour(d) != 0 || vb::Minute(d) != 0 || vb::Second(d) != 0 || !fraction.empty();
  const bool day = vb::Year(d) != 1899 || vb::Month(d) != 12 || vb::Day(d) != 30;
  const bool withDay = type != ado::adDBTime || day;
  const bool withTime = type != ado::adDBDate || timeOfDay;
  char text[32];
  std::string out;
  if (withDay) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", vb::Year(d), vb::Month(d), vb::Day(d));
    out = text;
  }
  if (withTime) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", vb::Hour(d), vb::Minute(d), vb::Second(d));
    out += (out.empty() ? "" : " ") + std::string(text) + (fraction.empty() ? "" : "." + fraction);
  }
  return out;
}

// Bytes, in hexadecimal digits, as the source writes a binary literal.
std::string HexLiteral(const std::string& hex, ado::catalog::Dialect dialect) {
  switch (dialect) {
    case ado::catalog::Dialect::SQLite: return "X'" + hex + "'";
    case ado::catalog::Dialect::PostgreSQL: return "E'\\\\x" + hex + "'";
    default: return "0x" + hex;
  }
}

// Bytes as the source writes a binary literal.
std::string BinaryLiteral(const std::string& bytes, ado::catalog::Dialect dialect) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return HexLiteral(hex, dialect);
}

// Text as a literal the source reads back as the same text. PostgreSQL reads a backslash in
// plain quotes as an escape when standard_conforming_strings is off (a setting of the database or
// the role that older applications still use), so text holding one goes as E'...' with each
// backslash doubled, which every setting reads alike.
std::string TextLiteral(std::string_view text, ado::catalog::Dialect dialect) {
  const std::string quoted = DoubleQuotesForSQL(text);
  // By character: the "\\" in 表 (95 5C in 932) is no backslash.
  if (dialect != ado::catalog::Dialect::PostgreSQL || vb::FindFirstOfByCharacter(quoted, "\\") == std::string::npos)
    return "'" + quoted + "'";
  std::string escaped = "E'";
  for (std::size_t at = 0; at < quoted.size();) {
    const std::size_t length = vb::CharLengthAt(quoted, at);
    if (length == 1 && quoted[at] == '\\') escaped += '\\';
    escaped.append(quoted, at, length);
    at += length;
  }
  return escaped + "'";
}

// SQLite text holding a NUL or a CR as quoted pieces and char() of its line-break and NUL
// characters: 'line1' || char(13, 10) || 'line2'. char() gives characters, not bytes, so a
// database of any encoding (UTF-8 or UTF-16) reads the same text.
std::string SpelledText(std::string_view text) {
  std::string out;
  const auto piece = [&out](const std::string& spelt) { out += (out.empty() ? "" : " || ") + spelt; };
  for (size_t at = 0; at < text.size();) {
    const size_t next = std::min(text.find_first_of(std::string_view("\0\r\n", 3), at), text.size());
    if (next > at) {
      piece(TextLiteral(text.substr(at, next - at), ado::catalog::Dialect::SQLite));
      at = next;
      continue;
    }
    std::string codes;
    for (; at < text.size() && (text[at] == '\0' || text[at] == '\r' || text[at] == '\n'); ++at)
      codes += (codes.empty() ? "" : ", ") + std::to_string(static_cast<int>(text[at]));
    piece("char(" + codes + ")");
  }
  return out;
}

// The table as the script's SQL names it. PostgreSQL's DELETE and SELECT reach the rows of the
// tables that inherit from it too, which are scripted under their own names: ONLY keeps to its own.
std::string RowsOf(const std::string& name, ado::catalog::Dialect dialect) {
  return (dialect == ado::catalog::Dialect::PostgreSQL ? "ONLY " : "") + name;
}

// The lines that set each sequence the table's columns draw on (a serial or identity column of
// PostgreSQL, or any column whose default takes the next value of a sequence, owned by the column or
// not) where the source's stands, so the copy's next ordinary insert takes a new value. A sequence
// set once in the script (two tables drawing on it) is not set again.
void WriteSequences(ado::Connection& connection, const std::string& table, std::set<std::string>& done,
                    const std::function<void(std::string_view)>& write) {
  // A partition's rows draw on the sequences of the partitioned tables above it too: an identity
  // column's sequence belongs to the partitioned table alone, which is not listed.
  const std::string relations =
      "(WITH RECURSIVE up(r) AS (SELECT " + ado::QuoteLiteral(ado::QuoteTableName(table)) +
      "::regclass::oid UNION SELECT i.inhparent FROM pg_inherits i JOIN up ON i.inhrelid = up.r "
      "JOIN pg_class p ON p.oid = i.inhparent AND p.relkind = 'p') SELECT r FROM up)";
  auto sequences = connection.Execute(
      "SELECT quote_ident(n.nspname) || '.' || quote_ident(s.relname) FROM pg_class s "
      "JOIN pg_namespace n ON n.oid = s.relnamespace WHERE s.relkind = 'S' AND s.oid IN ("
      "SELECT d.refobjid FROM pg_depend d JOIN pg_attrdef a ON d.classid = 'pg_attrdef'::regclass AND d.objid = a.oid "
      "WHERE a.adrelid IN " + relations + " AND d.refclassid = 'pg_class'::regclass "
      "UNION SELECT d.objid FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.refclassid = "
      "'pg_class'::regclass AND d.refobjid IN " + relations + " AND d.deptype IN ('a', 'i')) ORDER BY 1");
  std::vector<std::string> names;
  for (; !sequences->AtEOF(); sequences->MoveNext()) names.push_back(Spelt(sequences->Fields().Item(0L).Value));
  for (const std::string& name : names) {
    if (!done.insert(name).second) continue;
    // The name comes quoted by the server.
    auto state = connection.Execute("SELECT last_value, CASE WHEN is_called THEN 'true' ELSE 'false' END FROM " + name);
    if (state->AtEOF()) continue;
    write("SELECT setval(" + TextLiteral(name, ado::catalog::Dialect::PostgreSQL) + ", " +
          Spelt(state->Fields().Item(0L).Value) + ", " + Spelt(state->Fields().Item(1L).Value) + ")");
  }
}

// The lines that copy each large object a column of the table names (a column of type oid, of a
// domain over it such as lo, or of an array of either, at any depth of domains), under the same
// number, so that the copy's rows name the same bytes: a large object of that number the copy has
// already goes first. A large object named twice in the script is copied once. A comment names the
// column; objects the source does not let the user list or read stop the script, named.
void WriteLargeObjects(ado::Connection& connection, const std::string& listed, const std::string& table,
                       std::set<std::string>& done, const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& comment) {
  constexpr long kChunk = 32768;
  // Each column's type down through its domains and array elements to oid, if it comes to it, and
  // whether an array was on the way.
  auto columns = connection.Execute(
      "SELECT quote_ident(a.attname), a.attname, CASE WHEN o.arr THEN 1 ELSE 0 END FROM pg_attribute a CROSS JOIN "
      "LATERAL (WITH RECURSIVE t(id, arr) AS (SELECT a.atttypid, false UNION ALL SELECT CASE WHEN y.typtype = 'd' "
      "THEN y.typbasetype ELSE y.typelem END, t.arr OR y.typtype <> 'd' FROM t JOIN pg_type y ON y.oid = t.id WHERE "
      "y.typtype = 'd' OR (y.typelem <> 0 AND y.typlen = -1)) SELECT t.arr FROM t WHERE t.id = 'oid'::regtype "
      "LIMIT 1) o WHERE a.attrelid = " + ado::QuoteLiteral(ado::QuoteTableName(table)) + "::regclass AND "
      "a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
  struct Named {
    std::string column, name;  // quoted, as the catalog has it
    bool array;
  };
  std::vector<Named> named;
  for (; !columns->AtEOF(); columns->MoveNext())
    named.push_back({Spelt(columns->Fields().Item(0L).Value), Spelt(columns->Fields().Item(1L).Value),
                     columns->Fields().Item(2L).Value.Ascii() == "1"});
  for (const auto& [column, name, array] : named) {
    const std::string shown = "the column " + vb::NameFromUtf8Side(vb::Utf8Text(name)) + " of the table " +
                              ShownTableName(listed) + " names";
    std::vector<std::string> numbers;
    try {
      auto objects = connection.Execute(
          "SELECT m.oid::text FROM pg_largeobject_metadata m WHERE m.oid IN (SELECT " +
          (array ? "unnest(" + column + "::oid[])" : column + "::oid") + " FROM ONLY " + ado::QuoteTableName(table) +
          ") ORDER BY m.oid");
      for (; !objects->AtEOF(); objects->MoveNext()) numbers.push_back(Spelt(objects->Fields().Item(0L).Value));
    } catch (vb::VbError& error) {
      error.Description = "The large objects that " + shown + " cannot be listed: " + error.Description;
      throw;
    }
    bool told = false;
    for (const std::string& number : numbers) {
      if (!done.insert(number).second) continue;
      if (!told) {
        // A line break in a name would end the comment and run the rest of the name as SQL.
        std::string text = "-- The large objects the column " + column + " of " +
                           ScriptTableName(table, ado::catalog::Dialect::PostgreSQL) +
                           " names are copied under their own numbers.";
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        comment(text);
        told = true;
      }
      write("SELECT lo_unlink(oid) FROM pg_largeobject_metadata WHERE oid = " + number);
      for (long offset = 0;; offset += kChunk) {
        std::string hex;
        try {
          auto chunk = connection.Execute("SELECT upper(encode(lo_get(" + number + ", " + std::to_string(offset) +
                                          ", " + std::to_string(kChunk) + "), 'hex'))");
          hex = Spelt(chunk->Fields().Item(0L).Value);
        } catch (vb::VbError& error) {
          error.Description = "The large object " + number + " that " + shown + " cannot be read: " + error.Description;
          throw;
        }
        const long length = static_cast<long>(hex.size() / 2);
        const std::string bytes = HexLiteral(hex, ado::catalog::Dialect::PostgreSQL);
        if (offset == 0)
          write("SELECT lo_from_bytea(" + number + ", " + bytes + ")");
        else if (length > 0)
          write("SELECT lo_put(" + number + ", " + std::to_string(offset) + ", " + bytes + ")");
        if (length < kChunk) break;
      }
    }
  }
}

// The columns for a SELECT, quoted, each after the prefix ("t."); a column held back, NULL.
std::string SelectList(const std::vector<InsertColumn>& columns, const std::string& prefix) {
  std::string select;
  for (size_t i = 0; i < columns.size(); ++i)
    select += (i ? ", " : "") + (columns[i].Held ? std::string("NULL") : prefix + ado::QuoteIdentifier(columns[i].Name));
  return select;
}

// The SELECT of a PostgreSQL table's rows, parents before their children where a foreign key that
// cannot wait for COMMIT refers to the table itself: a row comes after the row it refers to, rows
// referring to none (or to themselves) first. Rows in a ring of their own come last.
std::string RowsInKeyOrder(ado::Connection& connection, const std::string& table,
                           const std::vector<InsertColumn>& columns) {
  const std::string from = "FROM ONLY " + ado::QuoteTableName(table);
  auto key = connection.Execute(
      "SELECT quote_ident(c.attname), quote_ident(p.attname) FROM (SELECT conrelid, conkey, confkey FROM pg_constraint "
      "WHERE contype = 'f' AND conrelid = confrelid AND NOT condeferrable AND conrelid = " +
      ado::QuoteLiteral(ado::QuoteTableName(table)) +
      "::regclass ORDER BY conname LIMIT 1) k CROSS JOIN LATERAL unnest(k.conkey, k.confkey) WITH ORDINALITY u(ck, pk, n) "
      "JOIN pg_attribute c ON c.attrelid = k.conrelid AND c.attnum = u.ck "
      "JOIN pg_attribute p ON p.attrelid = k.conrelid AND p.attnum = u.pk ORDER BY u.n");
  std::vector<std::string> child, parent;
  for (; !key->AtEOF(); key->MoveNext()) {
    child.push_back(Spelt(key->Fields().Item(0L).Value));
    parent.push_back(Spelt(key->Fields().Item(1L).Value));
  }
  if (child.empty()) return "SELECT " + SelectList(columns, "") + " " + from;
  const auto row = [](const std::vector<std::string>& columns, const std::string& alias) {
    std::string out;
    for (const std::string& column : columns) out += (out.empty() ? "" : ", ") + alias + "." + column;
    return "(" + out + ")";
  };
  std::string roots;
  for (const std::string& column : child) roots += "r." + column + " IS NULL OR ";
  return "SELECT " + SelectList(columns, "t.") + " " + from + " t LEFT JOIN (WITH RECURSIVE qv_tree(qv_row, qv_level) AS (SELECT r.ctid, 0 " +
         from + " r WHERE " + roots + row(child, "r") + " = " + row(parent, "r") +
         " UNION ALL SELECT c.ctid, qv_tree.qv_level + 1 FROM qv_tree JOIN ONLY " + ado::QuoteTableName(table) +
         " p ON p.ctid = qv_tree.qv_row JOIN ONLY " + ado::QuoteTableName(table) + " c ON " + row(child, "c") + " = " +
         row(parent, "p") + " AND " + row(child, "c") + " IS DISTINCT FROM " + row(parent, "c") +
         ") SELECT qv_row, qv_level FROM qv_tree) d ON d.qv_row = t.ctid ORDER BY d.qv_level NULLS LAST";
}

// Whether the SQLite table was declared AUTOINCREMENT: the word stands in the text it was created
// by outside quotes and comments. The text is the driver's UTF-8, whose bytes beyond ASCII are
// never a quote or a letter of the word, so it is walked by byte.
bool DeclaredAutoincrement(ado::Connection& connection, const std::string& name) {
  auto created = connection.Execute("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = " +
                                    ado::QuoteLiteral(name));
  if (created->AtEOF() || created->Fields().Item(0L).Value.IsNull()) return false;
  const std::string sql = Spelt(created->Fields().Item(0L).Value);
  constexpr std::string_view kWord = "AUTOINCREMENT";
  const auto nameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80) != 0;
  };
  // Past the mark that closes a quote or comment opened here, found at `found`; the end when none.
  const auto past = [&sql](size_t found, size_t mark) {
    return found == std::string::npos ? sql.size() : found + mark;
  };
  for (size_t at = 0; at < sql.size();) {
    const char c = sql[at];
    // A quote doubled inside reads as two quoted pieces, which is the same here.
    if (c == '\'' || c == '"' || c == '`') {
      at = past(sql.find(c, at + 1), 1);
    } else if (c == '[') {
      at = past(sql.find(']', at + 1), 1);
    } else if (sql.compare(at, 2, "--") == 0) {
      at = past(sql.find('\n', at), 1);
    } else if (sql.compare(at, 2, "/*") == 0) {
      at = past(sql.find("*/", at + 2), 2);
    } else if (!nameChar(c)) {
      ++at;
    } else {
      size_t end = at;
      while (end < sql.size() && nameChar(sql[end])) ++end;
      if (end - at == kWord.size() &&
          std::equal(kWord.begin(), kWord.end(), sql.begin() + static_cast<std::ptrdiff_t>(at),
                     [](char w, char s) { return w == std::toupper(static_cast<unsigned char>(s)); }))
        return true;
      at = end;
    }
  }
  return false;
}

// The lines that set the table's AUTOINCREMENT counter (SQLite keeps it in sqlite_sequence) where
// the source's stands, so the copy's next ordinary insert takes the value the source's would: not
// one past a row since deleted, nor past the copy's own counter where the source has none (no row
// was ever inserted), which is then removed. The row is put in anew, since a table the script
// leaves empty has none.
void WriteAutoincrement(ado::Connection& connection, const std::string& table,
                        const std::function<void(std::string_view)>& write) {
  if (connection.Execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")->AtEOF())
    return;
  const std::string name = ado::ReadListedTableName(table).Table;
  auto counter = connection.Execute("SELECT seq FROM sqlite_sequence WHERE name = " + ado::QuoteLiteral(name));
  const bool none = counter->AtEOF() || counter->Fields().Item(0L).Value.IsNull();
  if (none && !DeclaredAutoincrement(connection, name)) return;
  const std::string literal = TextLiteral(name, ado::catalog::Dialect::SQLite);
  write("DELETE FROM sqlite_sequence WHERE name = " + literal);
  if (none) return;
  write("INSERT INTO sqlite_sequence(name, seq) VALUES (" + literal + ", " + Spelt(counter->Fields().Item(0L).Value) +
        ")");
}

using ForeignKeys = std::multimap<std::string, std::string>;  // a table and each table it refers to

// The foreign keys as the catalog has them, each table named as the table lists name it.
ForeignKeys ReadForeignKeys(ado::Connection& connection) {
  ForeignKeys parentsOf;
  auto keys = connection.Execute(kForeignKeys, -1);
  for (; !keys->AtEOF(); keys->MoveNext())
    parentsOf.emplace(Spelt(keys->Fields().Item(0L).Value), Spelt(keys->Fields().Item(1L).Value));
  return parentsOf;
}

// PostgreSQL's keys whose columns can be neither checked at COMMIT nor left empty while rows
// load (clearing: while rows go): not DEFERRABLE (clearing: or restricting a delete, which is
// checked at once), on a column that takes no NULL. Each table as the table lists name it.
ForeignKeys FirmKeys(ado::Connection& connection, bool clearing) {
  ForeignKeys firm;
  auto keys = connection.Execute(
      "SELECT c.relname, CASE WHEN cn.nspname = current_schema() THEN '' ELSE cn.nspname END, p.relname, "
      "CASE WHEN pn.nspname = current_schema() THEN '' ELSE pn.nspname END FROM pg_constraint k "
      "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace cn ON cn.oid = c.relnamespace "
      "JOIN pg_class p ON p.oid = k.confrelid JOIN pg_namespace pn ON pn.oid = p.relnamespace "
      "WHERE k.contype = 'f' AND k.conrelid <> k.confrelid AND " +
          std::string(clearing ? "(NOT k.condeferrable OR k.confdeltype = 'r') AND k.confdeltype IN ('a', 'r')"
                               : "NOT k.condeferrable") +
          " AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = k.conrelid AND a.attnum = ANY (k.conkey) "
          "AND a.attnotnull)",
      -1);
  for (; !keys->AtEOF(); keys->MoveNext()) {
    const auto listed = [&](long at) {
      return ado::ListedTableName({Spelt(keys->Fields().Item(at + 1).Value), Spelt(keys->Fields().Item(at).Value)});
    };
    firm.emplace(listed(0), listed(2));
  }
  return firm;
}

// The tables in an order that loads them (parentsFirst: each after every table its foreign keys
// refer to, as the catalog has the keys) or clears them (each after every table whose keys refer
// to it), and otherwise in the order given. Tables whose keys refer to one another in a ring go
// as one: no order of theirs keeps every key, but every table outside the ring goes before or
// after it as its own keys say, and within it a firm key (FirmKeys) is kept where the ring allows,
// otherwise the order given.
std::vector<std::string> KeyOrder(const ForeignKeys& keys, const std::vector<std::string>& tables, bool parentsFirst,
                                  const ForeignKeys& firm = {}) {
  const size_t n = tables.size();
  std::multimap<std::string, size_t> at;
  for (size_t i = 0; i < n; ++i) at.emplace(tables[i], i);
  // before[i]: the tables that go before table i, by these keys.
  const auto tablesBefore = [&](const ForeignKeys& by) {
    std::vector<std::vector<size_t>> before(n);
    for (const auto& [child, parent] : by) {
      if (child == parent) continue;
      const std::string& first = parentsFirst ? parent : child;
      const auto [c0, c1] = at.equal_range(parentsFirst ? child : parent);
      const auto [f0, f1] = at.equal_range(first);
      for (auto c = c0; c != c1; ++c)
        for (auto f = f0; f != f1; ++f) before[c->second].push_back(f->second);
    }
    return before;
  };
  const std::vector<std::vector<size_t>> before = tablesBefore(keys), firmlyBefore = tablesBefore(firm);
  // The rings (Tarjan's strongly connected components), each numbered.
  std::vector<size_t> ring(n, n), index(n, n), low(n);
  std::vector<size_t> stack;
  std::vector<bool> stacked(n);
  size_t counter = 0, rings = 0;
  const std::function<void(size_t)> visit = [&](size_t v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    stacked[v] = true;
    for (const size_t w : before[v]) {
      if (index[w] == n) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (stacked[w]) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    for (size_t w = n; w != v;) {
      w = stack.back();
      stack.pop_back();
      stacked[w] = false;
      ring[w] = rings;
    }
    ++rings;
  };
  for (size_t i = 0; i < n; ++i)
    if (index[i] == n) visit(i);
  // Ring by ring, the first ready in the order given: one whose tables go after none still to come.
  std::vector<size_t> waiting(rings);
  std::vector<std::vector<size_t>> after(rings);  // the rings that wait for each
  for (size_t i = 0; i < n; ++i)
    for (const size_t w : before[i])
      if (ring[w] != ring[i]) {
        ++waiting[ring[i]];
        after[ring[w]].push_back(ring[i]);
      }
  std::vector<std::string> ordered;
  std::vector<bool> done(rings);
  while (ordered.size() < n) {
    size_t next = rings;
    for (size_t i = 0; i < n && next == rings; ++i)
      if (!done[ring[i]] && waiting[ring[i]] == 0) next = ring[i];
    done[next] = true;
    // The ring's tables, each first ready by its firm keys in the order given, or the first left.
    std::vector<size_t> left;
    for (size_t i = 0; i < n; ++i)
      if (ring[i] == next) left.push_back(i);
    while (!left.empty()) {
      const auto ready = std::find_if(left.begin(), left.end(), [&](size_t i) {
        return std::none_of(firmlyBefore[i].begin(), firmlyBefore[i].end(), [&](size_t w) {
          return w != i && std::find(left.begin(), left.end(), w) != left.end();
        });
      });
      const auto take = ready == left.end() ? left.begin() : ready;
      ordered.push_back(tables[*take]);
      left.erase(take);
    }
    for (const size_t r : after[next]) --waiting[r];
  }
  return ordered;
}

// The keys by which a row can refer to a row not yet inserted when the tables load in this order:
// a key of a table to a table inserted after it (tables whose keys refer to one another) and, with
// itself, to its own table.
ForeignKeys KeysReferringAhead(const ForeignKeys& keys, const std::vector<std::string>& order, bool itself) {
  ForeignKeys ahead;
  for (const auto& [child, parent] : keys) {
    const auto c = std::find(order.begin(), order.end(), child), p = std::find(order.begin(), order.end(), parent);
    if (c != order.end() && p != order.end() && (p > c || (itself && p == c))) ahead.emplace(child, parent);
  }
  return ahead;
}

using HeldKeys = std::map<std::string, std::vector<std::string>>;  // a table and its key columns held back

// The columns of PostgreSQL's keys among these that cannot wait for COMMIT (not declared
// DEFERRABLE; clearing, or restricting a delete, which is checked at once), by table: a load inserts them NULL and sets them once the rows they refer to are
// in; a clear-down empties them before the rows they refer to go (only where the key stops a
// referred row going: CASCADE and SET NULL see to it themselves). Error 5 naming both tables where a
// column takes no NULL.
HeldKeys HeldKeyColumns(ado::Connection& connection, const ForeignKeys& ahead,
                        const std::function<std::string(const std::string&)>& qualified, bool clearing) {
  HeldKeys held;
  for (const auto& [child, parent] : ahead) {
    auto columns = connection.Execute(
        "SELECT a.attname, CASE WHEN a.attnotnull THEN 1 ELSE 0 END, CASE WHEN k.condeferrable THEN 1 ELSE 0 END "
        "FROM pg_constraint k CROSS JOIN LATERAL "
        "unnest(k.conkey) u(n) JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.n "
        "WHERE k.contype = 'f' AND k.conrelid = " +
        ado::QuoteLiteral(ado::QuoteTableName(qualified(child))) + "::regclass AND k.confrelid = " +
        ado::QuoteLiteral(ado::QuoteTableName(qualified(parent))) + "::regclass" +
        (clearing ? " AND (NOT k.condeferrable OR k.confdeltype = 'r') AND k.confdeltype IN ('a', 'r')"
                  : " AND NOT k.condeferrable") +
        " ORDER BY k.conname, a.attnum");
    for (; !columns->AtEOF(); columns->MoveNext()) {
      const std::string column = Spelt(columns->Fields().Item(0L).Value);
      if (columns->Fields().Item(1L).Value.Ascii() == "1")
        vb::Raise(vb::vbErrInvalidProcedureCall, "",
                  "The table " + ShownTableName(child) + " refers to the table " + ShownTableName(parent) +
                      ", and they refer to each other, by a key that cannot wait for COMMIT (it is " +
                      (columns->Fields().Item(2L).Value.Ascii() == "1" ? "ON DELETE RESTRICT" : "not DEFERRABLE") +
                      ") on the column " + vb::NameFromUtf8Side(vb::Utf8Text(column)) + ", which takes no NULL: no order " +
                      (clearing ? "clears" : "loads") + " their rows");
      std::vector<std::string>& list = held[child];
      if (std::find(list.begin(), list.end(), column) == list.end()) list.push_back(column);
    }
  }
  return held;
}

// The columns that tell one row of the table from every other: its primary key, or a unique
// index on columns that take no NULL. Error 5 when it has neither.
std::vector<std::string> RowKey(ado::Connection& connection, const std::string& listed, const std::string& table,
                                const std::string& why) {
  const std::string relation = ado::QuoteLiteral(ado::QuoteTableName(table)) + "::regclass";
  auto key = connection.Execute(
      "SELECT a.attname FROM (SELECT i.indkey FROM pg_index i WHERE i.indrelid = " + relation +
      " AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL AND NOT EXISTS (SELECT 1 FROM "
      "pg_attribute n WHERE n.attrelid = i.indrelid AND n.attnum = ANY (i.indkey::int2[]) AND NOT n.attnotnull) "
      "ORDER BY i.indisprimary DESC, i.indexrelid LIMIT 1) k CROSS JOIN LATERAL unnest(k.indkey::int2[]) "
      "WITH ORDINALITY u(n, o) JOIN pg_attribute a ON a.attrelid = " + relation + " AND a.attnum = u.n ORDER BY u.o");
  std::vector<std::string> columns;
  for (; !key->AtEOF(); key->MoveNext()) columns.push_back(Spelt(key->Fields().Item(0L).Value));
  if (columns.empty())
    vb::Raise(vb::vbErrInvalidProcedureCall, "",
              "The table " + ShownTableName(listed) + " has no primary key by which " + why);
  return columns;
}

// The UPDATE lines that set the key columns a load held back, each row found by its key, once
// every row they refer to is in.
void WriteHeldKeys(ado::Connection& connection, const std::string& table, const std::vector<std::string>& key,
                   const std::vector<std::string>& held, std::string_view dbms,
                   const std::function<void(std::string_view)>& write) {
  const ado::catalog::Dialect dialect = ado::catalog::DialectOf(dbms);
  std::string select, filled;
  for (const std::string& column : key) select += (select.empty() ? "" : ", ") + ado::QuoteIdentifier(column);
  for (const std::string& column : held) {
    select += ", " + ado::QuoteIdentifier(column);
    filled += (filled.empty() ? "" : " OR ") + ado::QuoteIdentifier(column) + " IS NOT NULL";
  }
  auto rs = connection.Execute("SELECT " + select + " FROM ONLY " + ado::QuoteTableName(table) + " WHERE " + filled, -1);
  const std::string head = "UPDATE " + RowsOf(ScriptTableName(table, dialect), dialect) + " SET ";
  for (; !rs->AtEOF(); rs->MoveNext()) {
    std::string set, where;
    for (size_t i = 0; i < held.size(); ++i)
      set += (i ? ", " : "") + ScriptSqlName(held[i], dialect) + " = " +
             clsDBDataScripter::ScriptValue(rs->Fields().Item(static_cast<long>(key.size() + i)), dbms);
    for (size_t i = 0; i < key.size(); ++i)
      where += (i ? " AND " : "") + ScriptSqlName(key[i], dialect) + " = " +
               clsDBDataScripter::ScriptValue(rs->Fields().Item(static_cast<long>(i)), dbms);
    write(head + set + " WHERE " + where);
  }
}

// Error 5 naming the first of these tables whose rows a policy of row-level security hides, some or
// all, from the user reading them: a script of it would hold only the rows the policy shows.
void RefuseHiddenRows(ado::Connection& connection, const std::vector<std::string>& tables,
                      const std::function<std::string(const std::string&)>& qualified) {
  for (const std::string& table : tables) {
    auto active = connection.Execute("SELECT CASE WHEN row_security_active(" +
                                     ado::QuoteLiteral(ado::QuoteTableName(qualified(table))) +
                                     "::regclass) THEN 1 ELSE 0 END, current_user");
    if (active->Fields().Item(0L).Value.Ascii() != "1") continue;
    vb::Raise(vb::vbErrInvalidProcedureCall, "",
              "The table " + ShownTableName(table) + " cannot be read whole: a policy of row-level security hides " +
                  "rows of it from the user " + vb::NameFromUtf8Side(vb::Utf8Text(Spelt(active->Fields().Item(1L).Value))) +
                  ". Script it as a role that bypasses row-level security (a superuser or one with BYPASSRLS), or "
                  "as the table's owner where the table does not FORCE ROW LEVEL SECURITY");
  }
}

// The lines that keep the copy's triggers and rules on these tables from acting on the rows the
// script clears and loads, and those that put them back as they were; what they switch ("triggers",
// "rules", "triggers and rules"), or nothing. PostgreSQL disables the triggers and rules the copy
// has firing on the tables, whatever the source's, and enables each again in the state it had in
// the copy (kept in a table of the load's own until COMMIT), on that table alone: a trigger of a
// partitioned table is a partition's too, in a state of its own. Both kinds are switched whatever
// the source has, since a copy may have one the source lacks; where the copy has none, nothing is
// altered. SQLite has no switch, so each trigger is dropped and created again from the text the
// source keeps, and each goes into dropped (its name and table); it has no rules.
std::string TriggerLines(ado::Connection& connection, const std::vector<std::string>& tables,
                         ado::catalog::Dialect dialect, std::vector<std::string>& off, std::vector<std::string>& on,
                         std::vector<std::pair<std::string, std::string>>& dropped) {
  std::string switched;
  if (dialect == ado::catalog::Dialect::PostgreSQL) {
    std::string relations;
    for (const std::string& table : tables)
      relations += (relations.empty() ? "" : ", ") + ado::QuoteLiteral(ScriptTableName(table, dialect)) + "::regclass";
    if (relations.empty()) return switched;
    // A view's own rule (_RETURN) is what it reads; a table has none of that name.
    static constexpr struct {
      const char *kind, *plural, *saved, *catalog, *own, *relation, *name, *state;
    } kinds[] = {
        {"TRIGGER", "triggers", "qv_triggers", "pg_trigger", "NOT tgisinternal", "tgrelid", "tgname", "tgenabled"},
        {"RULE", "rules", "qv_rules", "pg_rewrite", "rulename <> '_RETURN'", "ev_class", "rulename", "ev_enabled"},
    };
    for (const auto& k : kinds) {
      const std::string onTables = std::string(k.relation) + " IN (" + relations + ")";
      const std::string saved = k.saved, kind = k.kind;
      switched += (switched.empty() ? "" : " and ") + std::string(k.plural);
      off.push_back("CREATE TEMP TABLE " + saved + " ON COMMIT DROP AS SELECT " + k.relation + "::regclass AS rel, " +
                    k.name + " AS name, " + k.state + " AS state FROM " + k.catalog + " WHERE " + k.own + " AND " +
                    k.state + " IN ('O', 'A') AND " + onTables);
      off.push_back("DO $$DECLARE t record; BEGIN FOR t IN SELECT rel, name FROM pg_temp." + saved +
                    " LOOP EXECUTE format('ALTER TABLE ONLY %s DISABLE " + kind + " %I', t.rel, t.name); END LOOP; END$$");
      on.push_back("DO $$DECLARE t record; BEGIN FOR t IN SELECT rel, name, state FROM pg_temp." + saved +
                   " LOOP EXECUTE format('ALTER TABLE ONLY %s ENABLE %s " + kind +
                   " %I', t.rel, CASE t.state WHEN 'A' THEN 'ALWAYS' ELSE '' END, t.name); END LOOP; END$$");
    }
    return switched;
  }
  if (dialect != ado::catalog::Dialect::SQLite) return switched;
  for (const std::string& table : tables) {
    const std::string name = ado::ReadListedTableName(table).Table;
    auto triggers = connection.Execute("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = " +
                                       ado::QuoteLiteral(name) + " COLLATE NOCASE ORDER BY name");
    for (; !triggers->AtEOF(); triggers->MoveNext()) {
      dropped.emplace_back(Spelt(triggers->Fields().Item(0L).Value), name);
      off.push_back("DROP TRIGGER " + ScriptSqlName(dropped.back().first, dialect));
      // The sqlite3 shell takes the CR before a line's end for part of the line break: each CR LF of
      // the text goes with a second CR, so the trigger's text (and a literal in it) comes back whole.
      on.push_back(vb::Replace(Spelt(triggers->Fields().Item(1L).Value), "\r\n", "\r\r\n"));
      switched = "triggers";
    }
  }
  return switched;
}

// The statement that stops a SQLite load before it changes anything where a trigger of the copy's
// own would act on the rows it clears or loads, or would be dropped in place of one of the source's
// (dropped: their names and tables): SQLite cannot switch a trigger off. The copy's trigger that has
// the name of one of the source's on the same table is the source's, dropped and created again; any
// other on these tables is the copy's own, and so is one of the source's names on another table, or
// a temporary one of the loading session of such a name (DROP TRIGGER finds a temporary one first).
// The copy's triggers are left as they are (they are the user's schema); the message names each with
// its table. SQLite has no statement that fails with a message made as it runs (RAISE takes only a
// literal outside the newest versions, and only in a trigger), so the message goes as the path of
// json_extract, which refuses it and quotes it whole. Names are compared as SQLite compares them:
// ASCII letters in either case, others as they are.
std::string CopysOwnTriggersCheck(const std::vector<std::string>& tables,
                                  const std::vector<std::pair<std::string, std::string>>& dropped) {
  std::string names, droppedNames, theSources;
  for (const std::string& table : tables)
    names += (names.empty() ? "" : ", ") + ado::QuoteLiteral(ado::ReadListedTableName(table).Table);
  // A trigger of the source on its table goes as the message names one (each name in double
  // quotes, a quote in it doubled), so one list tells them, however many the source has.
  for (const auto& [trigger, table] : dropped) {
    droppedNames += (droppedNames.empty() ? "" : ", ") + ado::QuoteLiteral(trigger);
    theSources += (theSources.empty() ? "" : ", ") +
                  ado::QuoteLiteral(ado::QuoteIdentifier(trigger) + " ON " + ado::QuoteIdentifier(table));
  }
  const std::string found = dropped.empty() ? "tbl_name COLLATE NOCASE IN (" + names + ")"
                                            : "(tbl_name COLLATE NOCASE IN (" + names + ") OR name COLLATE NOCASE IN (" +
                                                  droppedNames + ")) AND NOT (s = 'main' AND t COLLATE NOCASE IN (" +
                                                  theSources + "))";
  const auto quoted = [](const std::string& column) {
    return "'\"' || replace(" + column + ", '\"', '\"\"') || '\"'";
  };
  return "SELECT json_extract('{}', m) FROM (SELECT 'The copy has triggers of its own, which would act on the rows "
         "this script loads or be dropped in place of triggers of the source: ' || group_concat(t, ', ') || '; the "
         "load stops before anything is changed.' AS m FROM (SELECT t FROM (SELECT s, name, tbl_name, " +
         quoted("name") + " || ' ON ' || " + quoted("tbl_name") + " AS t FROM (SELECT 'main' AS s, name, tbl_name "
         "FROM sqlite_master WHERE type = 'trigger' UNION ALL SELECT 'temp', name, tbl_name FROM sqlite_temp_master "
         "WHERE type = 'trigger')) WHERE " + found + " ORDER BY t)) WHERE m IS NOT NULL";
}

// The columns an INSERT names, in the table's order, by the names the catalog gives: a driver may
// label a column otherwise (the SQLite driver by the text after the last "." of its name). A
// computed column is left out, since no source takes a value for it. A table whose columns the
// catalog does not give, or that has none an INSERT can name, is refused.
std::vector<InsertColumn> InsertColumns(ado::Connection& connection, const std::string& table) {
  const ado::TableName name = ado::ReadListedTableName(table);
  const std::string objectName =
      (name.Schema.empty() ? "" : ado::BracketIdentifier(name.Schema) + ".") + ado::BracketIdentifier(name.Table);
  auto rs = connection.Execute("SELECT name, is_computed, is_identity FROM sys.columns WHERE object_id = OBJECT_ID(" +
                                   ado::QuoteLiteral(objectName) + ") ORDER BY column_id",
                               -1);
  std::vector<InsertColumn> columns;
  bool any = false;
  for (; !rs->AtEOF(); rs->MoveNext()) {
    any = true;
    const ado::Fields& fields = rs->Fields();
    if (fields.Item(1L).Value.Bool()) continue;
    columns.push_back({Spelt(fields.Item(0L).Value), fields.Item(2L).Value.Bool()});
  }
  if (columns.empty())
    vb::Raise(vb::vbErrInvalidProcedureCall, "",
              any ? "The table " + ShownTableName(table) + " has no column a script can insert a value into"
                  : "The columns of the table " + ShownTableName(table) + " cannot be read from the catalog");
  return columns;
}

}  // namespace

void OpenDataSource(ado::Connection& connection, const std::string& dsn, const std::string& user,
                    const std::string& password, const TextSetting* connectionTimeout,
                    const TextSetting& commandTimeout) {
  if (connectionTimeout) connection.ConnectionTimeout = vb::CLng(connectionTimeout->Read());
  connection.CommandTimeout = vb::CLng(commandTimeout.Read());
  // The tools query tables by the names the catalog gave, as it gave them.
  connection.DriverSpelt = true;
  connection.Open("DSN=" + dsn, user, password, -1);
}

std::string ShownTableName(std::string_view catalogName) {
  return vb::NameFromUtf8Side(vb::Utf8Text(std::string(catalogName)));
}

std::optional<std::string> ConnectionMessage(const vb::VbError& error, std::string_view dsn) {
  std::string message;
  if (error.Number == ado::adErrUnreachable)
    message = "Can't connect to the SQL Server, the service may not be running.";
  else if (error.Number == ado::adErrLoginRefused)
    message = "Can't connect to the SQL Server, username or password may be incorrect.";
  else
    return std::nullopt;
  // Which source, and why, in the driver's words as its own client tells them (psql's "password
  // authentication failed", "certificate verify failed", "no encryption"), without the tags of
  // the layers it came through ("[unixODBC]").
  std::string reason;
  for (const char c : error.Description) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank || (!reason.empty() && reason.back() != ' ')) reason += blank ? ' ' : c;
  }
  for (size_t close; vb::FindFirstOfByCharacter(reason, "[") == 0 &&
                     (close = vb::FindFirstOfByCharacter(reason, "]")) != std::string::npos;)
    reason = vb::LTrim(reason.substr(close + 1));
  return message + "\r\n\r\n" + std::string(dsn) + ": " + vb::RTrim(reason);
}

bool ShowConnectionMessage(const vb::VbError& error, std::string_view dsn) {
  const std::optional<std::string> message = ConnectionMessage(error, dsn);
  if (message) vb::MsgBox(*message, vb::vbExclamation);
  return message.has_value();
}

std::string clsDBDataScripter::ScriptValue(const ado::Field& field, std::string_view dbms) {
  const ado::Value& value = field.Value;
  const ado::catalog::Dialect dialect = ado::catalog::DialectOf(dbms);
  if (value.IsNull()) return "null";
  // SQLite reads a number beyond a REAL's range as infinity and has no word for it; PostgreSQL
  // takes the word in quotes.
  if (value.Infinity() != 0) {
    const bool minus = value.Infinity() < 0;
    if (dialect == ado::catalog::Dialect::SQLite) return minus ? "-9e999" : "9e999";
    return minus ? "'-Infinity'" : "'Infinity'";
  }
  // PostgreSQL takes no number for a boolean.
  if (value.GetKind() == ado::Value::KindBoolean)
    return dialect == ado::catalog::Dialect::PostgreSQL ? (value.Bool() ? "true" : "false") : (value.Bool() ? "1" : "0");
  if (value.GetKind() == ado::Value::KindDate) return "'" + DateLiteral(value, field.Type) + "'";
  if (value.GetKind() == ado::Value::KindBinary) return BinaryLiteral(value.Bytes(), dialect);
  // Only a number goes bare, whatever the column's declared type (SQLite keeps a number in a
  // column declared with no type as a number): text that a source kept in a numeric or bit column
  // is quoted, so a cell's data never runs as SQL; text in a date column (no date a VB Date holds)
  // goes as it is stored, quoted. A number keeps the digits the source gave (1.500 stays 1.500).
  if (value.GetKind() == ado::Value::KindNumber) {
    // PostgreSQL reads a bare -0 as the integer 0, whatever the column; a real or double keeps its
    // sign only from text.
    const std::string digits = value.Digits();
    const std::string mantissa = digits.substr(0, digits.find_first_of("eE"));
    if (dialect == ado::catalog::Dialect::PostgreSQL && mantissa.size() > 1 && mantissa.front() == '-' &&
        mantissa.find_first_not_of("0.", 1) == std::string::npos)
      return "'" + digits + "'";
    return digits;
  }
  const std::string text = Spelt(value);
  // A NUL ends a quoted text for the tools that read a script, and the sqlite3 shell reads a CR
  // before a line's end as part of the line break, so SQLite's text holding either is spelt with
  // char(); PostgreSQL's text holds no NUL, and psql keeps a CR.
  if (text.find('\0') != std::string::npos ||
      (dialect == ado::catalog::Dialect::SQLite && text.find('\r') != std::string::npos)) {
    if (dialect != ado::catalog::Dialect::SQLite)
      vb::Raise(vb::vbErrInvalidProcedureCall, "", "holds a NUL character, which the script cannot carry");
    return SpelledText(text);
  }
  return TextLiteral(text, dialect);
}

std::vector<std::string> clsDBDataScripter::Get_DB_Tables(const std::string& strDSN, const std::string& strUsername,
                                                          const std::string& strPassword) {
  try {
    ado::Connection connection;
    OpenDataSource(connection, strDSN, strUsername, strPassword, &setting::ScripterConnectionTimeout, setting::ScripterCommandTimeout);
    ado::Recordset rs;
    rs.Open(kUserTables, connection, ado::adOpenKeyset, ado::adLockOptimistic, -1);
    std::vector<std::string> tables(static_cast<size_t>(rs.RecordCount() + 1));
    size_t next = 0;
    while (!rs.AtBOF() && !rs.AtEOF()) {
      const std::string name = Spelt(rs.Fields().Item("Name").Value);
      if (ValidTableForDBScripter(connection, name, kModule)) tables[next++] = name;
      rs.MoveNext();
    }
    return tables;
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    vb::Screen().MousePointer = vb::vbDefault;
    if (!ShowConnectionMessage(error, strDSN)) vb::ReportError(error, kModule, "Get_DB_Tables");
    return {};
  }
}

bool ValidTableForDBScripter(ado::Connection& connection, const std::string& table, std::string_view module) {
  // Only the column types matter: the query asks for no rows.
  const std::string sql = "SELECT * FROM " + ado::QuoteTableName(table) + " WHERE 1 = 0";
  for (int attempt = 1;; ++attempt) {
    try {
      auto rs = connection.Execute(sql, -1);
      for (const ado::Field& field : rs->Fields())
        if (IsBinaryType(field.Type)) return false;
      return true;
    } catch (const vb::DriverStop&) {
      throw;
    } catch (...) {
      vb::VbError error = vb::CurrentError(std::current_exception());
      if (error.Number == ado::adErrUnreachable && connection.IsOpen() && attempt < kValidityAttempts) {
        vb::DoEvents();
        continue;
      }
      // A failure that closed the connection (the source stopped answering) ends the listing: no
      // table after it can be tested.
      if (!connection.IsOpen()) throw;
      vb::ReportError(error, module, "ValidTableForDBScripter");
      return true;
    }
  }
}

void clsDBDataScripter::ScriptRows(const std::string& table, const std::vector<InsertColumn>& columns, ado::Recordset& rs,
                                   std::string_view dbms, const std::function<void(std::string_view)>& write) {
  const ado::catalog::Dialect dialect = ado::catalog::DialectOf(dbms);
  const std::string name = ScriptTableName(table, dialect);
  std::string head = "INSERT INTO " + name + "(";
  bool identity = false;
  for (size_t i = 0; i < columns.size(); ++i) {
    head += (i ? ", " : "") + ScriptSqlName(columns[i].Name, dialect);
    identity = identity || columns[i].Identity;
  }
  // An identity column takes the value the script gives it only by the source's leave.
  head += std::string(") ") + (identity && dialect == ado::catalog::Dialect::PostgreSQL ? "OVERRIDING SYSTEM VALUE " : "") +
          "VALUES (";
  const bool identityInsert = identity && dialect == ado::catalog::Dialect::SqlServer && !rs.AtEOF();
  if (identityInsert) write("SET IDENTITY_INSERT " + name + " ON");
  std::string line;
  for (; !rs.AtEOF(); rs.MoveNext()) {
    line = head;
    for (long i = 0; i < rs.Fields().Count(); ++i) {
      try {
        line += (i ? ", " : "") + ScriptValue(rs.Fields().Item(i), dbms);
      } catch (vb::VbError& error) {
        error.Description = "A value of the column " + vb::NameFromUtf8Side(rs.Fields().Item(i).Name) + " of the table " +
                            ShownTableName(table) + " " + error.Description;
        throw;
      }
    }
    write(line + ")");
  }
  if (identityInsert) write("SET IDENTITY_INSERT " + name + " OFF");
}

void clsDBDataScripter::ScriptDB(const std::string& strFile, const std::string& strUser,
                                 const std::string& strPassword, const std::string& strName,
                                 const std::vector<std::string>& strScriptTables, bool blnClearDown) {
  ScriptFile script(vb::HostPath(strFile));
  ado::Connection connection;
  // The rows of a table stream into the script, however the user set the data source up.
  connection.RowsAsRead = true;
  OpenDataSource(connection, strName, strUser, strPassword, &setting::ScripterConnectionTimeout, setting::ScripterCommandTimeout);
  const std::string dbms = connection.Dbms();
  const ado::catalog::Dialect dialect = ado::catalog::DialectOf(dbms);
  // Each statement ends as the source's own client (psql, the sqlite3 shell) reads one from a file.
  const std::string_view end = dialect == ado::catalog::Dialect::SqlServer ? "" : ";";
  const auto write = [&script, end](std::string_view line) { script.WriteLine(line, end); };
  // The script's text is in the encoding the connection reads (UTF-8, or a SQL_ASCII database's
  // bytes as they are); a client loading it into a database whose own client encoding is another
  // would otherwise take each byte for a character, or convert bytes that have no encoding.
  std::string defaultSchema;
  if (dialect == ado::catalog::Dialect::PostgreSQL) {
    // A policy of row-level security leaves the rows it hides out of a read without a word; with
    // row security off the server refuses such a read instead.
    connection.Execute("SET row_security = off");
    auto encoding = connection.Execute("SELECT current_setting('client_encoding')");
    write("SET client_encoding = " + ado::QuoteLiteral(Spelt(encoding->Fields().Item(0L).Value)));
    // The settings that change how the copy reads a value, as the connection wrote them: a
    // backslash in plain quotes an ordinary character, NULL in an array no text, money in the
    // units the source counts (its text is read in the locale it was written in), dates and
    // intervals in the server's own styles. Row security off: a load by a role that a policy of
    // the copy holds back stops, rather than clearing and inserting only the rows the policy lets it.
    for (const char* setting : {"SET standard_conforming_strings = on", "SET array_nulls = on",
                                "SET lc_monetary = 'C'", "SET DateStyle = 'ISO, MDY'", "SET IntervalStyle = 'postgres'",
                                "SET row_security = off"})
      write(setting);
    // Every table goes by its schema's name; the source's search path stays for what a value names
    // by a bare name (a regclass).
    auto schemas = connection.Execute(
        "SELECT quote_ident(s) FROM unnest(current_schemas(false)) WITH ORDINALITY u(s, n) ORDER BY n");
    std::string path;
    for (; !schemas->AtEOF(); schemas->MoveNext()) path += (path.empty() ? "" : ", ") + Spelt(schemas->Fields().Item(0L).Value);
    write("SET search_path = " + (path.empty() ? std::string("''") : path));
    auto schema = connection.Execute("SELECT current_schema()");
    if (!schema->AtEOF() && !schema->Fields().Item(0L).Value.IsNull())
      defaultSchema = Spelt(schema->Fields().Item(0L).Value);
  }
  // A table of the default schema (listed by its bare name) by its schema's name as well.
  const auto qualified = [&defaultSchema](const std::string& listed) {
    ado::TableName name = ado::ReadListedTableName(listed);
    if (name.Schema.empty()) name.Schema = defaultSchema;
    return ado::ListedTableName(name);
  };
  const ForeignKeys keys = ReadForeignKeys(connection);
  const bool postgres = dialect == ado::catalog::Dialect::PostgreSQL;
  const std::vector<std::string> inserted =
      KeyOrder(keys, strScriptTables, true, postgres ? FirmKeys(connection, false) : ForeignKeys());
  if (postgres) RefuseHiddenRows(connection, inserted, qualified);
  std::vector<std::string> cleared;
  if (blnClearDown) {
    auto rs = connection.Execute(kUserTables, -1);
    for (; !rs->AtEOF(); rs->MoveNext()) cleared.push_back(Spelt(rs->Fields().Item("Name").Value));
  } else {
    // Cleared in the reverse order of the inserts, which is an order that clears.
    cleared.assign(inserted.rbegin(), inserted.rend());
  }
  cleared = KeyOrder(keys, cleared, false, postgres ? FirmKeys(connection, true) : ForeignKeys());
  // The keys a row may be checked by before the row it refers to is in, or after it went.
  const ForeignKeys insertedAhead = KeysReferringAhead(keys, inserted, true);
  const ForeignKeys clearedAhead =
      KeysReferringAhead(keys, std::vector<std::string>(cleared.rbegin(), cleared.rend()), false);
  // PostgreSQL checks a key not declared DEFERRABLE at once: its columns are held back.
  HeldKeys heldInserted, heldCleared;
  if (dialect == ado::catalog::Dialect::PostgreSQL) {
    heldInserted = HeldKeyColumns(connection, KeysReferringAhead(keys, inserted, false), qualified, false);
    heldCleared = HeldKeyColumns(connection, clearedAhead, qualified, true);
  }
  // The rows whose keys are set after the inserts are found by their own key, read before a line is written.
  std::map<std::string, std::vector<std::string>> rowKeys;
  for (const auto& [table, columns] : heldInserted)
    rowKeys[table] = RowKey(connection, table, qualified(table),
                            "its keys that cannot wait for COMMIT can be set after the rows they refer to");
  std::vector<std::string> touched;
  for (const std::vector<std::string>& tables : {cleared, inserted})
    for (const std::string& table : tables)
      if (std::find(touched.begin(), touched.end(), qualified(table)) == touched.end())
        touched.push_back(qualified(table));
  std::vector<std::string> triggersOff, triggersOn;
  std::vector<std::pair<std::string, std::string>> triggersDropped;
  const std::string switched = TriggerLines(connection, touched, dialect, triggersOff, triggersOn, triggersDropped);
  // A load that fails half-way leaves the copy as it was: the sources' own clients stop at the
  // first error (psql -v ON_ERROR_STOP=1, sqlite3 -bail) and the open transaction goes.
  const bool transaction = dialect != ado::catalog::Dialect::SqlServer;
  if (transaction) write("BEGIN");
  if (!insertedAhead.empty() || !clearedAhead.empty()) {
    const std::string why = !insertedAhead.empty()
                                ? "-- Rows refer to rows of their own table or of a table inserted after theirs: "
                                : "-- Tables cleared refer to one another: ";
    if (dialect == ado::catalog::Dialect::SQLite) {
      script.WriteLine(why + "the foreign keys are checked at COMMIT.");
      write("PRAGMA defer_foreign_keys = ON");
    } else if (dialect == ado::catalog::Dialect::PostgreSQL) {
      script.WriteLine(why + "the foreign keys declared DEFERRABLE are checked at COMMIT" +
                       (heldInserted.empty() && heldCleared.empty()
                            ? ""
                            : "; the columns of the keys that cannot wait stay empty until every row is in") +
                       "; a row that refers to a row of its own table comes after it.");
      write("SET CONSTRAINTS ALL DEFERRED");
    }
  }
  if (dialect == ado::catalog::Dialect::SQLite && !touched.empty()) {
    script.WriteLine("-- A trigger of the copy's own would act on the rows, or be dropped in place of the source's: "
                     "the load stops here, naming it, before anything is changed.");
    write(CopysOwnTriggersCheck(touched, triggersDropped));
  }
  if (!triggersOff.empty()) {
    script.WriteLine(dialect == ado::catalog::Dialect::SQLite
                         ? "-- The triggers of the tables are dropped while the rows are cleared and loaded, and "
                           "created again at the end: the copy gets the source's rows and nothing more."
                         : "-- The " + switched + " of the tables are disabled while the rows are cleared and loaded, "
                           "and enabled again at the end as the copy had them: the copy gets the source's rows and "
                           "nothing more.");
    for (const std::string& line : triggersOff) write(line);
  }
  for (const auto& [table, columns] : heldCleared) {
    std::string set, filled;
    for (const std::string& column : columns) {
      set += (set.empty() ? "" : ", ") + ScriptSqlName(column, dialect) + " = NULL";
      filled += (filled.empty() ? "" : " OR ") + ScriptSqlName(column, dialect) + " IS NOT NULL";
    }
    write("UPDATE " + RowsOf(ScriptTableName(qualified(table), dialect), dialect) + " SET " + set + " WHERE " + filled);
  }
  for (const std::string& table : cleared)
    write("DELETE FROM " + RowsOf(ScriptTableName(qualified(table), dialect), dialect));
  std::set<std::string> sequences, largeObjects;
  for (const std::string& listed : inserted) {
    script.WriteLine();
    const std::string table = qualified(listed);
    std::vector<InsertColumn> columns = InsertColumns(connection, table);
    if (const auto held = heldInserted.find(listed); held != heldInserted.end())
      for (InsertColumn& column : columns)
        column.Held = std::find(held->second.begin(), held->second.end(), column.Name) != held->second.end();
    auto rs = connection.Execute(dialect == ado::catalog::Dialect::PostgreSQL
                                     ? RowsInKeyOrder(connection, table, columns)
                                     : "SELECT " + SelectList(columns, "") + " FROM " + ado::QuoteTableName(table),
                                 -1);
    ScriptRows(table, columns, *rs, dbms, write);
    if (dialect == ado::catalog::Dialect::PostgreSQL) {
      WriteLargeObjects(connection, listed, table, largeObjects, write,
                        [&script](std::string_view line) { script.WriteLine(line); });
      WriteSequences(connection, table, sequences, write);
    }
    if (dialect == ado::catalog::Dialect::SQLite) WriteAutoincrement(connection, table, write);
  }
  for (const std::string& listed : inserted)
    if (const auto held = heldInserted.find(listed); held != heldInserted.end()) {
      script.WriteLine();
      WriteHeldKeys(connection, qualified(listed), rowKeys[listed], held->second, dbms, write);
      heldInserted.erase(held);  // a table listed twice is set once
    }
  if (!triggersOn.empty()) {
    script.WriteLine();
    for (const std::string& line : triggersOn) write(line);
  }
  if (transaction) {
    script.WriteLine();
    write("COMMIT");
  }
  script.Commit();
  connection.Close();
}

}  // namespace qv
