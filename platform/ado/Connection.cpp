#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>

#include "ado/Ado.h"
#include "ado/CallBound.h"
#include "ado/Catalog.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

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

// Text handed to the driver: only ever the driver's side of it.
SQLCHAR* Sent(vb::Utf8Text& text) { return reinterpret_cast<SQLCHAR*>(text.bytes.data()); }
SQLRETURN ExecDirect(SQLHSTMT stmt, vb::Utf8Text sql) {
  return SQLExecDirect(stmt, Sent(sql), static_cast<SQLINTEGER>(sql.bytes.size()));
}
SQLRETURN Prepare(SQLHSTMT stmt, vb::Utf8Text sql) { return SQLPrepare(stmt, Sent(sql), static_cast<SQLINTEGER>(sql.bytes.size())); }

// The first diagnostic record of the handle as a VB error with ADO's number for its class.
[[noreturn]] void RaiseFrom(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting) {
  SQLCHAR state[6] = {0};
  SQLCHAR message[1024] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  std::string sqlState, text = "Unknown failure of the data source";
  if (SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, 1, state, &native, message, sizeof message, &length))) {
    sqlState = reinterpret_cast<char*>(state);
    text = vb::FromUtf8Side(vb::Utf8Text(reinterpret_cast<char*>(message)));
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

bool IsDate(int type) { return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp; }

// A date, a time or both as the sources write them, when it names an instant a VB Date holds
// exactly (vb::IsoDate). Anything else gives nothing and the cell keeps the text the source holds,
// so nothing is rolled into another date: 30 February, 24:00:00, the years 1 to 99 (0050 is the
// year 50, not 1950), a year BC, "infinity", a time zone, text that is no date at all.
std::optional<Value> ReadDate(std::string_view text) {
  std::string fraction;
  const std::optional<vb::VbDate> date = vb::IsoDate(text, &fraction);
  if (!date) return std::nullopt;
  if (fraction.find_first_not_of('0') == std::string::npos) fraction.clear();
  return Value::MakeDate(*date, fraction);
}

// The shortest text that reads back as the same number (std::to_chars finds its digits), laid out
// as %g lays out 15 significant digits (7 for a single), so that a number that needs no more reads
// as before: 100000, 0.1, 1e+300, -2.5e-07. Every conversion here is correctly rounded, and "." is
// the decimal sign whatever the locale.
template <typename Number>
std::string ShortestText(Number value) {
  char buffer[64];
  const std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view digits(buffer, static_cast<size_t>(std::find(buffer, shortest.ptr, 'e') - buffer));
  const int significant = static_cast<int>(std::count_if(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  }));
  const int precision = std::max(significant, std::is_same_v<Number, float> ? 7 : 15);
  const std::to_chars_result laid =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  return std::string(buffer, laid.ptr);
}

// A double (adDouble) or single (adSingle) in its shortest text; other numbers without trailing
// zeros after the decimal sign.
std::string NumberText(std::string text, int type) {
  if (type == adSingle) return ShortestText(std::strtof(text.c_str(), nullptr));
  if (type == adDouble) return ShortestText(std::strtod(text.c_str(), nullptr));
  if (text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// A SQLite REAL as the wrapped query below gives it: an integer mantissa and a power of two
// ("4503599627370497p-52"), the double exactly; zero and the infinities come in printf's text.
std::string SqliteRealText(const std::string& text) {
  const size_t p = text.find('p');
  if (p == std::string::npos) return NumberText(text, adDouble);
  const long long mantissa = std::strtoll(text.c_str(), nullptr, 10);
  const int exponent = std::atoi(text.c_str() + p + 1);
  // At most 53 significant bits: the conversion and the scaling are exact.
  return ShortestText(std::ldexp(static_cast<double>(mantissa), exponent));
}

// SQL that gives a SQLite REAL column's value exactly, as an integer mantissa and a power of two:
// SQLite's own formatting (printf, CAST AS TEXT) is not correctly rounded for large exponents,
// while scaling by powers of two and casting a whole number below 2^63 to INTEGER are exact. k is
// about the value's binary exponent (log2 may be off by one at a power of two), so the value times
// 2^(60 - k) is a whole number of at most 62 bits; the scaling goes in two halves so that no step
// leaves a double's range. Zero and the infinities keep printf's text.
std::string SqliteExactReal(const std::string& name) {
  const std::string k = "CAST(floor(log2(abs(" + name + "))) AS INTEGER)";
  const std::string half = "((60 - " + k + ") / 2)";
  return "CASE WHEN " + name + " = 0 OR abs(" + name + ") > 1.7976931348623157e308 THEN printf('%!.17g', " + name +
         ") ELSE CAST(" + name + " * pow(2, " + half + ") * pow(2, 60 - " + k + " - " + half + ") AS INTEGER) || 'p' || (" +
         k + " - 60) END";
}

// The bytes of a text of hex digits, two a byte ("00FF41").
std::string FromHex(std::string_view hex) {
  const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string bytes(hex.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
  return bytes;
}

// A SQLite text holding a NUL as the wrapped query below gives it: the hex of its bytes in the
// database's encoding ("UTF-8", "UTF-16le" or "UTF-16be"), as UTF-8, the text of every other value.
std::string TextOfHex(std::string_view hex, std::string_view encoding) {
  const std::string bytes = FromHex(hex);
  if (encoding.rfind("UTF-16", 0) != 0) return bytes;
  const bool little = encoding != "UTF-16be";
  const auto unit = [&](size_t at) {
    const auto lo = static_cast<unsigned char>(bytes[at + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(bytes[at + (little ? 1 : 0)]);
    return static_cast<unsigned>(hi << 8 | lo);
  };
  std::string text;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    unsigned code = unit(at);
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    }
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | code >> 6);
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += static_cast<char>(0xE0 | code >> 12);
      text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | code >> 18);
      text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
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

Value Value::MakeNumber(std::string text, std::string digits) {
  Value v = MakeText(std::move(text), KindNumber);
  if (digits != v.text_) v.digits_ = std::move(digits);
  return v;
}

Value Value::MakeInfinity(int sign) {
  Value v = MakeText(sign < 0 ? "-1.#INF" : "1.#INF", KindNumber);
  v.infinity_ = sign < 0 ? -1 : 1;
  return v;
}

vb::Utf8Text Value::Text() const {
  switch (kind_) {
    case KindText: case KindBinary: return vb::Utf8Text(text_);
    default: return vb::Utf8Text(Ascii());
  }
}

std::string Value::Ascii() const {
  switch (kind_) {
    case KindNull: vb::Raise(94);  // Invalid use of Null
    case KindBoolean: return bool_ ? "True" : "False";
    case KindDate: return vb::CStr(date_);
    case KindNumber: return text_;
    default: vb::Raise(13);  // Type mismatch
  }
}

const std::string& Value::Bytes() const {
  if (kind_ == KindNull) vb::Raise(94);
  if (kind_ != KindBinary) vb::Raise(13);
  return text_;
}

const Field& Fields::Item(long index) const {
  if (index < 0 || index >= Count()) vb::Raise(adErrItemNotFound, kSource, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  return fields_[static_cast<size_t>(index)];
}

const Field& Fields::Item(std::string_view name) const {
  for (const Field& f : fields_)
    if (vb::IEquals(vb::NameFromUtf8Side(f.Name), name)) return f;
  vb::Raise(adErrItemNotFound, kSource, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

// ---- connection ----

// The drivers' text is UTF-8 (SQLite's own, and psqlODBC's client encoding, which Open sets):
// SQL goes to them in UTF-8 (what is UTF-8 already, a value read back, as it is) and the messages
// come back into the code page, here at the driver's edge (vbrt/edge/HostEdge.h). Values and the names
// of a result's columns leave as the driver's text (vb::Utf8Text): a data script is written from
// them in the source's own encoding, and what shows them crosses to the code page itself. A PostgreSQL database of SQL_ASCII holds bytes of no encoding it
// knows: they go and come as they are.
struct Connection::Impl {
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool open = false;
  std::string dsn;  // as the caller named it
  std::string dbms;
  std::string sqliteEncoding;
  bool utf8 = true;
  bool driverSpelt = false;  // Connection::DriverSpelt
  detail::Watched watched;
  ~Impl() { Disconnect(); }
  void Disconnect() {
    if (open) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    open = false;
    dbc = SQL_NULL_HDBC;
  }
};

namespace {

constexpr long kDefaultConnectionTimeout = 15, kDefaultCommandTimeout = 30;

std::string Seconds(long n) { return std::to_string(n) + (n == 1 ? " second" : " seconds"); }

// Runs a call that waits for the data source under the watchdog, for `seconds` (the default where
// it is 0 or less). A call the watchdog cut lets go of what it holds of the connection (`release`),
// closes the connection and raises the time-out, whatever the driver said of the cut socket.
template <class Body, class Release>
auto Bounded(Connection::Impl& connection, long seconds, bool login, Body&& body, Release&& release) -> decltype(body()) {
  const long bound = seconds > 0 ? seconds : login ? kDefaultConnectionTimeout : kDefaultCommandTimeout;
  detail::Arm(connection.watched, detail::Clock::now() + std::chrono::seconds(bound));
  std::exception_ptr failed;
  const auto cut = [&] {
    if (!detail::Disarm(connection.watched)) return;
    release();
    connection.Disconnect();
    if (login) vb::Raise(adErrUnreachable, kSource, "Login timeout expired: no answer within " + Seconds(bound));
    vb::Raise(adErrTimeout, kSource,
              "Query timeout expired: the data source " + connection.dsn + " gave no answer within " + Seconds(bound) +
                  ", and the connection to it was closed");
  };
  if constexpr (std::is_void_v<decltype(body())>) {
    try {
      body();
    } catch (...) {
      failed = std::current_exception();
    }
    cut();
    if (failed) std::rethrow_exception(failed);
  } else {
    std::optional<decltype(body())> result;
    try {
      result.emplace(body());
    } catch (...) {
      failed = std::current_exception();
    }
    cut();
    if (failed) std::rethrow_exception(failed);
    return std::move(*result);
  }
}

}  // namespace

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
  catalog::Dialect dialect = catalog::Dialect::SqlServer;
  bool storedText = false;  // the values come as RunWithStoredText writes them
  std::string sqliteEncoding;  // the SQLite database's own, which hex() writes text in
  bool utf8 = true;         // the driver's text is UTF-8 (Connection::Impl)
  bool driverSpelt = false;  // the SQL is in the driver's spelling already (Connection::DriverSpelt)
  Connection::Impl* owner = nullptr;  // the connection the statement runs on, and its command time-out
  long timeout = 0;

  // SQL as the driver takes it: the code page's text in UTF-8; SQL in the driver's own spelling
  // already (DriverSpelt), or for a database that takes bytes as they are, as it is.
  vb::Utf8Text ToDriver(std::string_view sql) const {
    return utf8 && !driverSpelt ? vb::CarriedToUtf8Side(sql) : vb::Utf8Text(std::string(sql));
  }

  ~Impl() { Free(); }
  void Free() {
    if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    stmt = SQL_NULL_HSTMT;
  }

  void NewStatement(Connection::Impl& connection, long commandTimeout) {
    Free();
    Check(SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &stmt), SQL_HANDLE_DBC, connection.dbc);
    // A driver without query time-outs still runs the statement.
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout)), 0);
  }

  void Run(Connection::Impl& connection, std::string_view sql, long commandTimeout) {
    if (!connection.open) vb::Raise(3709, kSource, "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    owner = &connection;
    timeout = commandTimeout;
    Bounded(connection, commandTimeout, false, [&] { Execute(connection, sql, commandTimeout); }, [this] { Free(); });
  }

  void Execute(Connection::Impl& connection, std::string_view sql, long commandTimeout) {
    NewStatement(connection, commandTimeout);
    utf8 = connection.utf8;
    driverSpelt = connection.driverSpelt;
    std::string text(sql);
    dialect = catalog::DialectOf(connection.dbms);
    if (dialect != catalog::Dialect::SqlServer && vb::IStartsWith(vb::LTrim(text), "SELECT ") &&
        RunWithStoredText(connection, text, commandTimeout))
      return;
    // An UPDATE or DELETE that meets no row is no failure, though ODBC answers it with SQL_NO_DATA.
    const SQLRETURN rc = ExecDirect(stmt, ToDriver(text));
    if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt);
    Describe();
    open = true;
  }

  // Some drivers change a value on its way to text: the SQLite driver writes a REAL with 15
  // significant digits, which need not read back as the same number, and names a column by the
  // text after the last "." of its name; psqlODBC turns a date of a year BC into one AD and
  // "infinity" into 9999-12-31. A query of such a source is therefore wrapped so that the server
  // writes the text itself, one column for each of the query's, so a table as wide as the source
  // allows reads whole: SQLite gives every value behind a letter naming its storage class ("i",
  // "r", "t", "b"), a REAL exactly (SqliteExactReal), a BLOB in hex and a TEXT holding a NUL in
  // hex too, in the bytes of the database's encoding ("z": the driver hands text over only as far
  // as its first NUL; TextOfHex); PostgreSQL gives the text
  // of every date and time. The wrapped query takes the columns by position, so no name is read
  // back through the driver. The fields keep the names and types of the query as written. Only a
  // SELECT is wrapped; one that cannot be (a binary column, whose bytes must come as they are)
  // runs as it is.
  bool RunWithStoredText(Connection::Impl& connection, const std::string& codePageSql, long commandTimeout) {
    const vb::Utf8Text sql = ToDriver(codePageSql);
    if (!SQL_SUCCEEDED(Prepare(stmt, sql))) return false;
    Describe();
    std::string columns, wrapped;
    for (size_t i = 0; i < fields.fields_.size(); ++i) {
      if (IsBinary(fields.fields_[i].Type)) {
        fields.fields_.clear();
        sqlTypes.clear();
        NewStatement(connection, commandTimeout);
        return false;
      }
      const std::string name = "qv_" + std::to_string(i + 1);
      columns += (i ? ", " : "") + name;
      wrapped += i ? ", " : "";
      if (dialect == catalog::Dialect::SQLite)
        wrapped += "CASE typeof(" + name + ") WHEN 'real' THEN 'r' || " + SqliteExactReal(name) +
                   " WHEN 'blob' THEN 'b' || hex(" + name + ") WHEN 'integer' THEN 'i' || " + name +
                   " WHEN 'text' THEN CASE WHEN instr(" + name + ", char(0)) > 0 THEN 'z' || hex(" + name +
                   ") ELSE 't' || " + name + " END END";
      else
        wrapped += IsDate(fields.fields_[i].Type) ? "CAST(" + name + " AS text)" : name;
    }
    if (fields.fields_.empty()) {  // no rows to read: run it as it is
      NewStatement(connection, commandTimeout);
      return false;
    }
    // The words around the query are ASCII, the same on either side.
    const vb::Utf8Text around("WITH qv_rows(" + columns + ") AS (" + sql.bytes + ") SELECT " + wrapped + " FROM qv_rows");
    NewStatement(connection, commandTimeout);
    if (!SQL_SUCCEEDED(ExecDirect(stmt, around))) {
      fields.fields_.clear();
      sqlTypes.clear();
      NewStatement(connection, commandTimeout);
      return false;
    }
    storedText = true;
    sqliteEncoding = connection.sqliteEncoding;
    open = true;
    return true;
  }

  void Describe() {
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt);
    for (SQLUSMALLINT i = 1; i <= columns; ++i) {
      // A name as long as the driver gives it: asked again with room for all of it.
      std::vector<SQLCHAR> name(256);
      SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      for (;;) {
        Check(SQLDescribeCol(stmt, i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, &type, &size,
                             &digits, &nullable),
              SQL_HANDLE_STMT, stmt);
        if (static_cast<size_t>(nameLength) < name.size()) break;
        name.resize(static_cast<size_t>(nameLength) + 1);
      }
      fields.fields_.push_back(
          Field{vb::Utf8Text(std::string(reinterpret_cast<char*>(name.data()), static_cast<size_t>(nameLength))),
                AdoType(type), {}});
      sqlTypes.push_back(type);
    }
  }

  // The next row into the fields; false at the end.
  bool FetchInto(std::vector<Value>& row) {
    return Bounded(*owner, timeout, false, [&] { return Fetch(row); }, [this] { Free(); });
  }

  bool Fetch(std::vector<Value>& row) {
    SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, stmt);
    row.resize(fields.fields_.size());
    for (size_t i = 0; i < row.size(); ++i) {
      const auto column = static_cast<SQLUSMALLINT>(i + 1);
      if (!storedText || dialect != catalog::Dialect::SQLite) {
        row[i] = Read(column, fields.fields_[i].Type);
        continue;
      }
      std::optional<std::string> data = ReadData(column, adVarChar);
      row[i] = data && !data->empty() ? SqliteValue(data->substr(1), data->front(), fields.fields_[i].Type, sqliteEncoding)
                                              : Value();
    }
    return true;
  }

  // A SQLite value as it is stored, whatever its column's declared type, so that it is written
  // back as the same storage class and the same value: an INTEGER as that integer (never through
  // a double), a REAL in its shortest exact text with its decimal point (SQLite writes an
  // infinite one "Inf" or "-Inf"), a BLOB as its bytes, a TEXT as the text it is, a date or
  // "true" in a BOOLEAN column included. A 0 or 1 of a BOOLEAN column reads as a Boolean.
  static Value SqliteValue(std::string data, char storage, int type, std::string_view encoding) {
    switch (storage) {
      case 'b': return Value::MakeText(FromHex(data), Value::KindBinary);
      case 'z': return Value::MakeText(TextOfHex(data, encoding));
      case 'i':
        if (type == adBoolean && (data == "0" || data == "1")) return Value::MakeBoolean(data == "1");
        return Value::MakeText(std::move(data), Value::KindNumber);
      case 'r':
        if (data == "Inf" || data == "-Inf") return Value::MakeInfinity(data.front() == '-' ? -1 : 1);
        data = SqliteRealText(data);
        if (data.find_first_of(".eE") == std::string::npos) data += ".0";
        return Value::MakeText(std::move(data), Value::KindNumber);
      default: return Value::MakeText(std::move(data));
    }
  }

  Value Read(SQLUSMALLINT column, int type) {
    std::optional<std::string> data = ReadData(column, type);
    return data ? Typed(std::move(*data), type, dialect != catalog::Dialect::SQLite) : Value();
  }

  // The column's bytes, nothing for an SQL NULL. The first piece tells how long the value is,
  // and the rest comes in one call into a buffer of that size: a driver may measure the whole
  // value again at every call (the SQLite driver does), so reading it in small pieces takes time
  // in the square of its length. Only a driver that gives no total is read in growing pieces.
  std::optional<std::string> ReadData(SQLUSMALLINT column, int type) {
    const SQLSMALLINT target = IsBinary(type) ? SQL_C_BINARY : SQL_C_CHAR;
    const size_t terminator = target == SQL_C_CHAR ? 1 : 0;
    std::string data;
    size_t piece = 4096;
    for (;;) {
      const size_t at = data.size();
      data.resize(at + piece + terminator);
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(stmt, column, target, data.data() + at, static_cast<SQLLEN>(piece + terminator),
                                      &indicator);
      if (rc == SQL_NO_DATA) {
        data.resize(at);
        break;
      }
      Check(rc, SQL_HANDLE_STMT, stmt);
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) <= piece) {
        data.resize(at + static_cast<size_t>(indicator));
        break;
      }
      data.resize(at + piece);
      if (rc == SQL_SUCCESS) break;  // SQL_SUCCESS_WITH_INFO: more to come
      piece = indicator == SQL_NO_TOTAL ? piece * 2 : static_cast<size_t>(indicator) - piece;
    }
    return data;
  }

  // infinityWords: the source writes an infinite number "Infinity" or "-Infinity" (PostgreSQL),
  // and a number column holds nothing else so spelled.
  static Value Typed(std::string data, int type, bool infinityWords = true) {
    // A source that keeps any value in any column (SQLite) may hand text to a typed column: what
    // is not of the column's kind stays the text it is, never taken for a number or False.
    switch (type) {
      case adBoolean: {
        // Any number other than 0 is True, as VB's CBool has it.
        if (vb::IsNumberLiteral(data)) return Value::MakeBoolean(std::strtod(data.c_str(), nullptr) != 0);
        if (data == "t" || data == "true" || data == "True" || data == "TRUE") return Value::MakeBoolean(true);
        if (data == "f" || data == "false" || data == "False" || data == "FALSE") return Value::MakeBoolean(false);
        return Value::MakeText(std::move(data));
      }
      case adDate: case adDBDate: case adDBTime: case adDBTimeStamp: {
        std::optional<Value> date = ReadDate(data);
        return date ? *date : Value::MakeText(std::move(data));
      }
      default:
        if (IsNumeric(type) && infinityWords && (data == "Infinity" || data == "-Infinity"))
          return Value::MakeInfinity(data.front() == '-' ? -1 : 1);
        // A double or single is its shortest text; any other number keeps the scale of its digits.
        if (IsNumeric(type) && vb::IsNumberLiteral(data)) {
          std::string text = NumberText(data, type);
          return Value::MakeNumber(text, type == adDouble || type == adSingle ? text : std::move(data));
        }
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
  // The catalog's names, types and defaults stay the driver's text throughout: only the ASCII
  // marks in them (brackets, quotes, parentheses, keywords) are read.
  if (request->Kind == catalog::Statement::ForeignKeys) {
    // Each key as the two tables' names and schemas.
    for (auto& row : rs.rows) {
      const auto listed = [&](size_t at) {
        return Value::MakeText(ListedTableName({row[at + 1].IsNull() ? "" : row[at + 1].Text().bytes, row[at].Text().bytes}));
      };
      row = {listed(0), listed(2)};
    }
    rs.fields.fields_.resize(2);
  } else if (request->Kind != catalog::Statement::Columns && rs.fields.fields_.size() == 2) {
    // A table list comes as each table's name and its schema (Null for the default one).
    for (auto& row : rs.rows) {
      row[0] = Value::MakeText(ListedTableName({row[1].IsNull() ? "" : row[1].Text().bytes, row[0].Text().bytes}));
      row.pop_back();
    }
    rs.fields.fields_.pop_back();
  }
  for (size_t i = 0; i < rs.fields.fields_.size() && i < request->ColumnNames.size(); ++i) {
    rs.fields.fields_[i].Name = vb::Utf8Text(request->ColumnNames[i]);
    rs.fields.fields_[i].Type = adVarWChar;
  }
  if (request->Kind == catalog::Statement::InsertColumns) {
    // The flags as SQL Server's bit columns give them.
    for (size_t i = 1; i < rs.fields.fields_.size(); ++i) rs.fields.fields_[i].Type = adBoolean;
    for (auto& row : rs.rows)
      for (size_t i = 1; i < row.size(); ++i) row[i] = Value::MakeBoolean(!row[i].IsNull() && row[i].Text().bytes != "0");
  }
  if (request->Kind == catalog::Statement::Columns) {
    for (auto& row : rs.rows) {
      if (!row[1].IsNull()) row[1] = Value::MakeText(catalog::SqlServerDefault(row[1].Text().bytes, dialect));
      if (row[2].IsNull()) continue;
      const std::string declared = row[2].Text().bytes;
      if (dialect == catalog::Dialect::SQLite && row.size() > 4) {
        // "DECIMAL(10,2)": its precision and scale.
        const size_t open = declared.find('('), comma = declared.find(',', open), close = declared.find(')', open);
        if (open != std::string::npos && close != std::string::npos) {
          const std::string precision = vb::Trim(declared.substr(open + 1, std::min(comma, close) - open - 1));
          const std::string scale = comma < close ? vb::Trim(declared.substr(comma + 1, close - comma - 1)) : "0";
          if (vb::IsNumberLiteral(precision) && vb::IsNumberLiteral(scale)) {
            row[3] = Value::MakeText(precision, Value::KindNumber);
            row[4] = Value::MakeText(scale, Value::KindNumber);
          }
        }
      }
      row[2] = Value::MakeText(catalog::SqlServerTypeName(declared, dialect));
    }
  }
  return true;
}

}  // namespace

void Recordset::Open(std::string_view sql, Connection& connection, int cursorType, int, long) {
  Close();
  impl_ = std::make_unique<Impl>();
  connection.impl_->driverSpelt = connection.DriverSpelt;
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

namespace {

// Connects under the watchdog: the sockets the driver makes are the connection's, which a later
// call's time-out cuts. What the driver says of a refusal goes to the caller with the password
// taken out, should the driver have quoted it.
template <class Call>
void Connect(Connection::Impl& connection, long seconds, std::string_view password, Call&& call) {
  connection.watched.BeforeConnecting();
  try {
    Bounded(connection, seconds, true, [&] { Check(call(), SQL_HANDLE_DBC, connection.dbc, true); }, [] {});
  } catch (vb::VbError& error) {
    if (password.size() >= 4)
      for (size_t at; (at = error.Description.find(password)) != std::string::npos;)
        error.Description.replace(at, password.size(), "********");
    throw;
  }
  connection.open = true;
  connection.watched.Connected();
}

}  // namespace

void Connection::Open(std::string_view connectionString, std::string_view user, std::string_view password, long) {
  constexpr std::string_view kPrefix = "DSN=";
  std::string dsn(connectionString.size() >= kPrefix.size() ? connectionString.substr(kPrefix.size()) : "");
  bool upperPrefix = connectionString.size() >= kPrefix.size();
  for (size_t i = 0; upperPrefix && i < kPrefix.size(); ++i)
    upperPrefix = std::toupper(static_cast<unsigned char>(connectionString[i])) == kPrefix[i];
  if (!upperPrefix || dsn.empty()) vb::Raise(adErrUnreachable, kSource, "Data source name not found and no default driver specified");
  Close();
  impl_->dsn = dsn;
  Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &impl_->dbc), SQL_HANDLE_ENV, Environment());
  SQLSetConnectAttr(impl_->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(ConnectionTimeout)), 0);
  // The data sources' names are UTF-8 in odbc.ini, as the driver manager reads them, and reach VB as
  // FromUtf8Side gives them.
  vb::Utf8Text source = vb::CarriedToUtf8Side(dsn), u = vb::ToUtf8Side(user), p = vb::ToUtf8Side(password);
  // The name, user and password are separate arguments: none can add an attribute to another.
  Connect(*impl_, ConnectionTimeout, password, [&] {
    return SQLConnect(impl_->dbc, Sent(source), static_cast<SQLSMALLINT>(source.bytes.size()), Sent(u),
                      static_cast<SQLSMALLINT>(u.bytes.size()), Sent(p), static_cast<SQLSMALLINT>(p.bytes.size()));
  });
  SQLCHAR name[256] = {0};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(impl_->dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
    impl_->dbms = reinterpret_cast<char*>(name);
  const catalog::Dialect dialect = catalog::DialectOf(impl_->dbms);
  if (RowsAsRead && dialect == catalog::Dialect::SQLite) {
    // The SQLite driver steps through a result only when the connection asks for it as it is
    // made; it takes no login, so the name alone opens the same database again. A name the
    // connection string cannot carry keeps the connection as the source sets it up.
    if (source.bytes.find_first_of(";{}") == std::string::npos) {
      SQLDisconnect(impl_->dbc);
      impl_->open = false;
      vb::Utf8Text stepped("DSN=" + source.bytes + ";StepAPI=1");
      Connect(*impl_, ConnectionTimeout, {}, [&] {
        return SQLDriverConnect(impl_->dbc, nullptr, Sent(stepped), static_cast<SQLSMALLINT>(stepped.bytes.size()),
                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
      });
    }
  }
  if (dialect == catalog::Dialect::SQLite) {
    auto encoding = Execute("SELECT encoding FROM pragma_encoding");
    if (!encoding->AtEOF()) impl_->sqliteEncoding = encoding->Fields().Item(0L).Value.Text().bytes;
  }
  if (dialect == catalog::Dialect::PostgreSQL) {
    // psqlODBC sets the client encoding from the process's locale, or to the database's own
    // where the locale names none (SQL_ASCII under LC_ALL=C): the same text would come as
    // Latin-1 or UTF-8 depending on where the tool runs. A SQL_ASCII database holds bytes of no
    // encoding it knows (Latin-1 or GBK, mostly), which no conversion can read: they come as they
    // are.
    auto encoding = Execute("SELECT current_setting('server_encoding')");
    const bool bytes = !encoding->AtEOF() && encoding->Fields().Item(0L).Value.Text().bytes == "SQL_ASCII";
    encoding.reset();
    impl_->utf8 = !bytes;
    // The settings of the database or the role that change how a value is written as text are
    // put back to the server's defaults, so that every value comes in the form a server of any
    // settings reads back as the same value: an interval of mixed signs as "-1 days +02:03:04"
    // (sql_standard writes "-1 2:03:04", which a default server reads as all negative), dates as
    // ISO (SQL and German write day and month in an order and a zone as a name the reader may
    // not share), an instant with its offset from UTC, doubles and reals to the last digit,
    // bytes in hex, a backslash in the tools' own literals as an ordinary character, and money in
    // the C locale's form ("$1,234.00", the amount counted in hundredths whatever the unit of the
    // source's locale), which any server reads back as the same count in that locale.
    for (const char* setting : {bytes ? "SET client_encoding = 'SQL_ASCII'" : "SET client_encoding = 'UTF8'",
                                "SET IntervalStyle = 'postgres'", "SET DateStyle = 'ISO, MDY'", "SET TimeZone = 'UTC'",
                                "SET extra_float_digits = 3", "SET bytea_output = 'hex'",
                                "SET standard_conforming_strings = on", "SET lc_monetary = 'C'"}) {
      Recordset::Impl set;
      set.Run(*impl_, setting, CommandTimeout);
    }
    // psqlODBC's own connection attribute, as UseDeclareFetch=1 in the source: rows come through
    // a cursor, a batch at a time.
    constexpr SQLINTEGER kPsqlUseDeclareFetch = 65539;
    if (RowsAsRead)
      Check(SQLSetConnectAttr(impl_->dbc, kPsqlUseDeclareFetch, reinterpret_cast<SQLPOINTER>(1), 0), SQL_HANDLE_DBC,
            impl_->dbc);
  }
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

namespace {

// The text between `open` and `close`, each `close` in it doubled. Stepped by character
// (catalog::TextSteps): in a double-byte code page the second byte of a character may be a "]"
// (ゾ is 83 5D in 932), which is no bracket of its own.
std::string Enclosed(std::string_view text, char open, char close) {
  const catalog::TextSteps steps(text);
  std::string out(1, open);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = steps.LengthAt(at);
    out += text.substr(at, length);
    if (length == 1 && text[at] == close) out += close;
    at += length;
  }
  return out + close;
}

}  // namespace

std::string QuoteIdentifier(std::string_view name) { return Enclosed(name, '"', '"'); }


std::string ListedTableName(const TableName& name) {
  if (!name.Schema.empty()) return BracketIdentifier(name.Schema) + "." + BracketIdentifier(name.Table);
  return !name.Table.empty() && name.Table[0] == '[' ? BracketIdentifier(name.Table) : name.Table;
}

TableName ReadListedTableName(std::string_view listed) {
  size_t at = 0;
  const std::optional<std::string> first = catalog::ReadQuoted(listed, at, '[', ']');
  if (first && at == listed.size()) return {"", *first};
  if (first && at < listed.size() && listed[at] == '.') {
    ++at;
    const std::optional<std::string> second = catalog::ReadQuoted(listed, at, '[', ']');
    if (second && at == listed.size()) return {*first, *second};
  }
  return {"", std::string(listed)};
}

std::string QuoteTableName(std::string_view listed) {
  const TableName name = ReadListedTableName(listed);
  return (name.Schema.empty() ? "" : QuoteIdentifier(name.Schema) + ".") + QuoteIdentifier(name.Table);
}

std::string BracketIdentifier(std::string_view name) { return Enclosed(name, '[', ']'); }

std::string QuoteLiteral(std::string_view text) { return Enclosed(text, '\'', '\''); }

}  // namespace ado
