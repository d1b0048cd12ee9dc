#include "database/clsDBDataScripter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "ado/Catalog.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "database/ScriptFile.h"
#include "database/SqlNames.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/HostEdge.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"

namespace qv {
namespace {

constexpr const char* kModule = "clsDBDataScripter";
constexpr const char* kUserTables = "SELECT Name FROM sysObjects WHERE Type = 'u'";
constexpr const char* kForeignKeys =
    "SELECT OBJECT_NAME(parent_object_id) AS Child, OBJECT_NAME(referenced_object_id) AS Parent FROM sys.foreign_keys";
constexpr int kValidityAttempts = 3;
constexpr const char* kConnectionTimeoutKey = "aiwera45dieuf";
constexpr const char* kCommandTimeoutKey = "wae456faediruf";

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

// Bytes as the source writes a binary literal.
std::string BinaryLiteral(const std::string& bytes, ado::catalog::Dialect dialect) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  switch (dialect) {
    case ado::catalog::Dialect::SQLite: return "X'" + hex + "'";
    case ado::catalog::Dialect::PostgreSQL: return "E'\\\\x" + hex + "'";
    default: return "0x" + hex;
  }
}

// Text as a literal the source reads back as the same text. PostgreSQL reads a backslash in
// plain quotes as an escape when standard_conforming_strings is off (a setting of the database or
// the role that older applications still use), so text holding one goes as E'...' with each
// backslash doubled, which every setting reads alike.
std::string TextLiteral(std::string_view text, ado::catalog::Dialect dialect) {
  const std::string quoted = DoubleQuotesForSQL(text);
  if (dialect != ado::catalog::Dialect::PostgreSQL || quoted.find('\\') == std::string::npos) return "'" + quoted + "'";
  std::string escaped = "E'";
  for (const char c : quoted) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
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
  const std::string relation = ado::QuoteLiteral(ado::QuoteTableName(table)) + "::regclass";
  auto sequences = connection.Execute(
      "SELECT quote_ident(n.nspname) || '.' || quote_ident(s.relname) FROM pg_class s "
      "JOIN pg_namespace n ON n.oid = s.relnamespace WHERE s.relkind = 'S' AND s.oid IN ("
      "SELECT d.refobjid FROM pg_depend d JOIN pg_attrdef a ON d.classid = 'pg_attrdef'::regclass AND d.objid = a.oid "
      "WHERE a.adrelid = " + relation + " AND d.refclassid = 'pg_class'::regclass "
      "UNION SELECT d.objid FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.refclassid = "
      "'pg_class'::regclass AND d.refobjid = " + relation + " AND d.deptype IN ('a', 'i')) ORDER BY 1");
  std::vector<std::string> names;
  for (; !sequences->AtEOF(); sequences->MoveNext()) names.push_back(sequences->Fields().Item(0L).Value.Text());
  for (const std::string& name : names) {
    if (!done.insert(name).second) continue;
    // The name comes quoted by the server.
    auto state = connection.Execute("SELECT last_value, CASE WHEN is_called THEN 'true' ELSE 'false' END FROM " + name);
    if (state->AtEOF()) continue;
    write("SELECT setval(" + TextLiteral(name, ado::catalog::Dialect::PostgreSQL) + ", " +
          state->Fields().Item(0L).Value.Text() + ", " + state->Fields().Item(1L).Value.Text() + ")");
  }
}

// The columns for a SELECT, quoted, each after the prefix ("t.").
std::string SelectList(const std::vector<InsertColumn>& columns, const std::string& prefix) {
  std::string select;
  for (size_t i = 0; i < columns.size(); ++i) select += (i ? ", " : "") + prefix + ado::QuoteIdentifier(columns[i].Name);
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
    child.push_back(key->Fields().Item(0L).Value.Text());
    parent.push_back(key->Fields().Item(1L).Value.Text());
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

// The lines that set the table's AUTOINCREMENT counter (SQLite keeps it in sqlite_sequence) where
// the source's stands, so the copy's next ordinary insert takes a new value, not one that a row
// since deleted had; the row is put in anew, since a table the script leaves empty has none.
void WriteAutoincrement(ado::Connection& connection, const std::string& table,
                        const std::function<void(std::string_view)>& write) {
  if (connection.Execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")->AtEOF())
    return;
  const std::string name = ado::ReadListedTableName(table).Table;
  auto counter = connection.Execute("SELECT seq FROM sqlite_sequence WHERE name = " + ado::QuoteLiteral(name));
  if (counter->AtEOF() || counter->Fields().Item(0L).Value.IsNull()) return;
  const std::string literal = TextLiteral(name, ado::catalog::Dialect::SQLite);
  write("DELETE FROM sqlite_sequence WHERE name = " + literal);
  write("INSERT INTO sqlite_sequence(name, seq) VALUES (" + literal + ", " + counter->Fields().Item(0L).Value.Text() +
        ")");
}

using ForeignKeys = std::multimap<std::string, std::string>;  // a table and each table it refers to

// The foreign keys as the catalog has them, each table named as the table lists name it.
ForeignKeys ReadForeignKeys(ado::Connection& connection) {
  ForeignKeys parentsOf;
  auto keys = connection.Execute(kForeignKeys, -1);
  for (; !keys->AtEOF(); keys->MoveNext())
    parentsOf.emplace(keys->Fields().Item(0L).Value.Text(), keys->Fields().Item(1L).Value.Text());
  return parentsOf;
}

// The tables in an order that clears them: each after every table whose foreign keys refer to it,
// as the catalog has the keys, and otherwise in the order given. Tables whose keys refer to one
// another in a ring keep the order given among them (no order clears them while the keys are
// checked).
std::vector<std::string> ChildrenFirst(const ForeignKeys& keys, const std::vector<std::string>& tables) {
  ForeignKeys parentsOf;
  for (const auto& [child, parent] : keys)
    if (child != parent) parentsOf.emplace(child, parent);
  // For each table, how many of the others still to clear are its children.
  std::map<std::string, size_t> children;
  for (const std::string& table : tables) {
    const auto [first, last] = parentsOf.equal_range(table);
    for (auto key = first; key != last; ++key) ++children[key->second];
  }
  std::vector<std::string> ordered;
  std::vector<bool> done(tables.size());
  while (ordered.size() < tables.size()) {
    size_t next = tables.size();
    for (size_t i = 0; i < tables.size() && next == tables.size(); ++i)
      if (!done[i] && children[tables[i]] == 0) next = i;
    if (next == tables.size())  // a ring: the first still to clear
      next = static_cast<size_t>(std::find(done.begin(), done.end(), false) - done.begin());
    done[next] = true;
    ordered.push_back(tables[next]);
    const auto [first, last] = parentsOf.equal_range(tables[next]);
    for (auto key = first; key != last; ++key)
      if (children[key->second] > 0) --children[key->second];
  }
  return ordered;
}

// The tables in an order that loads them: each after every table its foreign keys refer to, and
// otherwise in the order given.
std::vector<std::string> ParentsFirst(const ForeignKeys& keys, const std::vector<std::string>& tables) {
  std::vector<std::string> ordered = ChildrenFirst(keys, std::vector<std::string>(tables.rbegin(), tables.rend()));
  std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

// Whether a row can refer to a row not yet inserted when the tables load in this order: a table
// refers to itself, or to a table inserted after it (tables whose keys refer to one another).
bool KeysReferAhead(const ForeignKeys& keys, const std::vector<std::string>& order) {
  for (const auto& [child, parent] : keys) {
    const auto c = std::find(order.begin(), order.end(), child), p = std::find(order.begin(), order.end(), parent);
    if (c != order.end() && p != order.end() && p >= c) return true;
  }
  return false;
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
    columns.push_back({fields.Item(0L).Value.Text(), fields.Item(2L).Value.Bool()});
  }
  if (columns.empty())
    vb::Raise(vb::vbErrInvalidProcedureCall, "",
              any ? "The table " + ShownTableName(table) + " has no column a script can insert a value into"
                  : "The columns of the table " + ShownTableName(table) + " cannot be read from the catalog");
  return columns;
}

}  // namespace

void OpenDataSource(ado::Connection& connection, const std::string& dsn, const std::string& user,
                    const std::string& password, std::string_view connectionTimeoutKey,
                    std::string_view commandTimeoutKey) {
  if (!connectionTimeoutKey.empty()) connection.ConnectionTimeout = vb::CLng(Options::ReadText(connectionTimeoutKey, "30"));
  connection.CommandTimeout = vb::CLng(Options::ReadText(commandTimeoutKey, "30"));
  // The tools query tables by the names the catalog gave, as it gave them.
  connection.DriverSpelt = true;
  connection.Open("DSN=" + dsn, user, password, -1);
}

std::string ShownTableName(std::string_view catalogName) { return vb::NameFromUtf8Side(catalogName); }

bool ShowConnectionMessage(long errorNumber) {
  if (errorNumber == ado::adErrUnreachable) {
    vb::MsgBox("Can't connect to the SQL Server, the service may not be running.", vb::vbExclamation);
    return true;
  }
  if (errorNumber == ado::adErrLoginRefused) {
    vb::MsgBox("Can't connect to the SQL Server, username or password may be incorrect.", vb::vbExclamation);
    return true;
  }
  return false;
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
  if (value.GetKind() == ado::Value::KindBinary) return BinaryLiteral(value.Text(), dialect);
  // Only a number goes bare, whatever the column's declared type (SQLite keeps a number in a
  // column declared with no type as a number): text that a source kept in a numeric or bit column
  // is quoted, so a cell's data never runs as SQL; text in a date column (no date a VB Date holds)
  // goes as it is stored, quoted. A number keeps the digits the source gave (1.500 stays 1.500).
  if (value.GetKind() == ado::Value::KindNumber) return value.Digits();
  const std::string text = value.Text();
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
    OpenDataSource(connection, strDSN, strUsername, strPassword, kConnectionTimeoutKey, kCommandTimeoutKey);
    ado::Recordset rs;
    rs.Open(kUserTables, connection, ado::adOpenKeyset, ado::adLockOptimistic, -1);
    std::vector<std::string> tables(static_cast<size_t>(rs.RecordCount() + 1));
    size_t next = 0;
    while (!rs.AtBOF() && !rs.AtEOF()) {
      const std::string name = rs.Fields().Item("Name").Value.Text();
      if (ValidTableForDBScripter(connection, name, kModule)) tables[next++] = name;
      rs.MoveNext();
    }
    return tables;
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    vb::Screen().MousePointer = vb::vbDefault;
    if (!ShowConnectionMessage(error.Number)) vb::ReportError(error, kModule, "Get_DB_Tables");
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
        error.Description = "A value of the column " + rs.Fields().Item(i).Name + " of the table " +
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
  OpenDataSource(connection, strName, strUser, strPassword, kConnectionTimeoutKey, kCommandTimeoutKey);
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
    auto encoding = connection.Execute("SELECT current_setting('client_encoding')");
    write("SET client_encoding = " + ado::QuoteLiteral(encoding->Fields().Item(0L).Value.Text()));
    // The settings that change how the copy reads a value, as the connection wrote them: a
    // backslash in plain quotes an ordinary character, NULL in an array no text, money in the
    // units the source counts (its text is read in the locale it was written in), dates and
    // intervals in the server's own styles.
    for (const char* setting : {"SET standard_conforming_strings = on", "SET array_nulls = on",
                                "SET lc_monetary = 'C'", "SET DateStyle = 'ISO, MDY'", "SET IntervalStyle = 'postgres'"})
      write(setting);
    // Every table goes by its schema's name; the source's search path stays for what a value names
    // by a bare name (a regclass).
    auto schemas = connection.Execute(
        "SELECT quote_ident(s) FROM unnest(current_schemas(false)) WITH ORDINALITY u(s, n) ORDER BY n");
    std::string path;
    for (; !schemas->AtEOF(); schemas->MoveNext()) path += (path.empty() ? "" : ", ") + schemas->Fields().Item(0L).Value.Text();
    write("SET search_path = " + (path.empty() ? std::string("''") : path));
    auto schema = connection.Execute("SELECT current_schema()");
    if (!schema->AtEOF() && !schema->Fields().Item(0L).Value.IsNull())
      defaultSchema = schema->Fields().Item(0L).Value.Text();
  }
  // A table of the default schema (listed by its bare name) by its schema's name as well.
  const auto qualified = [&defaultSchema](const std::string& listed) {
    ado::TableName name = ado::ReadListedTableName(listed);
    if (name.Schema.empty()) name.Schema = defaultSchema;
    return ado::ListedTableName(name);
  };
  const ForeignKeys keys = ReadForeignKeys(connection);
  const std::vector<std::string> inserted = ParentsFirst(keys, strScriptTables);
  // A load that fails half-way leaves the copy as it was: the sources' own clients stop at the
  // first error (psql -v ON_ERROR_STOP=1, sqlite3 -bail) and the open transaction goes.
  const bool transaction = dialect != ado::catalog::Dialect::SqlServer;
  if (transaction) write("BEGIN");
  if (KeysReferAhead(keys, inserted)) {
    if (dialect == ado::catalog::Dialect::SQLite) {
      script.WriteLine("-- Rows refer to rows of their own table or of a table inserted after theirs: the foreign keys "
                       "are checked at COMMIT.");
      write("PRAGMA defer_foreign_keys = ON");
    } else if (dialect == ado::catalog::Dialect::PostgreSQL) {
      script.WriteLine("-- Rows refer to rows of their own table or of a table inserted after theirs: the foreign keys "
                       "declared DEFERRABLE are checked at COMMIT; a row that refers to a row of its own table comes "
                       "after it.");
      write("SET CONSTRAINTS ALL DEFERRED");
    }
  }
  std::vector<std::string> cleared;
  if (blnClearDown) {
    auto rs = connection.Execute(kUserTables, -1);
    for (; !rs->AtEOF(); rs->MoveNext()) cleared.push_back(rs->Fields().Item("Name").Value.Text());
  } else {
    // Cleared in the reverse order of the inserts, which is an order that clears.
    cleared.assign(inserted.rbegin(), inserted.rend());
  }
  for (const std::string& table : ChildrenFirst(keys, cleared))
    write("DELETE FROM " + RowsOf(ScriptTableName(qualified(table), dialect), dialect));
  std::set<std::string> sequences;
  for (const std::string& listed : inserted) {
    script.WriteLine();
    const std::string table = qualified(listed);
    const std::vector<InsertColumn> columns = InsertColumns(connection, table);
    auto rs = connection.Execute(dialect == ado::catalog::Dialect::PostgreSQL
                                     ? RowsInKeyOrder(connection, table, columns)
                                     : "SELECT " + SelectList(columns, "") + " FROM " + ado::QuoteTableName(table),
                                 -1);
    ScriptRows(table, columns, *rs, dbms, write);
    if (dialect == ado::catalog::Dialect::PostgreSQL) WriteSequences(connection, table, sequences, write);
    if (dialect == ado::catalog::Dialect::SQLite) WriteAutoincrement(connection, table, write);
  }
  if (transaction) {
    script.WriteLine();
    write("COMMIT");
  }
  script.Commit();
  connection.Close();
}

}  // namespace qv
