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
  Columns,     // SELECT Column_Name, Column_Default, Data_Type FROM INFORMATION_SCHEMA.Columns WHERE Table_Name = '...'
};
struct Request {
  Statement Kind;
  std::string Table;  // Columns: the table named by the literal
  std::vector<std::string> ColumnNames;  // the names the answer's fields carry
};
// The catalog statement the SQL is, compared without regard to case and runs of blanks.
std::optional<Request> Recognise(std::string_view sql);

// The source's own query answering the request; its columns come in the request's order.
std::string NativeQuery(const Request& request, Dialect dialect);

// "character varying" -> "varchar", "INTEGER" -> "int", "varchar(20)" -> "varchar" ...; a name
// not in the table comes back lower-cased without its size.
std::string SqlServerTypeName(std::string_view nativeType);
// A column default in SQL Server's form: "(getdate())", "(0)", "('abc')"; empty stays empty.
std::string SqlServerDefault(std::string_view nativeDefault, Dialect dialect);

}  // namespace ado::catalog
