// The catalog statements the database tools send, as SQL Server understands them, answered by
// sources that are not SQL Server from their own catalog: the statement recognised, the source's
// own query, and its type names and default texts turned into SQL Server's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ado::catalog {

enum class Dialect { SqlServer, SQLite, PostgreSQL };
Dialect DialectOf(std::string_view dbmsName);

enum class Statement {
  UserTables,  // SELECT Name FROM sysObjects WHERE Type = 'u'
  BaseTables,  // SELECT TABLE_NAME FROM INFORMATION_SCHEMA.Tables WHERE Table_Type = 'BASE TABLE' ORDER BY TABLE_NAME
  // SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM INFORMATION_SCHEMA.Columns
  // WHERE Table_Name = '...'
  Columns,
  // SELECT name, is_computed, is_identity FROM sys.columns WHERE object_id = OBJECT_ID('...') ORDER BY column_id,
  // the literal naming the table in brackets ("[Order Details]", "[s two].[Only]"): every column a
  // SELECT * gives, in its order, with whether its value is computed (an INSERT cannot name it) and
  // whether it is an identity (an INSERT names it only by the source's leave).
  InsertColumns,
  // SELECT OBJECT_NAME(parent_object_id) AS Child, OBJECT_NAME(referenced_object_id) AS Parent FROM sys.foreign_keys:
  // one row a foreign key, the table holding it and the table it refers to, each as the table
  // lists name it.
  ForeignKeys,
};
struct Request {
  Statement Kind;
  std::string Table;  // Columns, InsertColumns: the table named by the literal
  std::vector<std::string> ColumnNames;  // the names the answer's fields carry
};
// Text the tools hand a driver, read character by character where a quote or bracket is looked
// for. Text that is UTF-8 throughout is the driver's own spelling (a name a catalog gave, kept as
// it came, which goes to the driver as it is) and steps by byte: no byte of a UTF-8 character but
// its first is ASCII. Other text is the code page's and steps by its characters (ゾ, 83 5D in 932,
// holds no "]"), whose second byte may be ASCII.
class TextSteps {
 public:
  explicit TextSteps(std::string_view text);
  // The length of the character that begins at `at`.
  std::size_t LengthAt(std::size_t at) const;

 private:
  std::string_view text_;
  bool driverSpelt_;
};

// The text quoted by `open` and `close` that begins at `at` (a doubled `close` inside is one), and
// `at` moved behind it; nothing when none begins there or it does not close.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& at, char open, char close);

// The catalog statement the SQL is, compared without regard to case and runs of blanks.
std::optional<Request> Recognise(std::string_view sql);

// The source's own query answering the request; its columns come in the request's order.
std::string NativeQuery(const Request& request, Dialect dialect);

// "character varying" -> "varchar", "INTEGER" -> "int", "varchar(20)" -> "varchar" ...; a name
// not in the table comes back lower-cased without its size. SQLite's every name holding "INT"
// ("INTEGER", "SMALLINT", "TINYINT") is "bigint" (it holds 64 bits); PostgreSQL's "bit(4)", a
// string of bits, keeps its size.
std::string SqlServerTypeName(std::string_view nativeType, Dialect dialect = Dialect::SqlServer);
// A column default in SQL Server's form: "(getdate())", "(0)", "('abc')"; empty stays empty.
std::string SqlServerDefault(std::string_view nativeDefault, Dialect dialect);

}  // namespace ado::catalog
