#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ado/Ado.h"
#include "ado/Catalog.h"
#include "vbrt/Conversions.h"
#include "vbrt/VbError.h"

namespace ado {
namespace {

constexpr const char* kSource = "Microsoft OLE DB Provider for ODBC Drivers";

SQLHENV Environment() {
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h);
    SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return h;
  }();
  return env;
}

// The first diagnostic record of the handle as a VB error with ADO's number for its class.
[[noreturn]] void RaiseFrom(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting) {
  SQLCHAR state[6] = {0};
  SQLCHAR message[1024] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  std::string sqlState, text = "Unknown failure of the data source";
  if (SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, 1, state, &native, message, sizeof message, &length))) {
    sqlState = reinterpret_cast<char*>(state);
    text = reinterpret_cast<char*>(message);
  }
  long number = adErrCommand;
  if (sqlState.rfind("28", 0) == 0) {
    number = adErrLoginRefused;
  } else if (sqlState.rfind("08", 0) == 0 || sqlState == "IM002" || sqlState == "IM003") {
    // Some drivers report a refused password as a failed connection: the server's own words
    // tell them apart.
    const bool refused = text.find("authentication failed") != std::string::npos ||
                         text.find("Login failed") != std::string::npos;
    number = refused ? adErrLoginRefused : adErrUnreachable;
  } else if (connecting) {
    number = adErrUnreachable;
  }
  vb::Raise(number, kSource, text);
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, bool connecting = false) {
  if (!SQL_SUCCEEDED(rc)) RaiseFrom(handleType, handle, connecting);
}

int AdoType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return adUnsignedTinyInt;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_BIGINT: return adBigInt;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return adNumeric;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adVariant;
  }
}

bool IsNumeric(int type) {
  switch (type) {
    case adSmallInt: case adInteger: case adSingle: case adDouble: case adCurrency: case adTinyInt:
    case adUnsignedTinyInt: case adBigInt: case adNumeric:
      return true;
    default:
      return false;
  }
}

bool IsBinary(int type) { return type == adBinary || type == adVarBinary || type == adLongVarBinary; }

// "2004-03-01 13:45:07[.fff]", "2004-03-01" or "13:45:07" as a date, to the second.
vb::VbDate ParseDate(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
    vb::VbDate day = vb::DateSerial(y, mo, d);
    vb::VbDate time = vb::TimeSerial(h, mi, s);
    return vb::VbDate{day.Serial + time.Serial};
  }
  if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &mi, &s) >= 2) return vb::TimeSerial(h, mi, s);
  return vb::VbDate{vb::CDbl(text)};
}

// The digits after the seconds' decimal sign ("250" of "13:45:07.250"), "" when there are none or
// all are 0.
std::string SecondsFraction(const std::string& text) {
  const size_t colon = text.rfind(':');
  const size_t point = colon == std::string::npos ? std::string::npos : text.find('.', colon);
  if (point == std::string::npos) return {};
  size_t end = point + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  const std::string digits = text.substr(point + 1, end - point - 1);
  return digits.find_first_not_of('0') == std::string::npos ? std::string() : digits;
}

// A number as SQL writes one: a sign, digits with at most one decimal sign, an exponent.
bool IsNumberText(std::string_view text) {
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

// A number as VB writes it: no trailing zeros after the decimal sign, "." whatever the locale.
std::string NumberText(std::string text, int type) {
  if (type == adSingle || type == adDouble) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, type == adSingle ? "%.7g" : "%.15g", std::strtod(text.c_str(), nullptr));
    return buffer;
  }
  if (text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

// ---- values and fields ----

Value Value::MakeText(std::string text, Kind kind) {
  Value v;
  v.kind_ = kind;
  v.text_ = std::move(text);
  return v;
}

Value Value::MakeBoolean(bool value) {
  Value v;
  v.kind_ = KindBoolean;
  v.bool_ = value;
  return v;
}

Value Value::MakeDate(vb::VbDate date, std::string fraction) {
  Value v;
  v.kind_ = KindDate;
  v.date_ = date;
  v.text_ = std::move(fraction);
  return v;
}

std::string Value::Text() const {
  switch (kind_) {
    case KindNull: vb::Raise(94);  // Invalid use of Null
    case KindBoolean: return bool_ ? "True" : "False";
    case KindDate: return vb::CStr(date_);
    default: return text_;
  }
}

const Field& Fields::Item(long index) const {
  if (index < 0 || index >= Count()) vb::Raise(adErrItemNotFound, kSource, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  return fields_[static_cast<size_t>(index)];
}

const Field& Fields::Item(std::string_view name) const {
  for (const Field& f : fields_)
    if (f.Name.size() == name.size() &&
        std::equal(f.Name.begin(), f.Name.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return f;
  vb::Raise(adErrItemNotFound, kSource, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

// ---- connection ----

struct Connection::Impl {
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool open = false;
  std::string dbms;
  ~Impl() {
    if (open) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
};

// ---- recordset ----

struct Recordset::Impl {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  ado::Fields fields;
  std::vector<SQLSMALLINT> sqlTypes;
  bool streaming = false;
  std::vector<std::vector<Value>> rows;  // keyset and catalog answers
  size_t position = 0;
  bool eof = true;
  bool anyRow = false;
  bool open = false;

  ~Impl() { Free(); }
  void Free() {
    if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    stmt = SQL_NULL_HSTMT;
  }

  void Run(Connection::Impl& connection, std::string_view sql, long commandTimeout) {
    if (!connection.open) vb::Raise(3709, kSource, "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    Check(SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &stmt), SQL_HANDLE_DBC, connection.dbc);
    // A driver without query time-outs still runs the statement.
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout)), 0);
    std::string text(sql);
    Check(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())),
          SQL_HANDLE_STMT, stmt);
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt);
    for (SQLUSMALLINT i = 1; i <= columns; ++i) {
      SQLCHAR name[512] = {0};
      SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeCol(stmt, i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable), SQL_HANDLE_STMT,
            stmt);
      fields.fields_.push_back(Field{reinterpret_cast<char*>(name), AdoType(type), {}});
      sqlTypes.push_back(type);
    }
    open = true;
  }

  // The next row into the fields; false at the end.
  bool FetchInto(std::vector<Value>& row) {
    SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, stmt);
    row.resize(fields.fields_.size());
    for (size_t i = 0; i < row.size(); ++i) row[i] = Read(static_cast<SQLUSMALLINT>(i + 1), fields.fields_[i].Type);
    return true;
  }

  Value Read(SQLUSMALLINT column, int type) {
    const SQLSMALLINT target = IsBinary(type) ? SQL_C_BINARY : SQL_C_CHAR;
    std::string data;
    char buffer[4096];
    SQLLEN indicator = 0;
    for (;;) {
      SQLRETURN rc = SQLGetData(stmt, column, target, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, stmt);
      if (indicator == SQL_NULL_DATA) return Value();
      const size_t room = target == SQL_C_CHAR ? sizeof buffer - 1 : sizeof buffer;
      const size_t got = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room
                             ? room
                             : static_cast<size_t>(indicator);
      data.append(buffer, got);
      if (rc == SQL_SUCCESS) break;  // SQL_SUCCESS_WITH_INFO: more to come
    }
    // A source that keeps any value in any column (SQLite) may hand text to a typed column: what
    // is not of the column's kind stays the text it is, never taken for a number or False.
    switch (type) {
      case adBoolean: {
        // Any number other than 0 is True, as VB's CBool has it.
        if (IsNumberText(data)) return Value::MakeBoolean(std::strtod(data.c_str(), nullptr) != 0);
        if (data == "t" || data == "true" || data == "True" || data == "TRUE") return Value::MakeBoolean(true);
        if (data == "f" || data == "false" || data == "False" || data == "FALSE") return Value::MakeBoolean(false);
        return Value::MakeText(std::move(data));
      }
      case adDate: case adDBDate: case adDBTime: case adDBTimeStamp:
        return Value::MakeDate(ParseDate(data), SecondsFraction(data));
      default:
        if (IsNumeric(type) && IsNumberText(data))
          return Value::MakeText(NumberText(std::move(data), type), Value::KindNumber);
        return Value::MakeText(std::move(data));
    }
  }

  void Advance() {
    if (fields.fields_.empty()) {  // a statement that returns no rows
      eof = true;
      return;
    }
    if (streaming) {
      std::vector<Value> row;
      eof = !FetchInto(row);
      if (!eof) {
        for (size_t i = 0; i < row.size(); ++i) fields.fields_[i].Value = std::move(row[i]);
        anyRow = true;
      }
      return;
    }
    eof = position >= rows.size();
    if (!eof) {
      for (size_t i = 0; i < rows[position].size(); ++i) fields.fields_[i].Value = rows[position][i];
      anyRow = true;
    }
  }

  void ReadAll() {
    std::vector<Value> row;
    while (!fields.fields_.empty() && FetchInto(row)) rows.push_back(row);
    Free();
  }
};

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

namespace {

// The catalog statement answered from the source's own catalog, when the source is not SQL Server.
bool AnswerCatalog(Recordset::Impl& rs, Connection::Impl& connection, std::string_view sql, long commandTimeout) {
  const catalog::Dialect dialect = catalog::DialectOf(connection.dbms);
  if (dialect == catalog::Dialect::SqlServer) return false;
  std::optional<catalog::Request> request = catalog::Recognise(sql);
  if (!request) return false;
  rs.Run(connection, catalog::NativeQuery(*request, dialect), commandTimeout);
  rs.ReadAll();
  for (size_t i = 0; i < rs.fields.fields_.size() && i < request->ColumnNames.size(); ++i) {
    rs.fields.fields_[i].Name = request->ColumnNames[i];
    rs.fields.fields_[i].Type = adVarWChar;
  }
  if (request->Kind == catalog::Statement::Columns) {
    for (auto& row : rs.rows) {
      if (!row[1].IsNull()) row[1] = Value::MakeText(catalog::SqlServerDefault(row[1].Text(), dialect));
      if (!row[2].IsNull()) row[2] = Value::MakeText(catalog::SqlServerTypeName(row[2].Text()));
    }
  }
  return true;
}

}  // namespace

void Recordset::Open(std::string_view sql, Connection& connection, int cursorType, int, long) {
  Close();
  impl_ = std::make_unique<Impl>();
  if (!AnswerCatalog(*impl_, *connection.impl_, sql, connection.CommandTimeout)) {
    impl_->Run(*connection.impl_, sql, connection.CommandTimeout);
    if (cursorType == adOpenForwardOnly) {
      impl_->streaming = true;
    } else {
      impl_->ReadAll();
    }
  }
  impl_->position = 0;
  impl_->Advance();
}

long Recordset::RecordCount() const { return impl_->streaming ? -1 : static_cast<long>(impl_->rows.size()); }
bool Recordset::AtBOF() const { return !impl_->anyRow; }
bool Recordset::AtEOF() const { return impl_->eof; }

void Recordset::MoveNext() {
  if (impl_->eof) vb::Raise(3021, kSource, "Either BOF or EOF is True, or the current record has been deleted.");
  ++impl_->position;
  impl_->Advance();
}

const ado::Fields& Recordset::Fields() const { return impl_->fields; }

void Recordset::Close() {
  if (impl_) impl_->Free();
}

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

void Connection::Open(std::string_view connectionString, std::string_view user, std::string_view password, long) {
  constexpr std::string_view kPrefix = "DSN=";
  std::string dsn(connectionString.size() >= kPrefix.size() ? connectionString.substr(kPrefix.size()) : "");
  bool upperPrefix = connectionString.size() >= kPrefix.size();
  for (size_t i = 0; upperPrefix && i < kPrefix.size(); ++i)
    upperPrefix = std::toupper(static_cast<unsigned char>(connectionString[i])) == kPrefix[i];
  if (!upperPrefix || dsn.empty()) vb::Raise(adErrUnreachable, kSource, "Data source name not found and no default driver specified");
  Close();
  Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &impl_->dbc), SQL_HANDLE_ENV, Environment());
  SQLSetConnectAttr(impl_->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(ConnectionTimeout)), 0);
  std::string u(user), p(password);
  // The name, user and password are separate arguments: none can add an attribute to another.
  Check(SQLConnect(impl_->dbc, reinterpret_cast<SQLCHAR*>(dsn.data()), static_cast<SQLSMALLINT>(dsn.size()),
                   reinterpret_cast<SQLCHAR*>(u.data()), static_cast<SQLSMALLINT>(u.size()),
                   reinterpret_cast<SQLCHAR*>(p.data()), static_cast<SQLSMALLINT>(p.size())),
        SQL_HANDLE_DBC, impl_->dbc, true);
  impl_->open = true;
  SQLCHAR name[256] = {0};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(impl_->dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
    impl_->dbms = reinterpret_cast<char*>(name);
}

std::unique_ptr<Recordset> Connection::Execute(std::string_view sql, long) {
  auto rs = std::make_unique<Recordset>();
  rs->Open(sql, *this, adOpenForwardOnly, adLockReadOnly, -1);
  return rs;
}

void Connection::Close() {
  impl_ = std::make_unique<Impl>();
}

bool Connection::IsOpen() const { return impl_->open; }
std::string Connection::Dbms() const { return impl_->dbms; }

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string QuoteLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace ado
