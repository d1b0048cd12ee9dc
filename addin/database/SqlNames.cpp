/*
 * Decides whether a name can stand bare in a script and quotes it when it cannot. A listed table
 * name is first split into schema and table, and each part then takes the same test and quoting.
 */
#include "database/SqlNames.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "ado/Ado.h"
#include "database/ReservedWords.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

using ado::catalog::Dialect;
using WordSet = std::set<std::string, vb::ILess>;

const WordSet& ReservedWords(Dialect dialect) {
  static const auto of = [](std::span<const std::string_view> words) { return WordSet(words.begin(), words.end()); };
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const WordSet sqlServer = of(SqlServerReservedWords()), sqlite = of(SQLiteKeywords()),
                       postgres = of(PostgreSQLReservedWords());
  switch (dialect) {
    case Dialect::SQLite: return sqlite;
    case Dialect::PostgreSQL: return postgres;
    default: return sqlServer;
  }
}

}  // namespace

bool IsPlainSqlName(std::string_view name, Dialect dialect) {
  // An empty name returns before its first character is read. The cast matters because isdigit is
  // undefined for negative char values.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  const bool nameChars = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
  // PostgreSQL folds a bare name to lower case.
  if (dialect == Dialect::PostgreSQL && std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return false;
  return nameChars && ReservedWords(dialect).count(std::string(name)) == 0;
}

std::string ScriptSqlName(std::string_view name, Dialect dialect) {
  if (IsPlainSqlName(name, dialect)) return std::string(name);
  return dialect == Dialect::SqlServer ? ado::BracketIdentifier(name) : ado::QuoteIdentifier(name);
}

std::string ScriptTableName(std::string_view listed, Dialect dialect) {
  const ado::TableName name = ado::ReadListedTableName(listed);
  // Quoting each part apart keeps the dot a separator: dbo and Order Details give dbo.[Order
  // Details] for SQL Server.
  return (name.Schema.empty() ? "" : ScriptSqlName(name.Schema, dialect) + ".") + ScriptSqlName(name.Table, dialect);
}

}  // namespace qv
