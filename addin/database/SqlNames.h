// Table and column names as the database tools write them into SQL: plain names as they are,
// others quoted as the source quotes names, so that a name can never read as SQL and the source
// reads the script back.
#pragma once

#include <string>
#include <string_view>

#include "ado/Catalog.h"

namespace qv {

// Whether the source reads the name back bare as the same name: letters, digits and "_", not
// starting with a digit, and no word of the source's own (ReservedWords.h); for PostgreSQL, which
// folds bare names to lower case, no capital either.
bool IsPlainSqlName(std::string_view name, ado::catalog::Dialect dialect);
// The name as is when plain, otherwise quoted for the source: in brackets with "]" doubled for SQL
// Server, in double quotes with '"' doubled for the others (SQLite reads no "]" inside brackets,
// PostgreSQL no brackets at all).
std::string ScriptSqlName(std::string_view name, ado::catalog::Dialect dialect);
// A table as the table lists name it (ado::ReadListedTableName), in the script: Orders,
// [Order Details] and [s two].Only for SQL Server, "s two"."Only" for PostgreSQL.
std::string ScriptTableName(std::string_view listed, ado::catalog::Dialect dialect);

}  // namespace qv
