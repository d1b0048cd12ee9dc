// Table and column names as the database tools write them into SQL: plain names as they are,
// others in brackets so that a name can never read as SQL.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Letters, digits and "_", not starting with a digit, and no reserved word of SQL Server.
bool IsPlainSqlName(std::string_view name);
// The name as is when plain, otherwise in brackets with "]" doubled.
std::string ScriptSqlName(std::string_view name);
// A table as the table lists name it (ado::ReadListedTableName), in the script: "Orders",
// "[Order Details]", "[s two].Only".
std::string ScriptTableName(std::string_view listed);

}  // namespace qv
