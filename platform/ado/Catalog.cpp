#include "ado/Catalog.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "ado/Ado.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace ado::catalog {
namespace {

// ASCII letters only, unlike vb::UCase/LCase: the names cased here are the driver's, in UTF-8 where it
// spells them so, and only ASCII keywords are looked for in them; casing by the code page would turn
// the bytes of a UTF-8 character into other letters.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Runs of blanks as one space, no blanks at the ends.
std::string Squeeze(std::string_view s) {
  std::string out;
  for (char c : s) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string TrimWhiteSpace(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Source type names and SQL Server's, one table for both kinds of source.
const std::pair<const char*, const char*> kTypeNames[] = {
    {"integer", "int"},
    {"int", "int"},
    {"int4", "int"},
    {"mediumint", "int"},
    {"smallint", "smallint"},
    {"int2", "smallint"},
    {"tinyint", "tinyint"},
    {"bigint", "bigint"},
    {"int8", "bigint"},
    {"character varying", "varchar"},
    {"varchar", "varchar"},
    {"nvarchar", "nvarchar"},
    {"character", "char"},
    {"char", "char"},
    {"bpchar", "char"},
    {"nchar", "nchar"},
    {"text", "text"},
    {"clob", "text"},
    {"ntext", "ntext"},
    {"boolean", "bit"},
    {"bool", "bit"},
    {"bit", "bit"},
    {"timestamp without time zone", "datetime"},
    {"timestamp", "datetime"},
    {"datetime", "datetime"},
    {"smalldatetime", "smalldatetime"},
    {"timestamp with time zone", "datetimeoffset"},
    {"date", "date"},
    {"time without time zone", "time"},
    {"time", "time"},
    {"numeric", "numeric"},
    {"decimal", "decimal"},
    {"money", "money"},
    {"real", "real"},
    {"float4", "real"},
    {"double precision", "float"},
    {"double", "float"},
    {"float8", "float"},
    {"float", "float"},
    {"bytea", "varbinary"},
    {"blob", "varbinary"},
    {"varbinary", "varbinary"},
    {"binary", "binary"},
    {"image", "image"},
    {"uuid", "uniqueidentifier"},
    {"uniqueidentifier", "uniqueidentifier"},
};

// The length of the type name a PostgreSQL cast names at `at` ("character varying",
// "numeric(10,2)", "pg_catalog.text", "text[]").
size_t CastTypeLength(std::string_view text, size_t at) {
  static const char* const kSpacedTypes[] = {"timestamp without time zone", "timestamp with time zone",
                                             "time without time zone", "time with time zone",
                                             "character varying", "double precision", "bit varying"};
  const std::string rest = Lower(text.substr(at));
  size_t end = 0;
  for (const char* spaced : kSpacedTypes)
    if (rest.rfind(spaced, 0) == 0) end = std::string_view(spaced).size();
  if (end == 0)
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_' ||
                                 rest[end] == '.' || rest[end] == '"'))
      ++end;
  if (end < rest.size() && rest[end] == '(') {
    const size_t close = rest.find(')', end);
    if (close != std::string::npos) end = close + 1;
  }
  while (rest.compare(end, 2, "[]") == 0) end += 2;
  return end;
}

bool IsNumberType(std::string_view sqlServerType) {
  for (const char* type : {"int", "smallint", "tinyint", "bigint", "numeric", "decimal", "money", "real", "float"})
    if (sqlServerType == type) return true;
  return false;
}

// PostgreSQL's casts taken out, and nothing else: "'abc'::character varying" -> "'abc'",
// "nextval('seq'::regclass)" -> "nextval('seq')". A quoted number cast to a number type is that
// number, as PostgreSQL writes a negative one: "'-5'::integer" -> "-5".
std::string WithoutCast(std::string_view text) {
  std::string out;
  bool quoted = false;
  size_t literal = std::string::npos;  // where the last quoted text began in out
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      quoted = !quoted;
      if (quoted && (out.empty() || out.back() != '\'')) literal = out.size();
    }
    if (!quoted && text.compare(i, 2, "::") == 0) {
      size_t at = i + 2;
      while (at < text.size() && text[at] == ' ') ++at;
      const size_t length = CastTypeLength(text, at);
      while (!out.empty() && out.back() == ' ') out.pop_back();
      if (literal != std::string::npos && out.size() >= literal + 2 && out.back() == '\'' &&
          IsNumberType(SqlServerTypeName(text.substr(at, length), Dialect::PostgreSQL))) {
        const std::string inner = out.substr(literal + 1, out.size() - literal - 2);
        if (vb::IsNumberLiteral(inner)) out.replace(literal, std::string::npos, inner);
      }
      i = at + length - 1;
      continue;
    }
    out += text[i];
  }
  // "('abc'::text)": the value alone inside one pair of parentheses.
  if (out.size() > 1 && out.front() == '(' && out.back() == ')') {
    int depth = 0;
    bool wraps = true;
    for (size_t i = 0; i + 1 < out.size() && wraps; ++i) {
      depth += out[i] == '(' ? 1 : out[i] == ')' ? -1 : 0;
      wraps = depth > 0;
    }
    if (wraps) out = TrimWhiteSpace(out.substr(1, out.size() - 2));
  }
  return out;
}

// The catalog statements about one table's columns: the text before the literal naming the table
// (its first quote), the text after it, and the names the answer's fields carry.
struct ColumnStatement {
  Statement Kind;
  const char* Head;
  const char* Tail;
  std::vector<std::string> ColumnNames;
};
const ColumnStatement kColumnStatements[] = {
    {Statement::Columns,
     "SELECT COLUMN_NAME, COLUMN_DEFAULT, DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE FROM "
     "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '",
     "",
     {"Column_Name", "Column_Default", "Data_Type", "Numeric_Precision", "Numeric_Scale"}},
    {Statement::InsertColumns,
     "SELECT NAME, IS_COMPUTED, IS_IDENTITY FROM SYS.COLUMNS WHERE OBJECT_ID = OBJECT_ID('", ") ORDER BY COLUMN_ID",
     {"name", "is_computed", "is_identity"}},
};

// The text of the SQL's first literal, its doubled quotes undone, and what follows the literal;
// false when the literal does not close.
bool ReadLiteral(std::string_view sql, std::string& text, std::string& rest) {
  size_t at = sql.find('\'');
  const std::optional<std::string> literal = at == std::string_view::npos ? std::nullopt : ReadQuoted(sql, at, '\'', '\'');
  if (!literal) return false;
  text = *literal;
  rest = std::string(sql.substr(at));
  return true;
}

}  // namespace

TextSteps::TextSteps(std::string_view text) : text_(text), driverSpelt_(vb::HasHighBytes(text) && vb::IsUtf8(text)) {}

// A lead byte before a quote (a driver's name that is no UTF-8 and holds 81 22) is a byte alone,
// and the quote stays a quote.
std::size_t TextSteps::LengthAt(std::size_t at) const { return driverSpelt_ ? 1 : vb::PairedCharLengthAt(text_, at); }

std::optional<std::string> ReadQuoted(std::string_view text, size_t& at, char open, char close) {
  if (at >= text.size() || text[at] != open) return std::nullopt;
  const TextSteps steps(text);
  std::string inner;
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (const std::size_t length = steps.LengthAt(i); length > 1) {  // a "]" as a second byte is no bracket
      inner += text.substr(i, length);
      ++i;
    } else if (text[i] != close) {
      inner += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == close) {
      inner += close;
      ++i;
    } else {
      at = i + 1;
      return inner;
    }
  }
  return std::nullopt;
}

Dialect DialectOf(std::string_view dbmsName) {
  const std::string name = Lower(dbmsName);
  if (name.find("sqlite") != std::string::npos) return Dialect::SQLite;
  if (name.find("postgres") != std::string::npos) return Dialect::PostgreSQL;
  return Dialect::SqlServer;
}

std::optional<Request> Recognise(std::string_view sql) {
  const std::string squeezed = Squeeze(sql);
  const std::string upper = Upper(squeezed);
  if (upper == "SELECT NAME FROM SYSOBJECTS WHERE TYPE = 'U'") return Request{Statement::UserTables, "", {"Name"}};
  if (upper ==
      "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME")
    return Request{Statement::BaseTables, "", {"TABLE_NAME"}};
  if (upper ==
      "SELECT OBJECT_NAME(PARENT_OBJECT_ID) AS CHILD, OBJECT_NAME(REFERENCED_OBJECT_ID) AS PARENT FROM SYS.FOREIGN_KEYS")
    return Request{Statement::ForeignKeys, "", {"Child", "Parent"}};
  for (const ColumnStatement& statement : kColumnStatements) {
    if (upper.rfind(statement.Head, 0) != 0) continue;
    // The literal is read from the SQL as sent: a run of blanks in a table's name is the name's own.
    std::string table, rest;
    if (!ReadLiteral(sql, table, rest) || Upper(Squeeze(rest)) != statement.Tail) return std::nullopt;
    return Request{statement.Kind, table, statement.ColumnNames};
  }
  return std::nullopt;
}

std::string NativeQuery(const Request& request, Dialect dialect) {
  // The column catalog is asked about a table as the table lists name it.
  const TableName table = ReadListedTableName(request.Table);
  if (dialect == Dialect::SQLite) {
    const std::string tables =
        "SELECT name, NULL AS table_schema FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
    switch (request.Kind) {
      case Statement::UserTables:
        // The tables a virtual table keeps its data in fill again as its rows are inserted.
        return tables + " AND name NOT IN (SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow')";
      case Statement::BaseTables:
        return tables + " ORDER BY name COLLATE NOCASE";
      case Statement::Columns:
        // The precision and scale are read from the declared type ("DECIMAL(10,2)") as it is answered.
        // A generated column (hidden 2 or 3) is a column as PostgreSQL's catalog has one; a virtual
        // table's hidden column (1) is not.
        return "SELECT name, dflt_value, type, NULL, NULL FROM pragma_table_xinfo(" + QuoteLiteral(table.Table) +
               ") WHERE hidden <> 1 ORDER BY cid";
      case Statement::InsertColumns:
        // A generated column (hidden 2 or 3) takes no value; SQLite has no identity that refuses one.
        return "SELECT name, CASE WHEN hidden <> 0 THEN 1 ELSE 0 END, 0 FROM pragma_table_xinfo(" +
               QuoteLiteral(table.Table) + ") ORDER BY cid";
      case Statement::ForeignKeys:
        // A key names the table it refers to in any case: the table's own name is given.
        return "SELECT m.name, NULL, p.name, NULL FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f "
               "JOIN sqlite_master p ON p.type = 'table' AND p.name = f.\"table\" COLLATE NOCASE "
               "WHERE m.type = 'table'";
    }
  }
  // Tables of every user schema, each with its schema unless it is the one a bare name finds.
  const std::string userSchemas = "table_schema NOT IN ('pg_catalog', 'information_schema')";
  const std::string tables =
      "SELECT table_name, CASE WHEN table_schema = current_schema() THEN NULL ELSE table_schema END AS table_schema "
      "FROM "
      "information_schema.tables WHERE table_type = 'BASE TABLE' AND " + userSchemas;
  switch (request.Kind) {
    case Statement::UserTables:
      // A partitioned table's rows are its partitions', which are listed themselves.
      return tables +
             " AND NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
             "WHERE c.relkind = 'p' AND n.nspname = table_schema AND c.relname = table_name)";
    case Statement::BaseTables:
      return tables + " ORDER BY table_name, table_schema";
    case Statement::Columns:
      // A bare name is a table of the schema the table lists name that way, as for InsertColumns:
      // a table of the same name in another schema is listed by both names, and its columns are its own.
      // A bit string keeps its length, so that it never reads as SQL Server's bit, a Boolean.
      // money is a 64-bit count of the smallest unit of the currency lc_monetary names (cents,
      // mostly): its digits are 19, its scale that unit's, so that it never reads as SQL Server's
      // money, a count of ten-thousandths.
      return "SELECT column_name, column_default, CASE WHEN data_type = 'bit' THEN 'bit(' || "
             "character_maximum_length || ')' ELSE data_type END, "
             "CASE WHEN data_type = 'money' THEN 19 ELSE numeric_precision END, "
             "CASE WHEN data_type = 'money' THEN scale(0::money::numeric) ELSE numeric_scale END "
             "FROM information_schema.columns WHERE table_name = " +
             QuoteLiteral(table.Table) + " AND table_schema = " +
             (table.Schema.empty() ? "current_schema()" : QuoteLiteral(table.Schema)) + " ORDER BY ordinal_position";
    case Statement::InsertColumns:
      // The table a bare name finds; flags as numbers, whatever the data source makes of booleans.
      return "SELECT column_name, CASE WHEN is_generated = 'ALWAYS' THEN 1 ELSE 0 END, "
             "CASE WHEN is_identity = 'YES' THEN 1 ELSE 0 END FROM information_schema.columns WHERE table_name = " +
             QuoteLiteral(table.Table) + " AND table_schema = " +
             (table.Schema.empty() ? "current_schema()" : QuoteLiteral(table.Schema)) + " ORDER BY ordinal_position";
    case Statement::ForeignKeys: {
      const auto schemaOf = [](const char* alias) {
        return std::string("CASE WHEN ") + alias + ".nspname = current_schema() THEN NULL ELSE " + alias + ".nspname END";
      };
      return "SELECT c.relname, " + schemaOf("cn") + ", p.relname, " + schemaOf("pn") +
             " FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
             "JOIN pg_namespace cn ON cn.oid = c.relnamespace JOIN pg_class p ON p.oid = k.confrelid "
             "JOIN pg_namespace pn ON pn.oid = p.relnamespace WHERE k.contype = 'f'";
    }
  }
  return {};
}

std::string SqlServerTypeName(std::string_view nativeType, Dialect dialect) {
  std::string name = Lower(TrimWhiteSpace(nativeType));
  // PostgreSQL's bit(n) is a string of bits, no flag.
  if (dialect == Dialect::PostgreSQL && name.rfind("bit(", 0) == 0) return name;
  const size_t size = name.find('(');
  if (size != std::string::npos) name = TrimWhiteSpace(name.substr(0, size));
  // SQLite keeps a whole number of any column whose type names "INT" (INT, SMALLINT, TINYINT ...,
  // its INTEGER affinity) in 64 bits.
  if (dialect == Dialect::SQLite && name.find("int") != std::string::npos) return "bigint";
  for (const auto& [native, sqlServer] : kTypeNames)
    if (name == native) return sqlServer;
  return name;
}

std::string SqlServerDefault(std::string_view nativeDefault, Dialect dialect) {
  std::string text = TrimWhiteSpace(nativeDefault);
  if (text.empty()) return text;
  if (dialect == Dialect::PostgreSQL) text = WithoutCast(text);
  const std::string lower = Lower(text);
  for (const char* now : {"current_timestamp", "now()", "(current_timestamp)", "(now())", "localtimestamp",
                          "datetime('now')", "(datetime('now'))", "getdate()", "(getdate())"})
    if (lower == now) return "(getdate())";
  if (lower == "true") return "(1)";
  if (lower == "false") return "(0)";
  return "(" + text + ")";
}

}  // namespace ado::catalog
