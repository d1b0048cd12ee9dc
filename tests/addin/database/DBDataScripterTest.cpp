// The data scripter on real SQLite databases through the ODBC driver: table lists, scripts byte
// for byte, quoting of names and values, and a failed run leaving the old script alone.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "ado/Catalog.h"
#include "core/WindowTest.h"
#include "database/SqlNames.h"
#include "database/clsDBDataScripter.h"
#include "support/CodePageInForce.h"
#include "support/CopysTriggersCheck.h"
#include "support/ErrorOf.h"
#include "support/OdbcSources.h"
#include "support/PeakMemory.h"
#include "support/ScriptStatements.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv::test {
namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A SQLite script's statements inside the transaction it loads in, after the check of the copy's
// triggers on the tables (SQL literals) it clears and loads.
std::string Loaded(const std::string& tables, const std::string& body) {
  return "BEGIN;\r\n" + qvtest::CopysTriggersCheck(tables) + body + "\r\nCOMMIT;\r\n";
}

class DBDataScripterTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    sources = std::make_unique<qvtest::OdbcSources>(dir_ / "odbc");
    sources->AddSqlite("Shop");
    qvtest::OdbcSources::Run("Shop", {
        "CREATE TABLE Customer(ID int, Name varchar(50), Active bit, Created datetime, Note varchar(50) NULL)",
        "INSERT INTO Customer VALUES (12, 'O''Hara', 1, '2004-03-01 13:45:07', NULL)",
    });
  }
  void TearDown() override {
    sources.reset();
    WindowTest::TearDown();
  }
  std::string Script(const std::vector<std::string>& tables, bool clearDown) {
    clsDBDataScripter().ScriptDB((dir_ / "out.sql").string(), "", "", "Shop", tables, clearDown);
    return Slurp(dir_ / "out.sql");
  }

  std::unique_ptr<qvtest::OdbcSources> sources;
};

TEST_F(DBDataScripterTest, ScriptsTheExampleRowByteForByte) {
  EXPECT_EQ(Script({"Customer"}, false),
            Loaded("'Customer'", "DELETE FROM Customer;\r\n\r\n"
            "INSERT INTO Customer(ID, Name, Active, Created, Note) VALUES (12, 'O''Hara', 1, '2004-03-01 13:45:07', "
            "null);\r\n"));
}

TEST_F(DBDataScripterTest, ListsScriptableTablesAndClearsDownEveryTable) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Pictures(ID int, Photo varbinary(100))",
                                    "CREATE TABLE Orders(ID int)"});
  EXPECT_EQ(clsDBDataScripter().Get_DB_Tables("Shop", "", ""),
            (std::vector<std::string>{"Customer", "Orders", "", ""}));
  EXPECT_EQ(Script({"Orders"}, true),
            Loaded("'Customer', 'Pictures', 'Orders'", "DELETE FROM Customer;\r\nDELETE FROM Pictures;\r\nDELETE FROM Orders;\r\n\r\n"));
  // Script-tables mode follows the list, twice where named twice.
  EXPECT_EQ(Script({"Orders", "Orders"}, false), Loaded("'Orders'", "DELETE FROM Orders;\r\nDELETE FROM Orders;\r\n\r\n\r\n"));
}

// A source named in characters the code page lacks is listed as the UTF-8 it is named in (Ваш in
// 1252), and that name opens it; one named in characters the code page holds is listed in the code
// page and opens by that name, even where its code-page bytes read as UTF-8 too ("Ã©" is C3 A9 in
// 1252, "é" in UTF-8).
TEST_F(DBDataScripterTest, ASourceOpensByTheNameItIsListedBy) {
  const qvtest::CodePageInForce page(1252);
  const struct {
    const char* named;  // in odbc.ini
    const char* listed;
  } cases[] = {{"Ваш", "Ваш"}, {"Ã©", "\xC3\xA9"}, {"é", "\xE9"}};
  for (const auto& c : cases) {
    sources->AddSqlite(c.named);
    EXPECT_NO_THROW(qvtest::OdbcSources::Run(c.listed, {"CREATE TABLE Orders(ID int)"})) << c.named;
    const std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables(c.listed, "", "");
    ASSERT_FALSE(tables.empty()) << c.named;
    EXPECT_EQ(tables.front(), "Orders") << c.named;
  }
}

TEST_F(DBDataScripterTest, ValuesByTypeAndNamesThatAreNotPlain) {
  qvtest::OdbcSources::Run("Shop", {
      "CREATE TABLE \"Order Details\"(\"Select\" int, Flag bit, Stamp datetime, Memo text, Price real, Cost "
      "numeric(10,2))",
      "INSERT INTO \"Order Details\" VALUES (NULL, NULL, NULL, 'x''); DROP TABLE Customer; --', 1.5, 12.50)",
      "CREATE TABLE \"a\"\"]; DROP TABLE Customer; --\"(ID int)",
      "INSERT INTO \"a\"\"]; DROP TABLE Customer; --\" VALUES (1)",
  });
  // Names are quoted as SQLite reads them back: in double quotes, since it reads no "]" inside brackets.
  EXPECT_EQ(Script({"Order Details", "a\"]; DROP TABLE Customer; --"}, false),
            Loaded("'a\"]; DROP TABLE Customer; --', 'Order Details'", "DELETE FROM \"a\"\"]; DROP TABLE Customer; --\";\r\n"
            "DELETE FROM \"Order Details\";\r\n\r\n"
            "INSERT INTO \"Order Details\"(\"Select\", Flag, Stamp, Memo, Price, Cost) VALUES "
            "(null, null, null, 'x''); DROP TABLE Customer; --', 1.5, 12.5);\r\n\r\n"
            "INSERT INTO \"a\"\"]; DROP TABLE Customer; --\"(ID) VALUES (1);\r\n"));
  // The names were sent as identifiers, never run as SQL.
  EXPECT_EQ(clsDBDataScripter().Get_DB_Tables("Shop", "", "").size(), 4u);
}

TEST_F(DBDataScripterTest, AFailedRunLeavesTheOldScriptAndUnknownSourcesAreReported) {
  std::ofstream(dir_ / "out.sql", std::ios::binary) << "old script\r\n";
  EXPECT_THROW(clsDBDataScripter().ScriptDB((dir_ / "out.sql").string(), "", "", "Nowhere", {"Customer"}, false),
               vb::VbError);
  EXPECT_THROW(clsDBDataScripter().ScriptDB((dir_ / "out.sql").string(), "", "", "Shop", {"Missing"}, false),
               vb::VbError);
  EXPECT_EQ(Slurp(dir_ / "out.sql"), "old script\r\n");
  for (const auto& e : std::filesystem::directory_iterator(dir_))  // nothing written beside it is left
    EXPECT_FALSE(e.path().filename().string().starts_with(".out.sql")) << e.path();

  driver.Button(vb::vbOK);
  EXPECT_TRUE(clsDBDataScripter().Get_DB_Tables("Nowhere", "", "").empty());
  EXPECT_EQ(Lines("msgbox").back(),
            "msgbox [Qorvanette] Can't connect to the SQL Server, the service may not be running.\\n\\nNowhere: Data "
            "source name not found and no default driver specified -> OK");
}

// The rows of a table, as the sqlite3 library reads them: each value with its storage class.
std::string Rows(sqlite3* db, const std::string& table) {
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &stmt, nullptr),
            SQLITE_OK);
  std::string rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const int type = sqlite3_column_type(stmt, i);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      rows += std::to_string(type) + ":" + (text ? text : "NULL") + "|";
    }
    rows += "\n";
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Cell data that SQLite keeps whatever the column's type, scripted and loaded into an empty copy
// of the schema through the sqlite3 library: the same rows come back, and nothing ran as SQL.
TEST_F(DBDataScripterTest, AScriptLoadsBackAsTheSameRows) {
  const std::string schema =
      "CREATE TABLE B(ID int, Flag bit, Stamp datetime, Price real, Cost numeric(10,2), Name varchar(50))";
  const auto database = sources->AddSqlite("Round");
  qvtest::OdbcSources::Run("Round", {
      schema,
      "INSERT INTO B VALUES ('5); DELETE FROM B; --', 2, '2004-03-01 13:45:07.250', 'cheap', 'n/a', 'O''Hara [x]')",
      "INSERT INTO B VALUES (7, NULL, '2004-03-01 13:45:07', 1.5, 12.5, 'Café \"Müller\"')",
      "INSERT INTO B VALUES (-3, 0, NULL, '1e3x', NULL, NULL)",
  });
  const auto file = dir_ / "round.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Round", {"B"}, false);
  EXPECT_EQ(Slurp(file),
            Loaded("'B'", "DELETE FROM B;\r\n\r\n"
            "INSERT INTO B(ID, Flag, Stamp, Price, Cost, Name) VALUES ('5); DELETE FROM B; --', 2, "
            "'2004-03-01 13:45:07.250', 'cheap', 'n/a', 'O''Hara [x]');\r\n"
            "INSERT INTO B(ID, Flag, Stamp, Price, Cost, Name) VALUES (7, null, '2004-03-01 13:45:07', 1.5, 12.5, "
            "'Café \"Müller\"');\r\n"
            "INSERT INTO B(ID, Flag, Stamp, Price, Cost, Name) VALUES (-3, 0, null, '1e3x', null, null);\r\n"));

  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &source), SQLITE_OK);
  ASSERT_EQ(sqlite3_open((dir_ / "copy.db").c_str(), &copy), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(copy, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // One statement a line, as the script holds them.
  std::istringstream script(Slurp(file));
  for (std::string line; std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) { ASSERT_EQ(sqlite3_exec(copy, line.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << line; }
  }
  // A bit holding 2 comes back as 2: SQLite keeps what was stored.
  EXPECT_EQ(Rows(copy, "B"), Rows(source, "B"));
  sqlite3_close(source);
  sqlite3_close(copy);
}

// Each cell of a query as the sqlite3 library holds it: its storage class, a REAL to the last
// digit, and a date or time as the instant it names (julianday), so "06:00" and "06:00:00" are one.
std::string Cells(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      char real[40];
      std::snprintf(real, sizeof real, "%.17g", sqlite3_column_double(stmt, i));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      rows += std::to_string(sqlite3_column_type(stmt, i)) + ":" +
              (sqlite3_column_type(stmt, i) == SQLITE_FLOAT ? real : text ? text : "NULL") + "|";
    }
    rows += "\n";
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Runs a script on a database through the sqlite3 library, statement by statement as a client
// reads them.
void Load(sqlite3* db, const std::string& script) {
  for (const std::string& statement : qvtest::ScriptStatements(script))
    ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << statement << ": " << sqlite3_errmsg(db);
}

// Tables and columns whose names hold quotes and brackets: the script loads into an empty copy of
// the schema through the sqlite3 library, every statement reading the names it was written with.
TEST_F(DBDataScripterTest, NamesLoadBackAsSQLiteReadsThem) {
  const std::vector<std::string> schema = {
      "CREATE TABLE \"Q\"\"uote]T\"(\"a]b\" int, \"[c\" int, \"d\"\"e\" int)",
      "CREATE TABLE \"[x]\"(\"Order\" int)",
  };
  const auto database = sources->AddSqlite("Names");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO \"Q\"\"uote]T\" VALUES (1, 2, 3)");
  setup.push_back("INSERT INTO \"[x]\" VALUES (4)");
  qvtest::OdbcSources::Run("Names", setup);
  const auto file = dir_ / "names.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Names", {"Q\"uote]T", "[[x]]]"}, false);
  const std::string script = Slurp(file);
  EXPECT_EQ(script,
            Loaded("'[x]', 'Q\"uote]T'", "DELETE FROM \"[x]\";\r\nDELETE FROM \"Q\"\"uote]T\";\r\n\r\n"
            "INSERT INTO \"Q\"\"uote]T\"(\"a]b\", \"[c\", \"d\"\"e\") VALUES (1, 2, 3);\r\n\r\n"
            "INSERT INTO \"[x]\"(\"Order\") VALUES (4);\r\n"));
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "names-copy.db").c_str(), &copy), SQLITE_OK);
  for (const std::string& statement : schema)
    ASSERT_EQ(sqlite3_exec(copy, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  Load(copy, script);
  EXPECT_EQ(Cells(copy, "SELECT * FROM \"Q\"\"uote]T\", \"[x]\""), "1:1|1:2|1:3|1:4|\n");
  sqlite3_close(copy);
}

// Tables and columns named by SQLite's keywords, and in mixed case: SQLite takes a keyword only in
// quotes, and any other name bare whatever its case. The script loads into an empty copy of the
// schema with every row back.
TEST_F(DBDataScripterTest, KeywordNamesLoadBackIntoSQLite) {
  const std::vector<std::string> names = {"limit", "offset", "using", "isnull", "Only", "MixedCase", "UPPER",
                                          "lower_ok", "notnull", "returning", "nothing", "deferrable", "autoincrement"};
  std::string columns;
  for (const std::string& name : names) columns += (columns.empty() ? "\"" : ", \"") + name + "\" int";
  std::vector<std::string> schema, setup;
  for (const std::string& name : names) schema.push_back("CREATE TABLE \"" + name + "\"(" + columns + ")");
  setup = schema;
  for (size_t t = 0; t < names.size(); ++t)
    for (int row = 0; row < 2; ++row) {
      std::string values;
      for (size_t c = 0; c < names.size(); ++c) values += (c ? ", " : "") + std::to_string(t * 100 + row * 20 + c);
      setup.push_back("INSERT INTO \"" + names[t] + "\" VALUES (" + values + ")");
    }
  const auto database = sources->AddSqlite("Words");
  qvtest::OdbcSources::Run("Words", setup);
  const auto file = dir_ / "words.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Words", names, false);
  const std::string script = Slurp(file);
  EXPECT_NE(script.find("WHERE m IS NOT NULL;\r\nDELETE FROM \"autoincrement\";"), std::string::npos) << script;
  EXPECT_NE(script.find("\r\nDELETE FROM \"notnull\";\r\nDELETE FROM lower_ok;\r\nDELETE FROM UPPER;\r\n"
                        "DELETE FROM MixedCase;\r\nDELETE FROM Only;\r\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("INSERT INTO \"using\"(\"limit\", \"offset\", \"using\", \"isnull\", Only, MixedCase, UPPER, "
                        "lower_ok, \"notnull\", \"returning\", \"nothing\", \"deferrable\", \"autoincrement\") "
                        "VALUES (200, "),
            std::string::npos)
      << script;

  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &source), SQLITE_OK);
  ASSERT_EQ(sqlite3_open((dir_ / "words-copy.db").c_str(), &copy), SQLITE_OK);
  for (const std::string& statement : schema)
    ASSERT_EQ(sqlite3_exec(copy, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  Load(copy, script);
  for (const std::string& name : names) {
    const std::string rows = Rows(source, name);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << name;
    EXPECT_EQ(Rows(copy, name), rows) << name;
  }
  sqlite3_close(source);
  sqlite3_close(copy);
}

// Every word the installed SQLite library lists as its own is quoted wherever the tools write a
// name, in any case.
TEST(SqlNamesTest, EverySQLiteKeywordIsQuoted) {
  ASSERT_GT(sqlite3_keyword_count(), 100);
  for (int i = 0; i < sqlite3_keyword_count(); ++i) {
    const char* word = nullptr;
    int length = 0;
    ASSERT_EQ(sqlite3_keyword_name(i, &word, &length), SQLITE_OK);
    const std::string name(word, static_cast<size_t>(length));
    EXPECT_EQ(ScriptSqlName(name, ado::catalog::Dialect::SQLite), "\"" + name + "\"");
    EXPECT_EQ(ScriptSqlName(vb::LCase(name), ado::catalog::Dialect::SQLite), "\"" + vb::LCase(name) + "\"");
  }
}

// A name is bracketed and read back by character: in 932 the second byte of ゾ (83 5D) is no "]",
// in 1252 the same bytes are two characters and the "]" is doubled.
TEST(SqlNamesTest, ABracketAsASecondByteIsPartOfItsCharacter) {
  struct Case {
    unsigned codePage;
    std::string name, bracketed;
  };
  for (const Case& c : {Case{932, "\x83\x5d", "[\x83\x5d]"}, Case{932, "a]\x83\x5d", "[a]]\x83\x5d]"},
                        Case{932, "\x83\x5d\x83\x5d", "[\x83\x5d\x83\x5d]"}, Case{1252, "\x83]", "[\x83]]]"}}) {
    vb::SetCodePage(c.codePage);
    EXPECT_EQ(ado::BracketIdentifier(c.name), c.bracketed) << c.codePage << " " << c.name;
    EXPECT_EQ(ado::ReadListedTableName(c.bracketed).Table, c.name) << c.codePage << " " << c.name;
    const ado::TableName both = ado::ReadListedTableName(c.bracketed + "." + c.bracketed);
    EXPECT_EQ(both.Schema + "|" + both.Table, c.name + "|" + c.name) << c.codePage << " " << c.name;
    EXPECT_EQ(ado::QuoteTableName(c.bracketed), "\"" + c.name + "\"") << c.codePage << " " << c.name;
  }
  vb::SetCodePage(0);
}

// Columns the driver labels otherwise (a "." in the name, 600 characters), a bit, generated
// columns, an identity and an untyped column holding integers, reals, text and bytes: the script
// names each column as the catalog does and leaves the generated ones out, and loaded into an
// empty copy of the schema it gives back every row, value and storage class.
TEST_F(DBDataScripterTest, EveryShapeOfColumnLoadsBackIntoSQLite) {
  const std::string wide(600, 'w');
  const std::string schema =
      "CREATE TABLE S(ID integer PRIMARY KEY AUTOINCREMENT, \"x.b\" text, b text, \"trail.\" text, \"[a].[b]\" "
      "text, " + wide + " int, Flag bit, Twice int GENERATED ALWAYS AS (ID * 2), Thrice int GENERATED ALWAYS AS "
      "(ID * 3) STORED, v)";
  const auto database = sources->AddSqlite("Shapes");
  qvtest::OdbcSources::Run("Shapes", {
      schema,
      "INSERT INTO S(\"x.b\", b, \"trail.\", \"[a].[b]\", " + wide + ", Flag, v) VALUES ('X', 'B', 'T', 'AB', 600, 1, 5)",
      "INSERT INTO S(\"x.b\", Flag, v) VALUES ('Y', 0, 2.5)",
      "INSERT INTO S(v) VALUES (2.0)",
      "INSERT INTO S(v) VALUES ('5')",
      "INSERT INTO S(v) VALUES (x'00ff41')",
      "INSERT INTO S(v) VALUES (9007199254740993)",
      "INSERT INTO S(v) VALUES (1e300)",
      "INSERT INTO S(v) VALUES (NULL)",
  });
  const auto file = dir_ / "shapes.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Shapes", {"S"}, false);
  const std::string head =
      "INSERT INTO S(ID, \"x.b\", b, \"trail.\", \"[a].[b]\", " + wide + ", Flag, v) VALUES (";
  EXPECT_EQ(Slurp(file), Loaded("'S'", "DELETE FROM S;\r\n\r\n" +
                             head + "1, 'X', 'B', 'T', 'AB', 600, 1, 5);\r\n" +
                             head + "2, 'Y', null, null, null, null, 0, 2.5);\r\n" +
                             head + "3, null, null, null, null, null, null, 2.0);\r\n" +
                             head + "4, null, null, null, null, null, null, '5');\r\n" +
                             head + "5, null, null, null, null, null, null, X'00FF41');\r\n" +
                             head + "6, null, null, null, null, null, null, 9007199254740993);\r\n" +
                             head + "7, null, null, null, null, null, null, 1e+300);\r\n" +
                             head + "8, null, null, null, null, null, null, null);\r\n"
                             "DELETE FROM sqlite_sequence WHERE name = 'S';\r\n"
                             "INSERT INTO sqlite_sequence(name, seq) VALUES ('S', 8);\r\n"));

  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &source), SQLITE_OK);
  ASSERT_EQ(sqlite3_open((dir_ / "shapes-copy.db").c_str(), &copy), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(copy, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  Load(copy, Slurp(file));
  std::string query = "SELECT ";
  for (const std::string& column : {std::string("ID"), std::string("\"x.b\""), std::string("b"),
                                    std::string("\"trail.\""), std::string("\"[a].[b]\""), wide,
                                    std::string("Flag"), std::string("Twice"), std::string("Thrice"),
                                    std::string("v")})
    query += "quote(" + column + "), typeof(" + column + "), ";
  query += "1 FROM S ORDER BY ID";
  const std::string rows = Cells(source, query);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 8);
  EXPECT_EQ(Cells(copy, query), rows);
  sqlite3_close(source);
  sqlite3_close(copy);
}

// Each kind of source reads a Boolean, bytes and a backslash in its own form: PostgreSQL reads
// E'...' alike whatever its standard_conforming_strings.
TEST(DBDataScripterValues, BooleansAndBytesInEachSourcesOwnForm) {
  struct Case {
    ado::Value value;
    const char* dbms;
    const char* text;
  };
  const ado::Value yes = ado::Value::MakeBoolean(true), no = ado::Value::MakeBoolean(false);
  const ado::Value bytes = ado::Value::MakeText(std::string("\0\xff" "A", 3), ado::Value::KindBinary);
  const ado::Value path = ado::Value::MakeText("c:\\new's");
  for (const Case& c : {Case{yes, "PostgreSQL", "true"}, Case{no, "PostgreSQL", "false"},
                        Case{yes, "SQLite", "1"}, Case{no, "Microsoft SQL Server", "0"},
                        Case{bytes, "SQLite", "X'00FF41'"}, Case{bytes, "PostgreSQL", "E'\\\\x00FF41'"},
                        Case{bytes, "Microsoft SQL Server", "0x00FF41"}, Case{path, "PostgreSQL", "E'c:\\\\new''s'"},
                        Case{path, "SQLite", "'c:\\new''s'"}, Case{path, "Microsoft SQL Server", "'c:\\new''s'"}})
    EXPECT_EQ(clsDBDataScripter::ScriptValue(ado::Field{vb::Utf8Text("F"), ado::adVarChar, c.value}, c.dbms), c.text) << c.dbms;
  // In 932 the "\\" that is 表's second byte (95 5C) is no backslash: 表 goes in plain quotes,
  // and beside a backslash of its own only that one is doubled.
  const qvtest::CodePageInForce japanese(932);
  for (const Case& c : {Case{ado::Value::MakeText("\x95\x5c"), "PostgreSQL", "'\x95\x5c'"},
                        Case{ado::Value::MakeText("\x95\x5c\\"), "PostgreSQL", "E'\x95\x5c\\\\'"}})
    EXPECT_EQ(clsDBDataScripter::ScriptValue(ado::Field{vb::Utf8Text("F"), ado::adVarChar, c.value}, c.dbms), c.text) << c.text;
}

// Dates of any year (any time of the first day of the calendar too), times with fractions, values
// that are no valid date, doubles to the last digit and infinite ones, scripted through the SQLite driver and loaded into an empty copy of the schema: every
// cell holds the same text or number. A date is scripted as the text stored, never as another
// date or another spelling of it; a REAL keeps its decimal point.
TEST_F(DBDataScripterTest, DatesAndDoublesLoadBackAsTheSameValues) {
  const std::string schema = "CREATE TABLE D(ID int, Day date, At time, Stamp datetime, Price double, Ratio real)";
  const auto database = sources->AddSqlite("Dates");
  qvtest::OdbcSources::Run("Dates", {
      schema,
      "INSERT INTO D VALUES (1, '0050-01-01', '23:59:59.999999', '1850-06-15 12:30:00', 0.30000000000000004, "
      "3.4028235e38)",
      "INSERT INTO D VALUES (2, '0099-12-31', '24:00:00', '1899-12-28 06:00', 9007199254740993, "
      "2.2250738585072014e-308)",
      "INSERT INTO D VALUES (3, '2004-02-30', '25:61:61', '2004-03-01T13:45:07', 1e300, -0.1)",
      "INSERT INTO D VALUES (4, '2004-13-45', '13:45:07', 'not a date', 100000, 1.5)",
      "INSERT INTO D VALUES (5, '2004-03-01', '00:00:00', '9999-12-31 23:59:59', 0.1, NULL)",
      "INSERT INTO D VALUES (6, '0100-01-01', NULL, '1899-12-29 18:00:00.5', -2.5e-7, 'n/a')",
      "INSERT INTO D VALUES (7, '2004-03-01 13:45:07', '2004-03-01 10:00:00', '1899-12-30 00:00:00', 0, 1)",
      "INSERT INTO D VALUES (8, '0100-01-01', '12:00:00', '0100-01-01 12:00:00', 9e999, -9e999)",
      "INSERT INTO D VALUES (9, '0100-01-01 23:59:59', NULL, '0100-01-01 00:00:01', 'Inf', '-Infinity')",
  });
  const auto file = dir_ / "dates.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Dates", {"D"}, false);
  const std::string head = "INSERT INTO D(ID, Day, At, Stamp, Price, Ratio) VALUES (";
  EXPECT_EQ(Slurp(file),
            Loaded("'D'", "DELETE FROM D;\r\n\r\n" + head +
                "1, '0050-01-01', '23:59:59.999999', '1850-06-15 12:30:00', 0.30000000000000004, 3.4028235e+38);\r\n" +
                head + "2, '0099-12-31', '24:00:00', '1899-12-28 06:00', 9007199254740992.0, 2.2250738585072014e-308);\r\n" +
                head + "3, '2004-02-30', '25:61:61', '2004-03-01T13:45:07', 1e+300, -0.1);\r\n" +
                head + "4, '2004-13-45', '13:45:07', 'not a date', 100000.0, 1.5);\r\n" +
                head + "5, '2004-03-01', '00:00:00', '9999-12-31 23:59:59', 0.1, null);\r\n" +
                head + "6, '0100-01-01', null, '1899-12-29 18:00:00.5', -2.5e-07, 'n/a');\r\n" +
                head + "7, '2004-03-01 13:45:07', '2004-03-01 10:00:00', '1899-12-30 00:00:00', 0.0, 1.0);\r\n" +
                head + "8, '0100-01-01', '12:00:00', '0100-01-01 12:00:00', 9e999, -9e999);\r\n" +
                head + "9, '0100-01-01 23:59:59', null, '0100-01-01 00:00:01', 'Inf', '-Infinity');\r\n"));

  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &source), SQLITE_OK);
  ASSERT_EQ(sqlite3_open((dir_ / "dates-copy.db").c_str(), &copy), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(copy, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  Load(copy, Slurp(file));
  const std::string query =
      "SELECT ID, coalesce(julianday(Day), Day), coalesce(julianday(At), At), coalesce(julianday(Stamp), Stamp), "
      "Price, Ratio FROM D ORDER BY ID";
  EXPECT_EQ(Cells(copy, query), Cells(source, query));
  sqlite3_close(source);
  sqlite3_close(copy);
}

// Doubles of random bits, with the largest, the smallest normal and the smallest subnormal, stored
// in a REAL column: each scripted text reads back as the very double stored (SQLite's own
// formatting is one unit off for some large exponents).
TEST_F(DBDataScripterTest, EveryRealIsScriptedAsTheDoubleStored) {
  const auto database = sources->AddSqlite("Reals");
  std::vector<double> values = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                -1.1978751277072743e+232, 0.1};
  std::mt19937_64 bits(83);
  while (values.size() < 400) {
    const uint64_t b = bits();
    double d;
    std::memcpy(&d, &b, sizeof d);
    if (std::isfinite(d) && d != 0) values.push_back(d);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE R(V real); BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO R VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
  for (double d : values) {
    sqlite3_bind_double(insert, 1, d);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  clsDBDataScripter().ScriptDB((dir_ / "reals.sql").string(), "", "", "Reals", {"R"}, false);
  std::istringstream script(Slurp(dir_ / "reals.sql"));
  const std::string head = "INSERT INTO R(V) VALUES (";
  size_t row = 0;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind(head, 0) != 0) continue;
    const std::string text = line.substr(head.size(), line.find(')', head.size()) - head.size());
    ASSERT_LT(row, values.size());
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), values[row]) << text << " for " << std::hexfloat << values[row];
    ++row;
  }
  EXPECT_EQ(row, values.size());
}

// A read-only script file is left as it is, and the window reports it.
TEST_F(DBDataScripterTest, AReadOnlyScriptFileIsKept) {
  const auto file = dir_ / "out.sql";
  std::ofstream(file, std::ios::binary) << "kept\r\n";
  vb::SetReadOnly(file, true);
  try {
    clsDBDataScripter().ScriptDB(file.string(), "", "", "Shop", {"Customer"}, false);
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 75);
    EXPECT_EQ(e.Description, "The file cannot be written");
  }
  EXPECT_EQ(Slurp(file), "kept\r\n");
  EXPECT_TRUE(vb::IsReadOnly(file));
  for (const auto& e : std::filesystem::directory_iterator(dir_))  // nothing written beside it is left
    EXPECT_FALSE(e.path().filename().string().starts_with(".out.sql")) << e.path();
  vb::SetReadOnly(file, false);
}

TEST(AdoCatalog, TranslatesTypeNamesAndDefaults) {
  using ado::catalog::Dialect;
  struct TypeCase {
    const char* native;
    const char* sqlServer;
  };
  for (const TypeCase& c : {TypeCase{"INTEGER", "int"}, TypeCase{"varchar(20)", "varchar"},
                            TypeCase{"character varying", "varchar"}, TypeCase{"boolean", "bit"},
                            TypeCase{"timestamp without time zone", "datetime"}, TypeCase{"double precision", "float"},
                            TypeCase{"bytea", "varbinary"}, TypeCase{"Widget", "widget"}})
    EXPECT_EQ(ado::catalog::SqlServerTypeName(c.native), c.sqlServer) << c.native;
  // SQLite's INTEGER holds 64 bits; PostgreSQL's bit(n) is a string of bits.
  // Every SQLite type name with INTEGER affinity holds 64 bits; one without it keeps its meaning.
  for (const char* native : {"INTEGER", "int", "SMALLINT", "tinyint", "MEDIUMINT", "BIGINT", "INT8", "unsigned big int"})
    EXPECT_EQ(ado::catalog::SqlServerTypeName(native, Dialect::SQLite), "bigint") << native;
  for (const auto& [native, sqlServer] : std::vector<std::pair<const char*, const char*>>{
           {"bit", "bit"}, {"numeric(10,2)", "numeric"}, {"real", "real"}, {"varchar(20)", "varchar"}})
    EXPECT_EQ(ado::catalog::SqlServerTypeName(native, Dialect::SQLite), sqlServer) << native;
  EXPECT_EQ(ado::catalog::SqlServerTypeName("integer", Dialect::PostgreSQL), "int");
  EXPECT_EQ(ado::catalog::SqlServerTypeName("bit(4)", Dialect::PostgreSQL), "bit(4)");
  struct DefaultCase {
    const char* native;
    Dialect dialect;
    const char* sqlServer;
  };
  for (const DefaultCase& c : {DefaultCase{"'USA'", Dialect::SQLite, "('USA')"},
                               DefaultCase{"0", Dialect::SQLite, "(0)"},
                               DefaultCase{"CURRENT_TIMESTAMP", Dialect::SQLite, "(getdate())"},
                               DefaultCase{"'abc'::character varying", Dialect::PostgreSQL, "('abc')"},
                               DefaultCase{"now()", Dialect::PostgreSQL, "(getdate())"},
                               DefaultCase{"false", Dialect::PostgreSQL, "(0)"},
                               // Only the cast goes: what follows it stays.
                               DefaultCase{"nextval('tblorders_order_id_seq'::regclass)", Dialect::PostgreSQL,
                                           "(nextval('tblorders_order_id_seq'))"},
                               DefaultCase{"'U''SA'::character varying", Dialect::PostgreSQL, "('U''SA')"},
                               DefaultCase{"('abc'::text)", Dialect::PostgreSQL, "('abc')"},
                               DefaultCase{"'a::b'::text", Dialect::PostgreSQL, "('a::b')"},
                               DefaultCase{"(0)::numeric(10,2) + 1", Dialect::PostgreSQL, "((0) + 1)"},
                               DefaultCase{"'2004-03-01 13:45:07'::timestamp without time zone", Dialect::PostgreSQL,
                                           "('2004-03-01 13:45:07')"},
                               // A quoted number cast to a number type is the number; to text it stays text.
                               DefaultCase{"'-5'::integer", Dialect::PostgreSQL, "(-5)"},
                               DefaultCase{"('-1.5'::numeric)", Dialect::PostgreSQL, "(-1.5)"},
                               DefaultCase{"'-1e3'::double precision", Dialect::PostgreSQL, "(-1e3)"},
                               DefaultCase{"'-5'::text", Dialect::PostgreSQL, "('-5')"},
                               DefaultCase{"'Infinity'::double precision", Dialect::PostgreSQL, "('Infinity')"},
                               DefaultCase{"'a'||'5'::integer", Dialect::PostgreSQL, "('a'||5)"},
                               DefaultCase{"", Dialect::SQLite, ""}})
    EXPECT_EQ(ado::catalog::SqlServerDefault(c.native, c.dialect), c.sqlServer) << c.native;
  auto columns = ado::catalog::Recognise(
      "SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM "
      "INFORMATION_SCHEMA.Columns WHERE Table_Name = 'O''Brien'");
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->Table, "O'Brien");
  EXPECT_FALSE(ado::catalog::Recognise(
      "SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM "
      "INFORMATION_SCHEMA.Columns WHERE Table_Name = 'a' OR 'b'"));
  // The columns an INSERT may name: the table as the literal brackets it, its blanks as they are.
  auto insertColumns = ado::catalog::Recognise(
      "SELECT name, is_computed, is_identity FROM sys.columns WHERE object_id = OBJECT_ID('[s two].[O''Brien  x]') "
      "ORDER BY column_id");
  ASSERT_TRUE(insertColumns);
  EXPECT_EQ(insertColumns->Kind, ado::catalog::Statement::InsertColumns);
  EXPECT_EQ(insertColumns->Table, "[s two].[O'Brien  x]");
}


// The column catalog of a SQLite table lists its generated columns, stored and virtual, in their
// places (the class generator then makes properties of them, as of PostgreSQL's), without a default.
TEST_F(DBDataScripterTest, TheColumnCatalogListsGeneratedColumns) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Lines(Qty int DEFAULT 2, Total INT GENERATED ALWAYS AS (Qty * 3) "
                                    "STORED, Label TEXT AS ('#' || Qty), Note varchar(9))"});
  ado::Connection c;
  c.Open("DSN=Shop", "", "");
  auto rs = c.Execute(
      "SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM INFORMATION_SCHEMA.Columns "
      "WHERE Table_Name = 'Lines'");
  std::string rows;
  for (; !rs->AtEOF(); rs->MoveNext()) {
    const auto& d = rs->Fields().Item(1L).Value;
    rows += rs->Fields().Item(0L).Value.Text().bytes + "|" + (d.IsNull() ? "NULL" : d.Text().bytes) + "|" +
            rs->Fields().Item(2L).Value.Text().bytes + "\n";
  }
  EXPECT_EQ(rows, "Qty|(2)|bigint\nTotal|NULL|bigint\nLabel|NULL|text\nNote|NULL|varchar\n");
}

// Loads the script into a new database holding only the schema, and compares each query's cells
// (storage class and value) in the source and in the copy.
void ExpectCopyHoldsTheSame(const std::filesystem::path& source, const std::filesystem::path& copy,
                            const std::vector<std::string>& schema, const std::string& script,
                            const std::vector<std::string>& queries) {
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &from), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(copy.c_str(), &to), SQLITE_OK);
  for (const std::string& statement : schema)
    ASSERT_EQ(sqlite3_exec(to, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
  Load(to, script);
  for (const std::string& query : queries) {
    const std::string rows = Cells(from, query);
    EXPECT_NE(rows, "") << query;
    EXPECT_EQ(Cells(to, query), rows) << query;
  }
  sqlite3_close(from);
  sqlite3_close(to);
}

// SQLite keeps what was stored, whatever the column's declared type: whole numbers past a double's
// precision in NUMERIC, DECIMAL and FLOAT columns, a BOOLEAN's 2 and 'true', a time alone in a
// DATE or DATETIME column and a date in a TIME column, -0.0 and 1e308. The copy holds the same
// storage class and value in every cell and takes its next ordinary insert.
TEST_F(DBDataScripterTest, SQLiteValuesLoadBackAsStored) {
  const std::vector<std::string> schema = {
      "CREATE TABLE V(ID integer PRIMARY KEY AUTOINCREMENT, N numeric, D decimal(20,2), F float, B boolean, "
      "Day date, Stamp datetime, At time)"};
  const auto database = sources->AddSqlite("Stored");
  std::vector<std::string> setup = schema;
  for (const char* row : {
           "(9007199254740993, 9223372036854775807, -9223372036854775808, 2, '13:45:07', '13:45:07', "
           "'2004-03-01 13:45:07')",
           "(-9007199254740993, 12345678.91, -0.0, 'true', '1899-12-30', '2004-03-01T13:45:07', '1899-12-30 06:00:00')",
           "(1e308, 0.1, 9007199254740993.0, 1, '2004-03-01', '2004-03-01 13:45:07.250', '25:00')",
           "(NULL, NULL, NULL, 0, NULL, NULL, NULL)"})
    setup.push_back("INSERT INTO V(N, D, F, B, Day, Stamp, At) VALUES " + std::string(row));
  qvtest::OdbcSources::Run("Stored", setup);
  const auto file = dir_ / "stored.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Stored", {"V"}, false);
  const std::string script = Slurp(file);
  EXPECT_NE(script.find("VALUES (1, 9007199254740993, 9223372036854775807, "), std::string::npos) << script;
  EXPECT_NE(script.find(", 2, '13:45:07', '13:45:07', '2004-03-01 13:45:07')"), std::string::npos) << script;
  std::string query = "SELECT ";
  for (const char* column : {"ID", "N", "D", "F", "B", "Day", "Stamp", "At"})
    query += std::string("quote(") + column + "), typeof(" + column + "), ";
  query += "1 FROM V ORDER BY ID";
  ExpectCopyHoldsTheSame(database, dir_ / "stored-copy.db", schema, script,
                         {query, "SELECT count(*) FROM V"});
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "stored-copy.db").c_str(), &copy), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(copy, "INSERT INTO V(N) VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Cells(copy, "SELECT max(ID) FROM V"), "1:5|\n");
  sqlite3_close(copy);
}

// Text holding a NUL, inside and alone, in a typed column and one without a type, and a table whose
// AUTOINCREMENT counter stands past its rows (its top row deleted): the copy holds every byte of
// every cell in the same storage class, and its next ordinary insert takes the value the source's
// would. Loaded twice, the script gives the same copy.
TEST_F(DBDataScripterTest, NulTextAndTheAutoincrementCounterLoadBack) {
  const std::vector<std::string> schema = {"CREATE TABLE N(ID integer PRIMARY KEY AUTOINCREMENT, T text, U)"};
  const auto database = sources->AddSqlite("Nul");
  std::vector<std::string> setup = schema;
  for (const char* row : {"(CAST(x'61006200630a' AS TEXT), CAST(x'00' AS TEXT))", "('plain', 'a\r\nb')",
                          "(NULL, CAST(x'0000' AS TEXT))", "('gone', NULL)"})
    setup.push_back("INSERT INTO N(T, U) VALUES " + std::string(row));
  setup.push_back("DELETE FROM N WHERE T = 'gone'");
  qvtest::OdbcSources::Run("Nul", setup);
  const auto file = dir_ / "nul.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Nul", {"N"}, false);
  const std::string script = Slurp(file);
  EXPECT_NE(script.find("VALUES (1, 'a' || char(0) || 'b' || char(0) || 'c' || char(10), char(0))"), std::string::npos)
      << script;
  EXPECT_NE(script.find("DELETE FROM sqlite_sequence WHERE name = 'N';\r\n"
                        "INSERT INTO sqlite_sequence(name, seq) VALUES ('N', 4);\r\n"),
            std::string::npos)
      << script;
  const std::vector<std::string> queries = {"SELECT ID, hex(T), typeof(T), hex(U), typeof(U) FROM N ORDER BY ID",
                                            "SELECT name, seq FROM sqlite_sequence"};
  ExpectCopyHoldsTheSame(database, dir_ / "nul-copy.db", schema, script, queries);
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "nul-copy.db").c_str(), &copy), SQLITE_OK);
  Load(copy, script);
  EXPECT_EQ(Cells(copy, "SELECT count(*) FROM N"), "1:3|\n");
  EXPECT_EQ(sqlite3_exec(copy, "INSERT INTO N(T) VALUES ('next')", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Cells(copy, "SELECT max(ID) FROM N"), "1:5|\n");
  sqlite3_close(copy);
}

// A new database holding the schema alone.
void EmptyCopy(const std::filesystem::path& copy, const std::vector<std::string>& schema) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  for (const std::string& statement : schema)
    ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
  sqlite3_close(db);
}

// Loads a script into a database with the sqlite3 shell exactly as docs/data-sources.md shows, stopping at the
// first failing statement (foreign keys checked when asked); the shell's status.
int SqliteShell(const std::filesystem::path& database, const std::filesystem::path& script, bool foreignKeys = false) {
  const std::string command = std::string("sqlite3 -bail ") + (foreignKeys ? "-cmd 'PRAGMA foreign_keys = ON' " : "") +
                              "'" + database.string() + "' < '" + script.string() + "' >/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return status;
}

// Text holding CR LF (as a VB TextBox memo does), a lone CR, a CR at the end and an LF alone: the
// script, loaded by the sqlite3 shell as written, gives back every byte.
TEST_F(DBDataScripterTest, LineBreaksLoadBackThroughTheSqliteShell) {
  const std::vector<std::string> schema = {"CREATE TABLE M(ID int, T text, U)"};
  const auto database = sources->AddSqlite("Memo");
  std::vector<std::string> setup = schema;
  for (const char* row : {"(1, 'a' || char(13, 10) || 'b', char(13, 10))", "(2, 'a' || char(13) || 'b', 'x')",
                          "(3, 'ab' || char(13), 'line' || char(13, 10))", "(4, 'a' || char(10) || 'b', NULL)"})
    setup.push_back("INSERT INTO M VALUES " + std::string(row));
  qvtest::OdbcSources::Run("Memo", setup);
  const auto file = dir_ / "memo.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Memo", {"M"}, false);
  const std::string script = Slurp(file);
  EXPECT_NE(script.find("VALUES (1, 'a' || char(13, 10) || 'b', char(13, 10));\r\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("VALUES (4, 'a\nb', null);\r\n"), std::string::npos) << script;
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "memo-copy.db").c_str(), &copy), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(copy, schema[0].c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(copy);
  ASSERT_EQ(SqliteShell(dir_ / "memo-copy.db", file), 0);
  sqlite3* source = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &source), SQLITE_OK);
  ASSERT_EQ(sqlite3_open((dir_ / "memo-copy.db").c_str(), &copy), SQLITE_OK);
  const std::string query = "SELECT ID, hex(T), typeof(T), hex(U), typeof(U) FROM M ORDER BY ID";
  EXPECT_NE(Cells(source, query).find("610D0A62"), std::string::npos);
  EXPECT_EQ(Cells(copy, query), Cells(source, query));
  sqlite3_close(source);
  sqlite3_close(copy);
}

// Each text's characters as UTF-8 in hex, whatever the database's encoding, NULs included.
std::string Utf8Hex(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = static_cast<const unsigned char*>(sqlite3_column_text(stmt, 1));
    char digits[3];
    rows += std::to_string(sqlite3_column_int(stmt, 0)) + ":";
    for (int i = 0; i < sqlite3_column_bytes(stmt, 1); ++i) {
      std::snprintf(digits, sizeof digits, "%02X", text[i]);
      rows += digits;
    }
    rows += "\n";
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Text holding a CR, a CR LF and a NUL beside characters beyond ASCII, in a UTF-8 and a UTF-16
// database: the script, loaded by the sqlite3 shell into a copy of either encoding, gives back the
// same characters.
TEST_F(DBDataScripterTest, LineBreaksAndNulsLoadIntoADatabaseOfAnyEncoding) {
  const std::string schema = "CREATE TABLE E(ID int, T text)";
  const std::string rows = "(1, 'caf\xc3\xa9' || char(13) || 'x'), (2, 'line1' || char(13, 10) || 'line2'), "
                           "(3, 'a' || char(0) || '\xc3\xbc'), (4, char(13, 10, 0))";
  const std::string expected = "1:636166C3A90D78\n2:6C696E65310D0A6C696E6532\n3:6100C3BC\n4:0D0A00\n";
  for (const char* from : {"UTF-8", "UTF-16le"}) {
    const std::string dsn = std::string("Enc") + (from[4] == '8' ? "8" : "16");
    const auto database = sources->AddSqlite(dsn);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    const std::string setup = "PRAGMA encoding = '" + std::string(from) + "'; " + schema + "; INSERT INTO E VALUES " + rows;
    ASSERT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(Utf8Hex(db, "SELECT ID, T FROM E ORDER BY ID"), expected) << from;
    sqlite3_close(db);
    const auto file = dir_ / (dsn + ".sql");
    clsDBDataScripter().ScriptDB(file.string(), "", "", dsn, {"E"}, false);
    const std::string script = Slurp(file);
    EXPECT_NE(script.find("VALUES (2, 'line1' || char(13, 10) || 'line2');\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("VALUES (4, char(13, 10, 0));\r\n"), std::string::npos) << script;
    for (const char* to : {"UTF-8", "UTF-16le"}) {
      const auto copy = dir_ / (dsn + "-to-" + to + ".db");
      ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      const std::string empty = "PRAGMA encoding = '" + std::string(to) + "'; " + schema;
      ASSERT_EQ(sqlite3_exec(db, empty.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      ASSERT_EQ(SqliteShell(copy, file), 0) << from << " to " << to;
      ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(Utf8Hex(db, "SELECT ID, T FROM E ORDER BY ID"), expected) << from << " to " << to;
      sqlite3_close(db);
    }
  }
}

// A parent and its child, made parent first so the catalog lists them so, with foreign keys on:
// both clear-down modes delete the child first, so the sqlite3 shell loads the script as written
// twice over the copy it filled and leaves the same rows.
TEST_F(DBDataScripterTest, ClearingDownDeletesChildrenBeforeParents) {
  const std::vector<std::string> schema = {
      "CREATE TABLE Parent(ID int PRIMARY KEY)",
      "CREATE TABLE Child(ID int PRIMARY KEY, ParentID int NOT NULL REFERENCES parent(ID))"};
  const auto database = sources->AddSqlite("Kin");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO Parent VALUES (1), (2)");
  setup.push_back("INSERT INTO Child VALUES (10, 1), (11, 2)");
  qvtest::OdbcSources::Run("Kin", setup);
  const auto copy = dir_ / "kin-copy.db";
  EmptyCopy(copy, schema);
  sqlite3* db = nullptr;
  for (const bool clearDown : {true, false}) {
    const auto file = dir_ / (clearDown ? "kin-all.sql" : "kin-listed.sql");
    clsDBDataScripter().ScriptDB(file.string(), "", "", "Kin", {"Parent", "Child"}, clearDown);
    const std::string script = Slurp(file);
    EXPECT_EQ(script.substr(0, script.find("\r\n\r\n")),
              "BEGIN;\r\n" + qvtest::CopysTriggersCheck("'Child', 'Parent'") + "DELETE FROM Child;\r\nDELETE FROM Parent;")
        << clearDown;
    ASSERT_EQ(SqliteShell(copy, file, true), 0) << clearDown;
    ASSERT_EQ(SqliteShell(copy, file, true), 0) << clearDown;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(Cells(db, "SELECT c.ID, p.ID FROM Child c JOIN Parent p ON p.ID = c.ParentID ORDER BY c.ID"),
              "1:10|1:1|\n1:11|1:2|\n");
    sqlite3_close(db);
  }
  // A list that names the child first still clears it first.
  clsDBDataScripter().ScriptDB((dir_ / "kin.sql").string(), "", "", "Kin", {"Child", "Parent"}, false);
  const std::string script = Slurp(dir_ / "kin.sql");
  EXPECT_EQ(script.substr(0, script.find("\r\n\r\n")),
            "BEGIN;\r\n" + qvtest::CopysTriggersCheck("'Child', 'Parent'") + "DELETE FROM Child;\r\nDELETE FROM Parent;");
}

// A child listed before its parent and a table whose rows refer to rows after them: the parent's
// rows go in first and the keys are checked at COMMIT, as the script says, so the sqlite3 shell
// with foreign keys on loads it, twice over, into a copy of the schema.
TEST_F(DBDataScripterTest, RowsLoadWhateverTheOrderOfTheirKeys) {
  const std::vector<std::string> schema = {
      "CREATE TABLE Parent(ID int PRIMARY KEY)",
      "CREATE TABLE Child(ID int PRIMARY KEY, ParentID int NOT NULL REFERENCES Parent(ID))",
      "CREATE TABLE Tree(ID int PRIMARY KEY, Up int REFERENCES Tree(ID))"};
  const auto database = sources->AddSqlite("Keys");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO Parent VALUES (1)");
  setup.push_back("INSERT INTO Child VALUES (10, 1)");
  setup.push_back("INSERT INTO Tree VALUES (1, 2), (2, 3), (3, NULL)");
  qvtest::OdbcSources::Run("Keys", setup);
  const auto copy = dir_ / "keys-copy.db";
  EmptyCopy(copy, schema);
  sqlite3* db = nullptr;
  const auto file = dir_ / "keys.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Keys", {"Child", "Tree", "Parent"}, false);
  const std::string script = Slurp(file);
  EXPECT_EQ(script.substr(0, script.find("\r\n\r\n")),
            "BEGIN;\r\n-- Rows refer to rows of their own table or of a table inserted after theirs: the foreign keys "
            "are checked at COMMIT.\r\nPRAGMA defer_foreign_keys = ON;\r\n" +
                qvtest::CopysTriggersCheck("'Child', 'Parent', 'Tree'") + "DELETE FROM Child;\r\nDELETE FROM Parent;\r\n"
            "DELETE FROM Tree;");
  EXPECT_LT(script.find("INSERT INTO Parent"), script.find("INSERT INTO Child"));
  ASSERT_EQ(SqliteShell(copy, file, true), 0);
  ASSERT_EQ(SqliteShell(copy, file, true), 0);
  sqlite3* from = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &from), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  for (const char* query : {"SELECT * FROM Parent", "SELECT * FROM Child", "SELECT * FROM Tree ORDER BY ID"})
    EXPECT_EQ(Cells(db, query), Cells(from, query)) << query;
  sqlite3_close(from);
  sqlite3_close(db);
}

// A load that fails half-way (a copy whose schema refuses a row) leaves the copy's rows as they were.
TEST_F(DBDataScripterTest, AFailedLoadLeavesTheCopyAsItWas) {
  const auto file = dir_ / "customer.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Shop", {"Customer"}, false);
  const auto copy = dir_ / "strict-copy.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Customer(ID int, Name varchar(50), Active bit, Created datetime, "
                             "Note varchar(50) NOT NULL); INSERT INTO Customer VALUES (1, 'Kept', 0, NULL, 'n')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string command = "sqlite3 -bail '" + copy.string() + "' < '" + file.string() + "' >/dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(Cells(db, "SELECT ID, Name FROM Customer"), "1:1|3:Kept|\n");
  sqlite3_close(db);
}

// A source set up as the driver has it by default, which reads a whole result before it hands
// over a row: the scripter asks for the rows as they are read, so scripting 300,000 rows holds a
// few MB, not the table.
TEST_F(DBDataScripterTest, ScriptingManyRowsHoldsFewOfThem) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Many(ID int, Name varchar(50), Amount real)",
                                    "INSERT INTO Many SELECT i, 'Customer ' || i, i * 1.25 FROM (WITH RECURSIVE "
                                    "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT i FROM n)"});
  qvtest::ResetPeakMemory();
  const long before = qvtest::PeakMemory();
  clsDBDataScripter().ScriptDB((dir_ / "many.sql").string(), "", "", "Shop", {"Many"}, false);
  EXPECT_LT(qvtest::PeakMemory() - before, 12L << 20);
  const std::string script = Slurp(dir_ / "many.sql");
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 300007);
}

// A table as wide as SQLite allows (2,000 columns) reads whole: its bytes, reals to the last digit
// and text come back as stored. An fts5 table is listed and scripted, the tables it keeps its data
// in are not (they fill again as its rows go in).
TEST_F(DBDataScripterTest, WideAndVirtualTablesLoadBack) {
  std::string columns, values;
  for (int i = 1; i <= 2000; ++i) {
    columns += (i > 1 ? ", c" : "c") + std::to_string(i);
    values += i > 1 ? ", " : "";
    values += i % 3 == 0 ? "x'00ff41'" : i % 3 == 1 ? "0.30000000000000004" : "'t" + std::to_string(i) + "'";
  }
  const std::vector<std::string> schema = {"CREATE TABLE Wide(" + columns + ")",
                                           "CREATE VIRTUAL TABLE Docs USING fts5(title, body)"};
  const auto database = sources->AddSqlite("Odd");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO Wide VALUES (" + values + ")");
  setup.push_back("INSERT INTO Docs VALUES ('one', 'the first'), ('two', 'the second')");
  qvtest::OdbcSources::Run("Odd", setup);
  const std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables("Odd", "", "");
  EXPECT_EQ(tables, (std::vector<std::string>{"Wide", "Docs", ""}));
  const auto file = dir_ / "odd.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Odd", {"Wide", "Docs"}, false);
  const std::string script = Slurp(file);
  EXPECT_EQ(script.find('\0'), std::string::npos);
  EXPECT_NE(script.find("VALUES (0.30000000000000004, 't2', X'00FF41', "), std::string::npos);
  // A query gives at most 2,000 columns: the cells in parts.
  std::vector<std::string> queries = {"SELECT title, body FROM Docs ORDER BY title",
                                      "SELECT title FROM Docs WHERE Docs MATCH 'second'"};
  for (int from = 1; from <= 2000; from += 500) {
    std::string query = "SELECT ";
    for (int i = from; i < from + 500; ++i) query += "quote(c" + std::to_string(i) + "), typeof(c" + std::to_string(i) + "), ";
    queries.push_back(query + "1 FROM Wide");
  }
  ExpectCopyHoldsTheSame(database, dir_ / "odd-copy.db", schema, script, queries);
}

// A copy with the source's triggers, an audit trigger and a stamping one (written over lines, the
// audit one's broken as Windows breaks them, CR LF, which the sqlite3 shell reads as LF): the
// sqlite3 shell loads the script as docs/data-sources.md shows, in both clear-down modes, into the empty copy and
// again into the full one; the copy holds the source's rows and no more, and its triggers are back
// as they were and act on the next insert.
TEST_F(DBDataScripterTest, TheCopysTriggersDoNotActOnTheRowsLoaded) {
  const std::vector<std::string> schema = {
      "CREATE TABLE Orders(ID integer PRIMARY KEY, Item text, Stamped text)",
      "CREATE TABLE Audit(ID integer PRIMARY KEY AUTOINCREMENT, OrderID int, Note text)",
      "CREATE TRIGGER Orders_Audit AFTER INSERT ON Orders\r\nBEGIN\r\n  INSERT INTO Audit(OrderID, Note) VALUES "
      "(new.ID, 'added');\r\nEND",
      "CREATE TRIGGER \"Orders Stamp\" AFTER INSERT ON Orders BEGIN UPDATE Orders SET Stamped = datetime('now') "
      "WHERE ID = new.ID; END"};
  const auto database = sources->AddSqlite("Audited");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO Orders(ID, Item) VALUES (1, 'pen'), (2, 'ink')");
  setup.push_back("UPDATE Orders SET Stamped = 'as ordered'");
  qvtest::OdbcSources::Run("Audited", setup);
  const auto copy = dir_ / "audited-copy.db";
  EmptyCopy(copy, schema);
  sqlite3* db = nullptr;
  const std::vector<std::string> queries = {"SELECT * FROM Orders ORDER BY ID", "SELECT * FROM Audit ORDER BY ID",
                                            "SELECT name, seq FROM sqlite_sequence",
                                            "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name"};
  sqlite3* from = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &from), SQLITE_OK);
  for (const bool clearDown : {false, true}) {
    const auto file = dir_ / (clearDown ? "audited-all.sql" : "audited.sql");
    clsDBDataScripter().ScriptDB(file.string(), "", "", "Audited", {"Orders", "Audit"}, clearDown);
    const std::string script = Slurp(file);
    // The check comes first, and the source's triggers, each on its table, pass it.
    EXPECT_NE(script.find("OR name COLLATE NOCASE IN ('Orders Stamp', 'Orders_Audit')) AND NOT (s = 'main' AND t COLLATE "
                          "NOCASE IN ('\"Orders Stamp\" ON \"Orders\"', '\"Orders_Audit\" ON \"Orders\"')) ORDER BY t)) "
                          "WHERE m IS NOT NULL;\r\n-- "
                          "The triggers of the tables are dropped while the rows are cleared and loaded, and created "
                          "again at the end: the copy gets the source's rows and nothing more.\r\nDROP TRIGGER \"Orders "
                          "Stamp\";\r\nDROP TRIGGER Orders_Audit;\r\nDELETE FROM "),
              std::string::npos)
        << script;
    for (int load = 0; load < 2; ++load) {
      ASSERT_EQ(SqliteShell(copy, file), 0) << clearDown;
      ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      for (const std::string& query : queries) EXPECT_EQ(Cells(db, query), Cells(from, query)) << query << clearDown;
      sqlite3_close(db);
    }
  }
  sqlite3_close(from);
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Orders(ID, Item) VALUES (3, 'nib')", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Cells(db, "SELECT ID, OrderID, Note, (SELECT Stamped <> 'as ordered' FROM Orders WHERE ID = 3) FROM Audit "
                      "WHERE OrderID = 3"),
            "1:3|1:3|3:added|1:1|\n");
  sqlite3_close(db);
}

// A copy whose tables have triggers the source lacks: one that deletes each row inserted, on the
// table named in other ASCII letters ("orders"), and one that keeps every row out (RAISE(IGNORE)) of
// a table whose name holds a blank, a quote and a letter beyond ASCII. The script, loaded by the
// sqlite3 shell as docs/data-sources.md shows and statement by statement through the ODBC driver, stops before a
// row is changed, naming the trigger and its table, and the copy keeps its rows and triggers. A
// copy with the source's trigger alone, and triggers on a table not listed or on a table whose name
// differs only in the case of a letter beyond ASCII (another table to SQLite), loads as before. A
// temporary trigger the loading session made stops the load too, and so does a trigger of the copy
// that has a name of the source's triggers but sits on another table (the script would drop it).
// The check comes before the script drops a trigger: a load run without its transaction and
// stopped has changed nothing either.
TEST_F(DBDataScripterTest, ATriggerOnlyTheCopyHasStopsTheLoadNamed) {
  const std::vector<std::string> schema = {
      "CREATE TABLE Orders(ID integer PRIMARY KEY, Item text)", "CREATE TABLE \"T\xC3\xABst 'q\"(ID int)",
      "CREATE TABLE Other(ID int)",
      "CREATE TRIGGER Audit AFTER INSERT ON Orders BEGIN INSERT INTO Other VALUES (new.ID); END"};
  const auto database = sources->AddSqlite("Guarded");
  std::vector<std::string> setup = schema;
  for (const char* row : {"INSERT INTO Orders VALUES (1, 'pen'), (2, 'ink')", "INSERT INTO \"T\xC3\xABst 'q\" VALUES (5)",
                          "DELETE FROM Other"})
    setup.push_back(row);
  qvtest::OdbcSources::Run("Guarded", setup);
  const auto file = dir_ / "guarded.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Guarded", {"Orders", "T\xC3\xABst 'q"}, false);
  const std::string script = Slurp(file);
  const struct {
    const char* own;      // the copy's trigger beside the source's
    const char* session;  // run by the loading session before the script
    const char* refused;  // the message's list of triggers, or none where the load goes through
  } cases[] = {
      {"CREATE TABLE \"T\xC3\x8Bst 'q\"(ID int); CREATE TRIGGER Elsewhere AFTER INSERT ON \"T\xC3\x8Bst 'q\" BEGIN "
       "SELECT 1; END; CREATE TRIGGER Kept AFTER INSERT ON Other BEGIN SELECT 1; END",
       "SELECT 1", nullptr},
      {"CREATE TRIGGER \"Gone \"\"now\"\"\" AFTER INSERT ON orders BEGIN DELETE FROM Orders WHERE ID = new.ID; END",
       "SELECT 1", "\"Gone \"\"now\"\"\" ON \"orders\""},
      {"CREATE TRIGGER \"Skip \xC3\xAB\" BEFORE INSERT ON \"T\xC3\xABst 'q\" BEGIN SELECT RAISE(IGNORE); END; "
       "CREATE TRIGGER \"Gone \"\"now\"\"\" AFTER INSERT ON orders BEGIN DELETE FROM Orders WHERE ID = new.ID; END",
       "SELECT 1", "\"Gone \"\"now\"\"\" ON \"orders\", \"Skip \xC3\xAB\" ON \"T\xC3\xABst ''q\""},
      {"", "CREATE TEMP TRIGGER Late BEFORE DELETE ON ORDERS BEGIN SELECT RAISE(IGNORE); END", "\"Late\" ON \"ORDERS\""},
      // The copy's trigger named as the source's but on a table not loaded, which the script's DROP
      // TRIGGER would take away; a temporary one of that name, which it would drop in place of the
      // copy's, leaving that to act on the rows.
      {"DROP TRIGGER Audit; CREATE TRIGGER Audit AFTER INSERT ON Other BEGIN SELECT 1; END", "SELECT 1",
       "\"Audit\" ON \"Other\""},
      {"", "CREATE TEMP TRIGGER audit AFTER DELETE ON Other BEGIN SELECT 1; END", "\"audit\" ON \"Other\""},
  };
  const std::vector<std::string> queries = {"SELECT * FROM Orders ORDER BY ID", "SELECT * FROM \"T\xC3\xABst 'q\"",
                                            "SELECT * FROM Other",
                                            "SELECT name, tbl_name, sql FROM sqlite_master ORDER BY name"};
  sqlite3* from = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &from), SQLITE_OK);
  int n = 0;
  for (const auto& c : cases)
    for (const bool shell : {true, false}) {
      const std::string name = "guarded-copy" + std::to_string(++n);
      const auto copy = sources->AddSqlite(name);
      std::vector<std::string> copySchema = schema;
      copySchema.push_back("INSERT INTO Orders VALUES (9, 'kept')");
      copySchema.push_back(c.own);
      EmptyCopy(copy, copySchema);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      std::vector<std::string> before;
      for (const std::string& query : queries) before.push_back(Cells(db, query));
      sqlite3_close(db);
      std::string message;
      if (shell) {
        const auto err = dir_ / (name + ".err");
        const std::string command = "sqlite3 -bail -cmd '" + std::string(c.session) + "' '" + copy.string() + "' < '" +
                                    file.string() + "' >/dev/null 2>'" + err.string() + "'";
        EXPECT_EQ(std::system(command.c_str()) != 0, c.refused != nullptr) << command;
        message = Slurp(err);
      } else {
        // As a program runs a script through ODBC: a statement at a time. Refused, it is run without
        // its transaction too: the check comes before the script changes anything.
        std::vector<std::string> statements = qvtest::ScriptStatements(script);
        ASSERT_EQ(statements.front().substr(0, 5), "BEGIN");
        if (c.refused) statements.erase(statements.begin());
        statements.insert(statements.begin(), c.session);
        qvtest::ErrorOf([&] { qvtest::OdbcSources::Run(name, statements); }, &message);
      }
      // The driver's message reaches the program in the code page.
      const std::string refusal = c.refused ? "The copy has triggers of its own, which would act on the rows this "
                                              "script loads or be dropped in place of triggers of the source: " +
                                              std::string(c.refused) + "; the load stops before anything is changed."
                                            : "";
      if (c.refused)
        EXPECT_NE(message.find(shell ? refusal : vb::FromUtf8Side(vb::Utf8Text(refusal))), std::string::npos)
            << name << ": " << message;
      else
        EXPECT_EQ(message, "") << name;
      // Refused, the copy is as it was; loaded, its listed tables hold the source's rows, the table not
      // listed keeps its own, and its triggers are those it had.
      ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
      for (size_t q = 0; q < queries.size(); ++q)
        EXPECT_EQ(Cells(db, queries[q]), c.refused || q >= 2 ? before[q] : Cells(from, queries[q]))
            << queries[q] << " " << name;
      sqlite3_close(db);
    }
  sqlite3_close(from);
}

// A source with more triggers on the tables than SQLite nests terms of an expression (1,000): the
// script still loads into a copy that has them, and the check still stops at one of the copy's own.
TEST_F(DBDataScripterTest, ASourceWithManyTriggersLoads) {
  // One named with a quote and a letter beyond ASCII, on the table named in other letters.
  std::string triggers = "BEGIN;CREATE TRIGGER \"Q\"\"uot\xC3\xA9\" AFTER INSERT ON orders BEGIN SELECT 1; END;";
  for (int i = 0; i < 1100; ++i)
    triggers += "CREATE TRIGGER T" + std::to_string(i) + " AFTER INSERT ON Orders BEGIN SELECT 1; END;";
  const std::vector<std::string> schema = {"CREATE TABLE Orders(ID int)", triggers + "COMMIT"};
  EmptyCopy(sources->AddSqlite("Busy"), {schema[0], schema[1], "INSERT INTO Orders VALUES (1)"});
  const auto file = dir_ / "busy.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Busy", {"Orders"}, false);
  const auto copy = dir_ / "busy-copy.db";
  EmptyCopy(copy, schema);
  ASSERT_EQ(SqliteShell(copy, file), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(Cells(db, "SELECT ID FROM Orders"), "1:1|\n");
  EXPECT_EQ(Cells(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "1:1101|\n");
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER Own AFTER DELETE ON Orders BEGIN SELECT 1; END", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string command = "sqlite3 -bail '" + copy.string() + "' < '" + file.string() + "' 2>&1 >/dev/null";
  std::string message;
  if (FILE* out = popen(command.c_str(), "r")) {
    for (int c; (c = std::fgetc(out)) != EOF;) message += static_cast<char>(c);
    EXPECT_NE(pclose(out), 0);
  }
  EXPECT_NE(message.find("the source: \"Own\" ON \"Orders\"; the load stops"), std::string::npos) << message;
}

// An AUTOINCREMENT table the source never filled, so it has no counter, while the copy's counter
// stands past rows since deleted; beside it a table that is no AUTOINCREMENT one though the word
// stands in its text, quoted and in comments: the script removes the copy's counter, and the
// copy's next insert takes the id the source's would; the other table's counter is left alone.
TEST_F(DBDataScripterTest, ACounterTheSourceLacksIsRemovedFromTheCopy) {
  const std::vector<std::string> schema = {
      "CREATE TABLE Fresh(ID integer PRIMARY KEY AUTOINCREMENT, T text)",
      "CREATE TABLE Plain(ID integer PRIMARY KEY, \"AUTOINCREMENT\" text DEFAULT 'AUTOINCREMENT' -- AUTOINCREMENT\n"
      ", [autoincrement ] text /* AUTOINCREMENT */)"};
  sources->AddSqlite("Fresh");
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO Plain(ID) VALUES (1)");
  qvtest::OdbcSources::Run("Fresh", setup);
  const auto copy = dir_ / "fresh-copy.db";
  EmptyCopy(copy, schema);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Fresh(T) VALUES ('a'), ('b'); DELETE FROM Fresh; "
                             "INSERT INTO sqlite_sequence(name, seq) VALUES ('Plain', 7)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const auto file = dir_ / "fresh.sql";
  clsDBDataScripter().ScriptDB(file.string(), "", "", "Fresh", {"Fresh", "Plain"}, false);
  const std::string script = Slurp(file);
  EXPECT_NE(script.find("\r\n\r\nDELETE FROM sqlite_sequence WHERE name = 'Fresh';\r\n\r\n"), std::string::npos)
      << script;
  EXPECT_EQ(script.find("name = 'Plain'"), std::string::npos) << script;
  ASSERT_EQ(SqliteShell(copy, file), 0);
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Fresh(T) VALUES ('next')", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Cells(db, "SELECT ID FROM Fresh"), "1:1|\n");
  EXPECT_EQ(Cells(db, "SELECT name, seq FROM sqlite_sequence ORDER BY name"), "3:Fresh|1:1|\n3:Plain|1:7|\n");
  sqlite3_close(db);
}

// A SQL Server table with an identity column takes the script's values between SET IDENTITY_INSERT
// ON and OFF; one without rows, or without an identity, has no such lines.
TEST_F(DBDataScripterTest, IdentityInsertRoundsASqlServerTablesRows) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE \"Order Details\"(ID int, Qty int)",
                                    "INSERT INTO \"Order Details\" VALUES (7, 2), (9, 1)", "CREATE TABLE Empty(ID int)"});
  ado::Connection connection;
  connection.Open("DSN=Shop", "", "");
  const auto lines = [&](const std::string& table, bool identity) {
    std::string text;
    auto rs = connection.Execute("SELECT * FROM \"" + table + "\" ORDER BY 1");
    clsDBDataScripter::ScriptRows(table, {{"ID", identity}, {"Qty", false}}, *rs, "Microsoft SQL Server",
                                  [&](std::string_view line) { text += std::string(line) + "\n"; });
    return text;
  };
  EXPECT_EQ(lines("Order Details", true),
            "SET IDENTITY_INSERT [Order Details] ON\n"
            "INSERT INTO [Order Details](ID, Qty) VALUES (7, 2)\nINSERT INTO [Order Details](ID, Qty) VALUES (9, 1)\n"
            "SET IDENTITY_INSERT [Order Details] OFF\n");
  EXPECT_EQ(lines("Order Details", false),
            "INSERT INTO [Order Details](ID, Qty) VALUES (7, 2)\nINSERT INTO [Order Details](ID, Qty) VALUES (9, 1)\n");
  EXPECT_EQ(lines("Empty", true), "");
}

// A column's name leaves the driver in its own spelling: it is found by its name in the code page,
// and a failing value names it in the code page, with its table, however a letter's bytes fall.
TEST_F(DBDataScripterTest, AColumnIsFoundAndNamedInTheCodePage) {
  struct Case {
    unsigned codePage;
    std::string table, column;  // UTF-8, as the database holds them
    std::string shownTable, shownColumn;  // in the code page
  };
  for (const Case& c : {Case{1251, "\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7", "\xD0\x98\xD0\xBC\xD1\x8F",
                             "\xC7\xE0\xEA\xE0\xE7", "\xC8\xEC\xFF"},  // Заказ, Имя
                        Case{932, "\xE8\xA1\xA8", "\xE8\xA1\xA8\xE7\xA4\xBA", "\x95\x5C", "\x95\x5C\x8E\xA6"}}) {  // 表, 表示
    const qvtest::CodePageInForce codePage(c.codePage);
    qvtest::OdbcSources::Run("Shop", {"DROP TABLE IF EXISTS \"" + c.table + "\"",
                                      "CREATE TABLE \"" + c.table + "\"(\"" + c.column + "\" text)",
                                      "INSERT INTO \"" + c.table + "\" VALUES ('a' || char(0) || 'b')"});
    ado::Connection connection;
    connection.DriverSpelt = true;  // as the tools query a table: by the catalog's spelling
    connection.Open("DSN=Shop", "", "");
    auto rs = connection.Execute("SELECT * FROM \"" + c.table + "\"");
    EXPECT_EQ(rs->Fields().Item(c.shownColumn).Name, vb::Utf8Text(c.column)) << c.codePage;
    try {
      clsDBDataScripter::ScriptRows(c.table, {{c.column, false}}, *rs, "Microsoft SQL Server", [](std::string_view) {});
      ADD_FAILURE() << c.codePage << ": a NUL went into a SQL Server script";
    } catch (const vb::VbError& error) {
      EXPECT_EQ(error.Description, "A value of the column " + c.shownColumn + " of the table " + c.shownTable +
                                       " holds a NUL character, which the script cannot carry")
          << c.codePage;
    }
  }
}

}  // namespace
}  // namespace qv::test
