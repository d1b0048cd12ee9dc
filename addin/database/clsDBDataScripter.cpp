#include "database/clsDBDataScripter.h"

#include <cstdio>

#include "ado/Catalog.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "database/ScriptFile.h"
#include "database/SqlNames.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"

namespace qv {
namespace {

constexpr const char* kModule = "clsDBDataScripter";
constexpr const char* kUserTables = "SELECT Name FROM sysObjects WHERE Type = 'u'";
constexpr int kValidityAttempts = 3;
constexpr const char* kConnectionTimeoutKey = "aiwera45dieuf";
constexpr const char* kCommandTimeoutKey = "wae456faediruf";

bool IsNumericType(int type) {
  switch (type) {
    case ado::adSmallInt: case ado::adInteger: case ado::adSingle: case ado::adDouble: case ado::adCurrency:
    case ado::adTinyInt: case ado::adUnsignedTinyInt: case ado::adBigInt: case ado::adNumeric:
      return true;
    default:
      return false;
  }
}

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

}  // namespace

void OpenDataSource(ado::Connection& connection, const std::string& dsn, const std::string& user,
                    const std::string& password, std::string_view connectionTimeoutKey,
                    std::string_view commandTimeoutKey) {
  if (!connectionTimeoutKey.empty()) connection.ConnectionTimeout = vb::CLng(Options::ReadText(connectionTimeoutKey, "30"));
  connection.CommandTimeout = vb::CLng(Options::ReadText(commandTimeoutKey, "30"));
  connection.Open("DSN=" + dsn, user, password, -1);
}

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

std::string clsDBDataScripter::Get_Quote_For_Type(int type) {
  // Text, ntext, GUIDs and unknown types are quoted too: a cell's data must never run as SQL.
  return IsNumericType(type) || type == ado::adBoolean ? "" : "'";
}

std::string clsDBDataScripter::ScriptValue(const ado::Field& field, std::string_view dbms) {
  const ado::Value& value = field.Value;
  if (value.IsNull()) return "null";
  // SQLite reads a number beyond a REAL's range as infinity and has no word for it; PostgreSQL
  // takes the word in quotes.
  if (value.Infinity() != 0) {
    const bool minus = value.Infinity() < 0;
    if (ado::catalog::DialectOf(dbms) == ado::catalog::Dialect::SQLite) return minus ? "-9e999" : "9e999";
    return minus ? "'-Infinity'" : "'Infinity'";
  }
  if (value.GetKind() == ado::Value::KindBoolean) return value.Bool() ? "1" : "0";
  if (value.GetKind() == ado::Value::KindDate) return "'" + DateLiteral(value, field.Type) + "'";
  // Only a number goes bare: text that a source kept in a numeric or bit column is quoted, so a
  // cell's data never runs as SQL; text in a date column (no date a VB Date holds) goes as it is
  // stored, quoted.
  std::string quote = Get_Quote_For_Type(field.Type);
  if (quote.empty() && value.GetKind() != ado::Value::KindNumber) quote = "'";
  return quote + DoubleQuotesForSQL(value.Text()) + quote;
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

void clsDBDataScripter::ScriptDB(const std::string& strFile, const std::string& strUser,
                                 const std::string& strPassword, const std::string& strName,
                                 const std::vector<std::string>& strScriptTables, bool blnClearDown) {
  ScriptFile script(vb::HostPath(strFile));
  ado::Connection connection;
  OpenDataSource(connection, strName, strUser, strPassword, kConnectionTimeoutKey, kCommandTimeoutKey);
  const std::string dbms = connection.Dbms();
  const ado::catalog::Dialect dialect = ado::catalog::DialectOf(dbms);
  if (blnClearDown) {
    auto rs = connection.Execute(kUserTables, -1);
    for (; !rs->AtEOF(); rs->MoveNext())
      script.WriteLine("DELETE FROM " + ScriptTableName(rs->Fields().Item("Name").Value.Text(), dialect));
  } else {
    for (const std::string& table : strScriptTables)
      script.WriteLine("DELETE FROM " + ScriptTableName(table, dialect));
  }
  for (const std::string& table : strScriptTables) {
    script.WriteLine();
    auto rs = connection.Execute("SELECT * FROM " + ado::QuoteTableName(table), -1);
    std::string head = "INSERT INTO " + ScriptTableName(table, dialect) + "(";
    for (long i = 0; i < rs->Fields().Count(); ++i)
      head += (i ? ", " : "") + ScriptSqlName(rs->Fields().Item(i).Name, dialect);
    head += ") VALUES (";
    std::string line;
    for (; !rs->AtEOF(); rs->MoveNext()) {
      line = head;
      for (long i = 0; i < rs->Fields().Count(); ++i)
        line += (i ? ", " : "") + ScriptValue(rs->Fields().Item(i), dbms);
      script.WriteLine(line + ")");
    }
  }
  script.Commit();
  connection.Close();
}

}  // namespace qv
