// Table and column names as the database tools write them into SQL: plain names as they are,
// others quoted as the source quotes names, so that a name can never read as SQL and the source
// reads the script back.
#pragma once

#include <string>
#include <string_view>

#include "ado/Catalog.h"

namespace qv {

// Letters, digits and "_", not starting with a digit, and no reserved word of SQL Server.
bool IsPlainSqlName(std::string_view name);
// The name as is when plain, otherwise quoted for the source: in brackets with "]" doubled for SQL
// Server, in double quotes with '"' doubled for the others (SQLite reads no "]" inside brackets,
// PostgreSQL no brackets at all).
std::string ScriptSqlName(std::string_view name, ado::catalog::Dialect dialect);
// A table as the table lists name it (ado::ReadListedTableName), in the script: "Orders",
// "[Order Details]", "[s two].Only" for SQL Server.
std::string ScriptTableName(std::string_view listed, ado::catalog::Dialect dialect);

}  // namespace qv
