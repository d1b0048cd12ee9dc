// ADO as the database tools use it: a Connection opened on an ODBC data source by name, recordsets
// read forward (Execute) or counted first (Recordset.Open with a keyset cursor), and their Fields
// by position or by name. Failures raise VB errors with ADO's numbers: a source that cannot be
// reached -2147467259, a refused login -2147217843, anything else -2147217900 with the driver's
// message. Every call that waits for the data source is bounded on this side too (CallBound.h):
// connecting by ConnectionTimeout ("Login timeout expired", -2147467259), each statement and each
// row read by CommandTimeout ("Query timeout expired", -2147217871, naming the source); a call cut
// so closes the connection. A time-out of 0 or less is ADO's default (15 and 30 seconds).
//
// Sources that are not SQL Server answer the catalog statements the tools send (sysObjects and
// the INFORMATION_SCHEMA tables and columns) from their own catalog, in SQL Server's type names
// and default texts; see Catalog.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/edge/HostEdge.h"
#include "vbrt/runtime/Dates.h"

namespace ado {

inline constexpr long adErrUnreachable = -2147467259;  // E_FAIL
inline constexpr long adErrLoginRefused = -2147217843;  // DB_SEC_E_AUTH_FAILED
inline constexpr long adErrCommand = -2147217900;      // DB_E_ERRORSINCOMMAND
inline constexpr long adErrTimeout = -2147217871;      // DB_E_ABORTLIMITREACHED: the query time-out
inline constexpr long adErrItemNotFound = 3265;

enum DataType : int {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBoolean = 11,
  adVariant = 12,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adBigInt = 20,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

enum CursorType : int { adOpenForwardOnly = 0, adOpenKeyset = 1 };
enum LockType : int { adLockReadOnly = 1, adLockOptimistic = 3 };

// A field's value: Null, or what the column held. Text() is the default conversion to text:
// numbers with "." as decimal sign whatever the locale, Booleans "True"/"False", dates as VB
// writes them; binary values are their bytes (KindBinary: bytes a column of another type holds).
class Value {
 public:
  enum Kind { KindNull, KindText, KindNumber, KindBoolean, KindDate, KindBinary };
  Value() = default;
  static Value MakeText(std::string text, Kind kind = KindText);
  static Value MakeBoolean(bool value);
  // A date to the second, with the digits of a fraction of a second the source gave ("250").
  static Value MakeDate(vb::VbDate date, std::string fraction = {});
  // A Double of plus (sign 1) or minus (-1) infinity; its text is VB's, "1.#INF" or "-1.#INF".
  static Value MakeInfinity(int sign);
  // A number whose text is VB's and whose digits are the source's ("1.5" and "1.500").
  static Value MakeNumber(std::string text, std::string digits);

  bool IsNull() const { return kind_ == KindNull; }
  Kind GetKind() const { return kind_; }
  // The value as text on the driver's side: text comes from a driver in UTF-8, or as the bytes a
  // SQL_ASCII database holds (Connection::Open), and reaches the code page only by crossing
  // (vb::FromUtf8Side, vb::NameFromUtf8Side). A binary value gives its bytes as they are.
  vb::Utf8Text Text() const;
  // A number, a Boolean or a date as Text() writes it: ASCII, which reads the same in the code page.
  // Error 13 for a text or binary value, whose text is the driver's.
  std::string Ascii() const;
  // A binary value's bytes (KindBinary); error 13 for any other.
  const std::string& Bytes() const;
  bool Bool() const { return kind_ == KindBoolean ? bool_ : false; }
  vb::VbDate Date() const { return date_; }
  std::string SecondsFraction() const { return kind_ == KindDate ? text_ : std::string(); }
  // 1 or -1 for a number of plus or minus infinity, else 0.
  int Infinity() const { return infinity_; }
  // A number as the source wrote it, every digit of its scale kept (a PostgreSQL numeric's 1.500,
  // which Text() gives as VB does, 1.5); any other value's Ascii().
  std::string Digits() const { return digits_.empty() ? Ascii() : digits_; }

 private:
  Kind kind_ = KindNull;
  std::string text_;
  bool bool_ = false;
  int infinity_ = 0;
  std::string digits_;
  vb::VbDate date_{};
};

struct Field {
  // The column's name as the driver labels it, or as a catalog statement names its answer's columns.
  vb::Utf8Text Name;
  int Type = adEmpty;
  ado::Value Value;
};

class Fields {
 public:
  long Count() const { return static_cast<long>(fields_.size()); }
  const Field& Item(long index) const;
  // By a name in the code page, without regard to case; error 3265 when there is none.
  const Field& Item(std::string_view name) const;
  std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
  std::vector<Field>::const_iterator end() const { return fields_.end(); }

  // Filled by the recordset as it reads.
  std::vector<Field> fields_;
};

class Connection;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // A keyset cursor reads every row at once so RecordCount is exact; a forward-only one fetches
  // each row as MoveNext reaches it.
  void Open(std::string_view sql, Connection& connection, int cursorType = adOpenForwardOnly,
            int lockType = adLockReadOnly, long options = -1);
  // The exact number of rows for a keyset cursor, -1 for a forward-only one.
  long RecordCount() const;
  // BOF and EOF (EOF is a macro of the C library, hence the names).
  bool AtBOF() const;
  bool AtEOF() const;
  void MoveNext();
  const ado::Fields& Fields() const;
  void Close();

  struct Impl;

 private:
  friend class Connection;
  std::unique_ptr<Impl> impl_;
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  long ConnectionTimeout = 15;
  long CommandTimeout = 30;
  // Set before Open: the driver hands a forward-only result's rows over as they are read, whatever
  // the data source's own settings say (by default both drivers read a whole result into memory
  // first). For a connection that reads large results of its own making.
  bool RowsAsRead = false;
  // The SQL given is in the driver's own spelling, not the code page: the names in it are those
  // its catalog gave, kept as they came (bytes that are no UTF-8 too), and it goes to the driver as
  // it is. For a tool that queries tables by the names the catalog listed.
  bool DriverSpelt = false;

  // The connection string is "DSN=" and the data source's name, nothing else; the user and the
  // password go to the driver as separate arguments, never into a connection string. Text comes
  // and goes as UTF-8 whatever the database's encoding and the process's locale (a PostgreSQL
  // connection's client encoding is set to it), but for a PostgreSQL SQL_ASCII database, whose
  // bytes come as they are. A PostgreSQL connection writes values as a server of default settings
  // does, whatever the database's or the role's own.
  void Open(std::string_view connectionString, std::string_view user, std::string_view password,
            long options = -1);
  std::unique_ptr<Recordset> Execute(std::string_view sql, long options = -1);
  void Close();
  bool IsOpen() const;
  // The database product the driver names ("SQLite", "PostgreSQL", "Microsoft SQL Server").
  std::string Dbms() const;

  struct Impl;

 private:
  friend class Recordset;
  std::unique_ptr<Impl> impl_;
};

// For SQL sent to any of the sources: an identifier in double quotes, inner quotes doubled; a
// text literal in single quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);
std::string QuoteLiteral(std::string_view text);
// An identifier in brackets, inner "]" doubled, as table lists and scripts write one.
std::string BracketIdentifier(std::string_view name);

// A table as the table lists name it. A source that is not SQL Server lists a table of its default
// schema by its name, and one of another schema by both names, each in brackets with "]" doubled
// ("[s two].[Only]"); a table of the default schema whose name begins with "[" is listed in
// brackets as well, so a listed name reads one way only.
struct TableName {
  std::string Schema;  // empty: the default schema
  std::string Table;
};
std::string ListedTableName(const TableName& name);
TableName ReadListedTableName(std::string_view listed);
// The listed table for SQL: "Only" or "s two"."Only", each part quoted as QuoteIdentifier does.
std::string QuoteTableName(std::string_view listed);

}  // namespace ado
