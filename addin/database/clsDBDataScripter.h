// clsDBDataScripter: lists the tables of a data source whose data can be scripted, and writes a
// data script that clears tables and inserts every row of the chosen ones again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/Ado.h"
#include "core/OptionKeys.h"

namespace qv {

// A column of a table as the script inserts it.
struct InsertColumn {
  std::string Name;
  bool Identity = false;
  // A key column inserted NULL and set after the rows it refers to are in.
  bool Held = false;
};

class clsDBDataScripter {
 public:
  // DELETE lines (every user table when clearDown, else the script tables, the last inserted
  // cleared first; either way a table whose foreign keys refer to another is cleared before it),
  // then per table, parents first whatever the list's order (tables in a ring of keys together,
  // the keys checked at COMMIT; PostgreSQL's keys that cannot wait inserted NULL and set by UPDATE
  // after), an empty line and one INSERT line per
  // row, naming the columns as the catalog does and leaving the computed ones out; a table with an
  // identity column gets OVERRIDING SYSTEM VALUE (PostgreSQL) or SET IDENTITY_INSERT ON and OFF
  // round its rows (SQL Server), and its sequences (PostgreSQL: those its columns' defaults draw on
  // too) or AUTOINCREMENT counter (SQLite: removed where the source has none) are set as the
  // source's stand. The script is UTF-8
  // whatever the database's encoding (a PostgreSQL SQL_ASCII database's bytes go as they are); a
  // PostgreSQL one says which on its first line, then the settings a copy reads the values by and
  // the source's search path, and names every table by its schema. A PostgreSQL or SQLite script
  // ends each statement with ";", as psql and the sqlite3 shell read them, and runs in one
  // transaction, its keys checked at COMMIT where rows refer ahead (told in a comment), the copy's
  // triggers (and PostgreSQL's rules) on the tables kept from acting on the rows (PostgreSQL:
  // disabled and enabled again; SQLite: dropped and created again from the source's text). A
  // PostgreSQL table is read, and a script loads, with row security off: a table a policy hides
  // rows of is refused by name, and a load a policy holds back stops. The large objects a
  // PostgreSQL row names are copied under their numbers. The file is replaced only by a complete
  // script.
  void ScriptDB(const std::string& strFile, const std::string& strUser, const std::string& strPassword,
                const std::string& strName, const std::vector<std::string>& strScriptTables, bool blnClearDown);
  // One slot per user table plus one: the scriptable names from slot 0, the rest empty. No slots
  // when the source cannot be read (the person was told why).
  std::vector<std::string> Get_DB_Tables(const std::string& strDSN, const std::string& strUsername,
                                         const std::string& strPassword);

  // A field's value as the script writes it for the source's kind of server (its DBMS name), so
  // that the same kind of server reads it back as the same value: a Boolean, an infinite number
  // and bytes in that server's own form, a number bare with the source's digits whatever its
  // column's type, SQLite text holding a NUL or a CR spelt with char(). Error 5 for text holding a NUL
  // that another server's literal cannot carry.
  static std::string ScriptValue(const ado::Field& field, std::string_view dbms = {});
  // The INSERT lines of the table's rows, read from the recordset (its fields in the columns'
  // order), for the source's kind of server (its DBMS name).
  static void ScriptRows(const std::string& table, const std::vector<InsertColumn>& columns, ado::Recordset& rs,
                         std::string_view dbms, const std::function<void(std::string_view)>& write);
};

// A connection opened on the data source, its time-outs read from those settings (no connection
// setting: the connection time-out stays as it is). Its SQL is in the driver's spelling
// (ado::Connection::DriverSpelt): the names in it are the catalog's own.
void OpenDataSource(ado::Connection& connection, const std::string& dsn, const std::string& user,
                    const std::string& password, const TextSetting* connectionTimeout,
                    const TextSetting& commandTimeout);
// True when the table has no binary column. The query asks for no rows; a general failure is
// tried three times, then reported (with the module's name) and the table counts as valid.
bool ValidTableForDBScripter(ado::Connection& connection, const std::string& table, std::string_view module);
// A table's name as the tools show it and make code of it: the catalog's name (the driver's text)
// in the code page, a character the code page lacks as "?", as VB is handed it. Whatever shows it
// keeps the catalog's own spelling beside it (an item's Tag): the tools query the table, and a data
// script names it, by that spelling alone.
std::string ShownTableName(std::string_view catalogName);
// The two connection messages for a connection that failed (the source unreachable, the login
// refused), each followed by the data source's name and the driver's own reason; none for any
// other error. ShowConnectionMessage shows it: true when it did.
std::optional<std::string> ConnectionMessage(const vb::VbError& error, std::string_view dsn);
bool ShowConnectionMessage(const vb::VbError& error, std::string_view dsn);

}  // namespace qv
