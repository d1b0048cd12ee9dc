// The database tools on a throwaway PostgreSQL server through psqlODBC: the connection messages,
// a script equal to the SQLite one, and the catalog answered in SQL Server's terms. In a program
// of its own: the driver manager keeps the first driver it loaded under a name for the whole
// process, and here "SQL Server" is psqlODBC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/WindowTest.h"
#include "database/ClassNames.h"
#include "database/clsDBDataScripter.h"
#include "database/frmDBClassGenerator.h"
#include "database/frmDBScripter.h"
#include "forms/Automation.h"
#include "support/CodePageInForce.h"
#include "support/ErrorOf.h"
#include "support/OdbcSources.h"
#include "support/PeakMemory.h"
#include "support/PostgresServer.h"
#include "support/ScopedEnv.h"
#include "vbrt/files/TempFolder.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using qvtest::PostgresServer;

// The rows of a table of a source, in the order of its first column: each field's name and value.
std::string Rows(const std::string& dsn, const std::string& table) {
  ado::Connection c;
  c.Open("DSN=" + dsn, PostgresServer::User, PostgresServer::Password);
  auto rs = c.Execute("SELECT * FROM " + table + " ORDER BY 1");
  std::string all;
  for (; !rs->AtEOF(); rs->MoveNext()) {
    for (const ado::Field& f : rs->Fields()) all += f.Name.bytes + "=" + (f.Value.IsNull() ? "NULL" : f.Value.Text().bytes) + "|";
    all += "\n";
  }
  return all;
}

// A PostgreSQL script's head: the settings a copy reads it back under, then the transaction it
// loads in (the script's last line is COMMIT).
std::string Head(const std::string& encoding = "UTF8") {
  return "SET client_encoding = '" + encoding +
         "';\r\nSET standard_conforming_strings = on;\r\nSET array_nulls = on;\r\nSET lc_monetary = 'C';\r\n"
         "SET DateStyle = 'ISO, MDY';\r\nSET IntervalStyle = 'postgres';\r\nSET row_security = off;\r\n"
         "SET search_path = public;\r\nBEGIN;\r\n";
}
// The lines after the head that keep the copy's triggers and rules off the rows of these tables
// (as the script names them) while they load, and the end that puts them back and commits.
std::string Switches(const std::vector<std::string>& tables) {
  std::string in;
  for (const std::string& table : tables) in += (in.empty() ? "'" : ", '") + table + "'::regclass";
  std::string lines = "-- The triggers and rules of the tables are disabled while the rows are cleared and loaded, and "
                      "enabled again at the end as the copy had them: the copy gets the source's rows and nothing more.\r\n";
  for (const char* kind : {"TRIGGER", "RULE"}) {
    const bool trigger = kind == std::string("TRIGGER");
    const std::string saved = trigger ? "qv_triggers" : "qv_rules";
    lines += "CREATE TEMP TABLE " + saved + " ON COMMIT DROP AS SELECT " +
             (trigger ? "tgrelid::regclass AS rel, tgname AS name, tgenabled AS state FROM pg_trigger WHERE NOT "
                        "tgisinternal AND tgenabled IN ('O', 'A') AND tgrelid IN ("
                      : "ev_class::regclass AS rel, rulename AS name, ev_enabled AS state FROM pg_rewrite WHERE "
                        "rulename <> '_RETURN' AND ev_enabled IN ('O', 'A') AND ev_class IN (") +
             in + ");\r\nDO $$DECLARE t record; BEGIN FOR t IN SELECT rel, name FROM pg_temp." + saved +
             " LOOP EXECUTE format('ALTER TABLE ONLY %s DISABLE " + kind + " %I', t.rel, t.name); END LOOP; END$$;\r\n";
  }
  return lines;
}
const std::string kCommit =
    "\r\nDO $$DECLARE t record; BEGIN FOR t IN SELECT rel, name, state FROM pg_temp.qv_triggers LOOP EXECUTE "
    "format('ALTER TABLE ONLY %s ENABLE %s TRIGGER %I', t.rel, CASE t.state WHEN 'A' THEN 'ALWAYS' ELSE '' END, "
    "t.name); END LOOP; END$$;\r\nDO $$DECLARE t record; BEGIN FOR t IN SELECT rel, name, state FROM "
    "pg_temp.qv_rules LOOP EXECUTE format('ALTER TABLE ONLY %s ENABLE %s RULE %I', t.rel, CASE t.state WHEN 'A' "
    "THEN 'ALWAYS' ELSE '' END, t.name); END LOOP; END$$;\r\n\r\nCOMMIT;\r\n";

class PostgresSourceTest : public WindowTest {
 protected:
  // A server that cannot be had fails every test here: the tools' work on a server goes
  // untested otherwise.
  static void SetUpTestSuite() {
    try {
      server = new PostgresServer();
    } catch (const std::exception& e) {
      startError = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server) FAIL() << "no PostgreSQL server: " << startError;
    WindowTest::SetUp();
    sources = std::make_unique<qvtest::OdbcSources>(dir_ / "odbc", qvtest::kPostgresOdbcDriver);
    sources->AddPostgres("PG", "127.0.0.1", server->Port, "postgres");
    sources->AddPostgres("Down", "127.0.0.1", PostgresServer::FreePort(), "postgres");
  }
  void TearDown() override {
    if (!server) return;
    WindowTest::TearDown();
    sources.reset();
  }

  // Loads the script with psql exactly as docs/data-sources.md shows, psql speaking the database's own client
  // encoding; psql's status.
  int Psql(const std::filesystem::path& script, const std::string& database, int port = 0) {
    const int status = PsqlStatus(script, database, port);
    EXPECT_EQ(status, 0) << script << " into " << database;
    return status;
  }
  // The same, for a load that may fail, by that user.
  int PsqlStatus(const std::filesystem::path& script, const std::string& database, int port = 0,
                 const std::string& user = PostgresServer::User, const std::string& password = PostgresServer::Password) {
    const std::string command = "env -u PGCLIENTENCODING PGPASSWORD='" + password + "' " + PostgresServer::Psql() +
                                " -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + std::to_string(port ? port : server->Port) +
                                " -U " + user + " -d " + database +
                                " -f '" + script.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
  }

  static PostgresServer* server;
  static std::string startError;
  std::unique_ptr<qvtest::OdbcSources> sources;
};
PostgresServer* PostgresSourceTest::server = nullptr;
std::string PostgresSourceTest::startError;

// A server that does not start is an error naming its log, and leaves no folder behind.
TEST(PostgresServerStart, AFailedStartNamesItsLogAndLeavesNoFolder) {
  std::string error;
  try {
    PostgresServer broken("-c no_such_setting=1");
  } catch (const std::exception& e) {
    error = e.what();
  }
  const size_t at = error.find("its log, ");
  ASSERT_NE(at, std::string::npos) << error;
  EXPECT_NE(error.find("no_such_setting", at), std::string::npos) << error;
  const std::filesystem::path log = error.substr(at + 9, error.find(":\n", at) - at - 9);
  EXPECT_TRUE(std::filesystem::is_regular_file(log)) << log;
  EXPECT_EQ(log.extension(), ".log");
  EXPECT_FALSE(std::filesystem::exists(log.parent_path() / log.stem())) << log;
  std::filesystem::remove(log);
}

// The example row, its names quoted as PostgreSQL reads them back (it folds a bare name to lower
// case), its Boolean as PostgreSQL writes one.
TEST_F(PostgresSourceTest, ScriptsTheExampleRowWithItsNamesQuoted) {
  qvtest::OdbcSources::Run("PG", {
      "DROP TABLE IF EXISTS \"Customer\"",
      "CREATE TABLE \"Customer\"(\"ID\" int, \"Name\" varchar(50), \"Active\" boolean, \"Created\" timestamp, "
      "\"Note\" varchar(50) NULL)",
      "INSERT INTO \"Customer\" VALUES (12, 'O''Hara', true, '2004-03-01 13:45:07', NULL)",
  }, PostgresServer::User, PostgresServer::Password);
  const auto file = dir_ / "pg.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG", {"Customer"},
                               false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            Head() + Switches({"public.\"Customer\""}) + "DELETE FROM ONLY public.\"Customer\";\r\n\r\n"
            "INSERT INTO public.\"Customer\"(\"ID\", \"Name\", \"Active\", \"Created\", \"Note\") VALUES (12, 'O''Hara', true, "
            "'2004-03-01 13:45:07', null);\r\n" + kCommit);
}

// Dates of the years 1 and BC, any time of 1 January 100, times with fractions and 24:00:00,
// infinity, -0, NaN and doubles and reals to the last digit: the script loads back over the table and every cell reads as before. What a VB
// Date cannot hold goes as the text the server gave.
TEST_F(PostgresSourceTest, ScriptedValuesLoadBackAsTheSameValues) {
  const std::vector<std::string> table = {
      "DROP TABLE IF EXISTS \"D\"",
      "CREATE TABLE \"D\"(\"ID\" int, \"Day\" date, \"At\" time, \"Stamp\" timestamp, \"Price\" double precision, "
      "\"Ratio\" real)",
      "INSERT INTO \"D\" VALUES (1, '0001-01-01', '23:59:59.999999', '1850-06-15 12:30:00', 0.30000000000000004, "
      "3.4028235e38)",
      "INSERT INTO \"D\" VALUES (2, '4713-01-01 BC', '24:00:00', 'infinity', 2.2250738585072014e-308, "
      "1.17549435e-38)",
      "INSERT INTO \"D\" VALUES (3, '2004-03-01', '13:45:07', '1899-12-28 06:00', 9007199254740993, 1.5)",
      "INSERT INTO \"D\" VALUES (4, '0100-01-01', '12:00:00', '0100-01-01 12:00:00', 'Infinity', '-Infinity')",
      "INSERT INTO \"D\" VALUES (5, NULL, NULL, NULL, '-0', '-0')",
      "INSERT INTO \"D\" VALUES (6, NULL, NULL, NULL, 'NaN', 'NaN')",
  };
  qvtest::OdbcSources::Run("PG", table, PostgresServer::User, PostgresServer::Password);
  auto cells = [] {
    ado::Connection c;
    c.Open("DSN=PG", PostgresServer::User, PostgresServer::Password);
    auto rs = c.Execute(
        "SELECT \"ID\"::text, \"Day\"::text, \"At\"::text, \"Stamp\"::text, \"Price\"::text, \"Ratio\"::text "
        "FROM \"D\" ORDER BY \"ID\"");
    std::string rows;
    for (; !rs->AtEOF(); rs->MoveNext()) {
      for (const ado::Field& f : rs->Fields()) rows += (f.Value.IsNull() ? "NULL" : f.Value.Text().bytes) + "|";
      rows += "\n";
    }
    return rows;
  };
  const std::string before = cells();
  const auto file = dir_ / "pg-dates.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG", {"D"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string head =
      "INSERT INTO public.\"D\"(\"ID\", \"Day\", \"At\", \"Stamp\", \"Price\", \"Ratio\") VALUES (";
  EXPECT_EQ(text.str(),
            Head() + Switches({"public.\"D\""}) + "DELETE FROM ONLY public.\"D\";\r\n\r\n" + head +
                "1, '0001-01-01', '23:59:59.999999', '1850-06-15 12:30:00', 0.30000000000000004, 3.4028235e+38);\r\n" +
                head + "2, '4713-01-01 BC', '24:00:00', 'infinity', 2.2250738585072014e-308, 1.1754944e-38);\r\n" +
                head + "3, '2004-03-01', '13:45:07', '1899-12-28 06:00:00', 9007199254740992, 1.5);\r\n" +
                head + "4, '0100-01-01', '12:00:00', '0100-01-01 12:00:00', 'Infinity', '-Infinity');\r\n" +
                head + "5, null, null, null, '-0', '-0');\r\n" + head + "6, null, null, null, 'NaN', 'NaN');\r\n" +
                kCommit);
  ASSERT_EQ(Psql(file, "postgres"), 0);
  EXPECT_EQ(cells(), before);
  EXPECT_NE(before.find("4713-01-01 BC"), std::string::npos) << before;
}

// Columns named with dots and brackets, Booleans, a generated column and identities, one always
// generated and one by default: the script names each column as the catalog does, leaves the
// generated one out and has the identities take its values, and loaded into an empty copy of the
// schema in another database it gives back every row.
TEST_F(PostgresSourceTest, EveryShapeOfColumnLoadsBack) {
  const std::string wide(63, 'w');  // as long as PostgreSQL keeps a name
  const std::vector<std::string> schema = {
      "DROP TABLE IF EXISTS \"Shapes\", \"ByDefault\"",
      "CREATE TABLE \"Shapes\"(id int GENERATED ALWAYS AS IDENTITY, \"x.b\" text, b text, \"trail.\" text, "
      "\"[a].[b]\" text, " + wide + " int, flag boolean, twice int GENERATED ALWAYS AS (id * 2) STORED)",
      "CREATE TABLE \"ByDefault\"(id int GENERATED BY DEFAULT AS IDENTITY, flag boolean)",
  };
  std::vector<std::string> setup = schema;
  for (const char* row : {"('X', 'B', 'T', 'AB', 600, true)", "('Y', NULL, NULL, NULL, NULL, false)",
                          "(NULL, NULL, NULL, NULL, NULL, NULL)"})
    setup.push_back("INSERT INTO \"Shapes\"(\"x.b\", b, \"trail.\", \"[a].[b]\", " + wide + ", flag) VALUES " + row);
  setup.push_back("DELETE FROM \"Shapes\" WHERE \"x.b\" = 'Y'");  // the identities need not be 1, 2 ...
  setup.push_back("INSERT INTO \"ByDefault\"(flag) VALUES (true), (false)");
  qvtest::OdbcSources::Run("PG", setup, PostgresServer::User, PostgresServer::Password);
  qvtest::OdbcSources::Run("PG", {"DROP DATABASE IF EXISTS shapes_copy", "CREATE DATABASE shapes_copy"},
                           PostgresServer::User, PostgresServer::Password);
  sources->AddPostgres("ShapesCopy", "127.0.0.1", server->Port, "shapes_copy");
  qvtest::OdbcSources::Run("ShapesCopy", schema, PostgresServer::User, PostgresServer::Password);

  const auto file = dir_ / "shapes.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG",
                               {"Shapes", "ByDefault"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string head = "INSERT INTO public.\"Shapes\"(id, \"x.b\", b, \"trail.\", \"[a].[b]\", " + wide +
                           ", flag) OVERRIDING SYSTEM VALUE VALUES (";
  EXPECT_EQ(text.str(), Head() + Switches({"public.\"ByDefault\"", "public.\"Shapes\""}) + "DELETE FROM ONLY public.\"ByDefault\";\r\nDELETE FROM ONLY public.\"Shapes\";\r\n\r\n" +
                            head + "1, 'X', 'B', 'T', 'AB', 600, true);\r\n" +
                            head + "3, null, null, null, null, null, null);\r\n"
                            "SELECT setval('public.\"Shapes_id_seq\"', 3, true);\r\n\r\n"
                            "INSERT INTO public.\"ByDefault\"(id, flag) OVERRIDING SYSTEM VALUE VALUES (1, true);\r\n"
                            "INSERT INTO public.\"ByDefault\"(id, flag) OVERRIDING SYSTEM VALUE VALUES (2, false);\r\n"
                            "SELECT setval('public.\"ByDefault_id_seq\"', 2, true);\r\n" + kCommit);
  ASSERT_EQ(Psql(file, "shapes_copy"), 0);

  for (const char* table : {"\"Shapes\"", "\"ByDefault\""}) {
    const std::string before = Rows("PG", table);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 2) << table;
    EXPECT_EQ(Rows("ShapesCopy", table), before) << table;
  }
}

// A table outside the default schema is listed and scripted by its schema's name and its own; a
// table of the same name in the default schema keeps its own rows. The class generator names the
// class after the table alone.
TEST_F(PostgresSourceTest, TablesOfOtherSchemasGoByTheirQualifiedNames) {
  qvtest::OdbcSources::Run("PG", {
      "DROP SCHEMA IF EXISTS \"s two\" CASCADE",
      "DROP TABLE IF EXISTS \"Big\"",
      "CREATE TABLE \"Big\"(k int)",
      "INSERT INTO \"Big\" VALUES (1)",
      "CREATE SCHEMA \"s two\"",
      "CREATE TABLE \"s two\".\"Only\"(k int)",
      "INSERT INTO \"s two\".\"Only\" VALUES (2)",
      "CREATE TABLE \"s two\".\"Big\"(k int, note varchar(9) DEFAULT 'x')",
      "INSERT INTO \"s two\".\"Big\" VALUES (3, 'three')",
  }, PostgresServer::User, PostgresServer::Password);
  const std::vector<std::string> tables =
      clsDBDataScripter().Get_DB_Tables("PG", PostgresServer::User, PostgresServer::Password);
  for (const char* name : {"Big", "[s two].[Big]", "[s two].[Only]"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), name), tables.end()) << name;
  EXPECT_TRUE(reports.empty());

  const auto file = dir_ / "schemas.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG",
                               {"Big", "[s two].[Big]", "[s two].[Only]"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            Head() + Switches({"\"s two\".\"Only\"", "\"s two\".\"Big\"", "public.\"Big\""}) +
            "DELETE FROM ONLY \"s two\".\"Only\";\r\nDELETE FROM ONLY \"s two\".\"Big\";\r\nDELETE FROM ONLY public.\"Big\";\r\n\r\n"
            "INSERT INTO public.\"Big\"(k) VALUES (1);\r\n\r\n"
            "INSERT INTO \"s two\".\"Big\"(k, note) VALUES (3, 'three');\r\n\r\n"
            "INSERT INTO \"s two\".\"Only\"(k) VALUES (2);\r\n" + kCommit);

  auto& w = vb::FormInstance<frmDBClassGenerator>();
  w.Show();
  va::SetValue("frmDBClassGenerator.txtUsername", PostgresServer::User);
  va::SetValue("frmDBClassGenerator.txtPassword", PostgresServer::Password);
  va::Pick("frmDBClassGenerator.cboDsns", "PG");
  va::Pick("frmDBClassGenerator.cboTables", "[s two].[Big]");
  std::string rows;
  for (const auto& item : w.lvwColumns.ListItems()) rows += item->Text + "|" + item->SubItems(5) + "\n";
  EXPECT_EQ(rows, "k|\nnote|'x'\n");
  EXPECT_EQ(w.txtClassName.Text(), "clsBig");
  EXPECT_TRUE(reports.empty());
}

// Schemas, tables and columns named by PostgreSQL's reserved words and in mixed or upper case: the
// script loads into an empty copy of the schema in another database with every row back.
TEST_F(PostgresSourceTest, KeywordAndCaseNamesLoadBack) {
  const std::vector<std::string> names = {"limit", "offset", "using", "isnull", "Only", "MixedCase", "UPPER",
                                          "lower_ok"};
  std::string columns;
  for (const std::string& name : names) columns += (columns.empty() ? "\"" : ", \"") + name + "\" int";
  // Each name as a table of the default schema and as a schema holding a table of that name.
  std::vector<std::string> tables, schema;
  for (const std::string& name : names) {
    tables.push_back(name);
    tables.push_back("[" + name + "].[" + name + "]");
    schema.push_back("DROP SCHEMA IF EXISTS \"" + name + "\" CASCADE");
    schema.push_back("DROP TABLE IF EXISTS \"" + name + "\"");
    schema.push_back("CREATE SCHEMA \"" + name + "\"");
    schema.push_back("CREATE TABLE \"" + name + "\"(" + columns + ")");
    schema.push_back("CREATE TABLE \"" + name + "\".\"" + name + "\"(" + columns + ")");
  }
  const auto sqlName = [](const std::string& listed) {
    const size_t dot = listed.find("].[");
    return dot == std::string::npos ? "\"" + listed + "\""
                                    : "\"" + listed.substr(1, dot - 1) + "\".\"" + listed.substr(dot + 3, listed.size() - dot - 4) + "\"";
  };
  std::vector<std::string> setup = schema;
  for (size_t t = 0; t < tables.size(); ++t)
    for (int row = 0; row < 2; ++row) {
      std::string values;
      for (size_t c = 0; c < names.size(); ++c) values += (c ? ", " : "") + std::to_string(t * 100 + row * 20 + c);
      setup.push_back("INSERT INTO " + sqlName(tables[t]) + " VALUES (" + values + ")");
    }
  qvtest::OdbcSources::Run("PG", setup, PostgresServer::User, PostgresServer::Password);
  qvtest::OdbcSources::Run("PG", {"DROP DATABASE IF EXISTS words_copy", "CREATE DATABASE words_copy"},
                           PostgresServer::User, PostgresServer::Password);
  sources->AddPostgres("Copy", "127.0.0.1", server->Port, "words_copy");
  qvtest::OdbcSources::Run("Copy", schema, PostgresServer::User, PostgresServer::Password);

  const std::vector<std::string> listed =
      clsDBDataScripter().Get_DB_Tables("PG", PostgresServer::User, PostgresServer::Password);
  for (const std::string& table : tables)
    EXPECT_NE(std::find(listed.begin(), listed.end(), table), listed.end()) << table;
  const auto file = dir_ / "words.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG", tables, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("INSERT INTO \"Only\".\"Only\"(\"limit\", \"offset\", \"using\", \"isnull\", \"Only\", "
                            "\"MixedCase\", \"UPPER\", lower_ok) VALUES (900, "),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("DELETE FROM ONLY lower_ok.lower_ok;\r\nDELETE FROM ONLY public.lower_ok;\r\n"), std::string::npos);
  // The copy's tables are empty: its DELETE lines meet no row, which is no failure.
  ASSERT_EQ(Psql(file, "words_copy"), 0);

  for (const std::string& table : tables) {
    const std::string before = Rows("PG", sqlName(table));
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 2) << table;
    EXPECT_EQ(Rows("Copy", sqlName(table)), before) << table;
  }
}

// A database set up as older applications have it (standard_conforming_strings off, so a
// backslash in plain quotes is an escape), with text and arrays holding backslashes, a table
// inherited from, a partitioned one, serial and identity columns: every table listed and scripted
// loads into an empty copy with each row once and each value as it was, and the copy's next
// ordinary insert takes the value the source's would.
TEST_F(PostgresSourceTest, SourcesSetUpAsRealDatabasesLoadWhole) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  qvtest::OdbcSources::Run("PG", {"DROP DATABASE IF EXISTS odd_src", "DROP DATABASE IF EXISTS odd_copy",
                                  "CREATE DATABASE odd_src", "CREATE DATABASE odd_copy",
                                  "ALTER DATABASE odd_src SET standard_conforming_strings = off",
                                  "ALTER DATABASE odd_copy SET standard_conforming_strings = off"},
                           u, pw);
  sources->AddPostgres("OddSrc", "127.0.0.1", server->Port, "odd_src");
  sources->AddPostgres("OddCopy", "127.0.0.1", server->Port, "odd_copy");
  const std::vector<std::string> schema = {
      "CREATE TABLE t(id serial PRIMARY KEY, path text, list text[], bits bit(4))",
      "CREATE TABLE parent(id int GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, v text)",
      "CREATE TABLE child(extra int) INHERITS (parent)",
      "CREATE TABLE part(id int, v text) PARTITION BY RANGE (id)",
      "CREATE TABLE part_low PARTITION OF part FOR VALUES FROM (0) TO (100)",
      "CREATE TABLE part_high PARTITION OF part FOR VALUES FROM (100) TO (200)",
  };
  std::vector<std::string> setup = schema;
  for (const char* row : {"INSERT INTO t(path, list, bits) VALUES (E'c:\\\\new', ARRAY[E'\\\\', 'a\"b', NULL], B'1010')",
                          "INSERT INTO t(path) VALUES (E'\\\\\\\\server\\\\share''s')", "INSERT INTO t(path) VALUES ('plain')",
                          "DELETE FROM t WHERE path = 'plain'", "INSERT INTO parent(v) VALUES ('p1'), ('p2')",
                          "INSERT INTO child(id, v, extra) VALUES (10, 'c1', 1)", "INSERT INTO part VALUES (5, 'low'), (150, 'high')"})
    setup.push_back(row);
  qvtest::OdbcSources::Run("OddSrc", setup, u, pw);
  qvtest::OdbcSources::Run("OddCopy", schema, u, pw);

  std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables("OddSrc", u, pw);
  tables.erase(std::remove(tables.begin(), tables.end(), ""), tables.end());
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"child", "parent", "part_high", "part_low", "t"}));
  const auto file = dir_ / "odd.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "OddSrc", tables, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DELETE FROM ONLY public.parent;\r\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("(1, E'c:\\\\new', E'{\"\\\\\\\\\",\"a\\\\\"b\",NULL}', '1010')"), std::string::npos)
      << text.str();
  ASSERT_EQ(Psql(file, "odd_copy"), 0);

  for (const char* table : {"t", "parent", "child", "part", "part_low", "part_high"})
    EXPECT_EQ(Rows("OddCopy", std::string("ONLY ") + table + " x"), Rows("OddSrc", std::string("ONLY ") + table + " x"))
        << table;
  const std::string all = Rows("OddSrc", "part");
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;
  for (const char* dsn : {"OddSrc", "OddCopy"})
    qvtest::OdbcSources::Run(dsn, {"INSERT INTO t(path) VALUES ('next')", "INSERT INTO parent(v) VALUES ('next')"}, u,
                             pw);
  EXPECT_EQ(Rows("OddCopy", "t"), Rows("OddSrc", "t"));
  EXPECT_EQ(Rows("OddCopy", "ONLY parent"), Rows("OddSrc", "ONLY parent"));
}

// The cells of a query (written in UTF-8, as the driver takes it) as the server writes them as
// text, one row a line.
std::string TextCells(const std::string& dsn, const std::string& sql) {
  ado::Connection c;
  c.DriverSpelt = true;
  c.Open("DSN=" + dsn, PostgresServer::User, PostgresServer::Password);
  auto rs = c.Execute(sql);
  std::string rows;
  for (; !rs->AtEOF(); rs->MoveNext()) {
    for (const ado::Field& f : rs->Fields()) rows += (f.Value.IsNull() ? "NULL" : f.Value.Text().bytes) + "|";
    rows += "\n";
  }
  return rows;
}

// Text beyond ASCII in a LATIN1 database and in a UTF8 one whose own client encoding is LATIN1
// (which plain psql then speaks), in a column named beyond ASCII, text holding a line break and an
// unconstrained numeric's scale: the script is UTF-8 and says so on its first line, and psql loads
// it into an empty copy of each database with every cell the same text.
TEST_F(PostgresSourceTest, OneEncodingLoadsIntoAnyDatabaseThroughPsql) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::string column = "\"\xc3\xa4\xc3\xb6\xc3\xbc\"";  // äöü
  const std::vector<std::string> schema = {"CREATE TABLE t(id int, " + column + " text, n numeric)"};
  for (const std::string& db : {std::string("enc_latin1"), std::string("enc_utf8")}) {
    std::vector<std::string> create;
    for (const std::string& name : {db, db + "_copy"}) {
      create.push_back("DROP DATABASE IF EXISTS " + name);
      create.push_back("CREATE DATABASE " + name + " TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C' ENCODING " +
                       (db == "enc_latin1" ? "'LATIN1'" : "'UTF8'"));
      if (db == "enc_utf8") create.push_back("ALTER DATABASE " + name + " SET client_encoding = 'LATIN1'");
    }
    qvtest::OdbcSources::Run("PG", create, u, pw);
    sources->AddPostgres(db, "127.0.0.1", server->Port, db);
    sources->AddPostgres(db + "_copy", "127.0.0.1", server->Port, db + "_copy");
    std::vector<std::string> setup = schema;
    setup.push_back("INSERT INTO t VALUES (1, 'Gr\xc3\xbc\xc3\x9f\xc3\xa9', 1.500), (2, E'a\\r\\nb', 10.0000), "
                    "(3, 'plain', 2)");
    qvtest::OdbcSources::Run(db, setup, u, pw);
    qvtest::OdbcSources::Run(db + "_copy", schema, u, pw);

    const auto file = dir_ / (db + ".sql");
    clsDBDataScripter().ScriptDB(file.string(), u, pw, db, {"t"}, false);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(0, text.str().find("\r\n\r\n")),
              Head() + Switches({"public.t"}) + "DELETE FROM ONLY public.t;") << db;
    EXPECT_NE(text.str().find("INSERT INTO public.t(id, " + column + ", n) VALUES (1, 'Gr\xc3\xbc\xc3\x9f\xc3\xa9', 1.500)"),
              std::string::npos)
        << db << "\n" << text.str();
    // The script as written, psql speaking the database's client encoding.
    ASSERT_EQ(Psql(file, db + "_copy"), 0);
    const std::string query = "SELECT id::text, " + column + "::text, n::text FROM t ORDER BY id";
    const std::string before = TextCells(db, query);
    EXPECT_NE(before.find("1.500"), std::string::npos) << before;
    EXPECT_EQ(TextCells(db + "_copy", query), before) << db;
  }
}

// Two new databases of the server, dropped first if a run before left them, and a source for each.
void NewDatabases(qvtest::OdbcSources& sources, int port, const std::vector<std::string>& names,
                  const std::string& options = "") {
  std::vector<std::string> create;
  for (const std::string& name : names) {
    create.push_back("DROP DATABASE IF EXISTS " + name);
    create.push_back("CREATE DATABASE " + name + options);
    sources.AddPostgres(name, "127.0.0.1", port, name);
  }
  qvtest::OdbcSources::Run("PG", create, PostgresServer::User, PostgresServer::Password);
}

// New databases NAME_src, holding the schema and then the rows, and NAME_copy, holding the schema
// alone, each with a source of its name.
void SourceAndCopy(qvtest::OdbcSources& sources, int port, const std::string& name,
                   const std::vector<std::string>& schema, const std::vector<std::string>& rows) {
  NewDatabases(sources, port, {name + "_src", name + "_copy"});
  std::vector<std::string> setup = schema;
  setup.insert(setup.end(), rows.begin(), rows.end());
  qvtest::OdbcSources::Run(name + "_src", setup, PostgresServer::User, PostgresServer::Password);
  qvtest::OdbcSources::Run(name + "_copy", schema, PostgresServer::User, PostgresServer::Password);
}

// A database whose own settings write values otherwise than a server of default settings
// (intervals as sql_standard, dates as SQL with the day first, a time zone of its own, doubles
// rounded, bytes escaped, standard_conforming_strings off): its script holds each value as a
// default server writes it, and loaded by psql as written into a database of default settings it
// gives back every value. An interval of mixed signs is no longer read as all negative.
TEST_F(PostgresSourceTest, TheSourcesOwnSettingsChangeNoValue) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  NewDatabases(*sources, server->Port, {"set_src", "set_copy"});
  qvtest::OdbcSources::Run("PG", {"ALTER DATABASE set_src SET IntervalStyle = 'sql_standard'",
                                  "ALTER DATABASE set_src SET DateStyle = 'SQL, DMY'",
                                  "ALTER DATABASE set_src SET TimeZone = 'Asia/Kathmandu'",
                                  "ALTER DATABASE set_src SET extra_float_digits = -3",
                                  "ALTER DATABASE set_src SET bytea_output = 'escape'",
                                  "ALTER DATABASE set_src SET standard_conforming_strings = off"},
                           u, pw);
  const std::vector<std::string> schema = {
      "CREATE TABLE v(id int, span interval, at timestamptz, day date, stamp timestamp, x double precision, b bytea[], "
      "spans interval[])"};
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO v VALUES (1, '-1 days +02:03:04', '2004-03-01 13:45:07+01', '2004-03-01', "
                  "'2004-03-01 13:45:07.5', 0.30000000000000004, ARRAY[decode('00ff5c27', 'hex')], "
                  "ARRAY['-1 days +02:03:04'::interval, '1 year -2 mons +3 days -04:05:06'])");
  setup.push_back("INSERT INTO v VALUES (2, '1 year -2 mons +3 days -04:05:06', '0044-03-15 12:00:00+00 BC', "
                  "'0001-12-31 BC', '1850-06-15 00:00:00', 1e-300, ARRAY[decode('', 'hex')], NULL)");
  qvtest::OdbcSources::Run("set_src", setup, u, pw);
  qvtest::OdbcSources::Run("set_copy", schema, u, pw);

  const auto file = dir_ / "settings.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "set_src", {"v"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("VALUES (1, '-1 days +02:03:04', '2004-03-01 12:45:07+00', '2004-03-01', "
                            "'2004-03-01 13:45:07.5', 0.30000000000000004, E'{\"\\\\\\\\x00ff5c27\"}', "),
            std::string::npos)
      << text.str();
  ASSERT_EQ(Psql(file, "set_copy"), 0);
  const std::string query =
      "SELECT id, span::text, extract(epoch FROM span)::text, at::text, extract(epoch FROM at)::text, day::text, "
      "stamp::text, x::text, encode(b[1], 'hex'), spans::text FROM v ORDER BY id";
  const std::string before = TextCells("set_src", query);
  EXPECT_NE(before.find("|-1 days +02:03:04|"), std::string::npos) << before;
  EXPECT_EQ(TextCells("set_copy", query), before);
}

// A SQL_ASCII database holding Latin-1 and GBK bytes, in its rows and in a column default: its
// tables are listed and scripted with the bytes as they are, the script says so on its first line,
// and psql loads it as written into another SQL_ASCII database with every byte the same. The class
// generator reads the columns of each table.
TEST_F(PostgresSourceTest, ASqlAsciiDatabasesBytesLoadBackAsTheyAre) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  NewDatabases(*sources, server->Port, {"ascii_src", "ascii_copy"},
               " TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
  const std::vector<std::string> schema = {"CREATE TABLE t(id int, name text DEFAULT E'Caf\\xe9')",
                                           "CREATE TABLE plain(k int)"};
  std::vector<std::string> setup = schema;
  setup.push_back("INSERT INTO t VALUES (1, E'Gr\\xfc\\xdf'), (2, E'\\xc4\\xe3\\xba\\xc3'), (3, 'plain')");
  qvtest::OdbcSources::Run("ascii_src", setup, u, pw);
  qvtest::OdbcSources::Run("ascii_copy", schema, u, pw);

  std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables("ascii_src", u, pw);
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"", "plain", "t"}));
  const auto file = dir_ / "ascii.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "ascii_src", {"t"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), Head("SQL_ASCII") + Switches({"public.t"}) + "DELETE FROM ONLY public.t;\r\n\r\n"
                        "INSERT INTO public.t(id, name) VALUES (1, 'Gr\xfc\xdf');\r\n"
                        "INSERT INTO public.t(id, name) VALUES (2, '\xc4\xe3\xba\xc3');\r\n"
                        "INSERT INTO public.t(id, name) VALUES (3, 'plain');\r\n" + kCommit);
  ASSERT_EQ(Psql(file, "ascii_copy"), 0);
  const std::string query = "SELECT id, encode(textsend(name), 'hex') FROM t ORDER BY id";
  const std::string before = TextCells("ascii_src", query);
  EXPECT_EQ(before, "1|4772fcdf|\n2|c4e3bac3|\n3|706c61696e|\n");
  EXPECT_EQ(TextCells("ascii_copy", query), before);

  auto& w = vb::FormInstance<frmDBClassGenerator>();
  w.Show();
  va::SetValue("frmDBClassGenerator.txtUsername", u);
  va::SetValue("frmDBClassGenerator.txtPassword", pw);
  va::Pick("frmDBClassGenerator.cboDsns", "ascii_src");
  for (const char* table : {"plain", "t"}) {
    va::Pick("frmDBClassGenerator.cboTables", table);
    std::string rows;
    for (const auto& item : w.lvwColumns.ListItems()) rows += item->Text + "|" + item->SubItems(5) + "\n";
    EXPECT_EQ(rows, std::string(table) == "t" ? "id|\nname|'Caf\xe9'\n" : "k|\n") << table;
  }
  EXPECT_TRUE(reports.empty());
}

// A parent, its child and the child's child, made parent first so the catalog lists them so: both
// clear-down modes delete the children first, whatever the order of the script list, and psql
// loads the script as written twice over the copy it filled.
TEST_F(PostgresSourceTest, ClearingDownDeletesChildrenBeforeParents) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::vector<std::string> schema = {
      "CREATE TABLE a_parent(id int PRIMARY KEY)",
      "CREATE TABLE b_child(id int PRIMARY KEY, parent int NOT NULL REFERENCES a_parent(id))",
      "CREATE TABLE c_grandchild(id int PRIMARY KEY, child int REFERENCES b_child(id), up int REFERENCES "
      "c_grandchild(id))"};
  SourceAndCopy(*sources, server->Port, "fk", schema,
                {"INSERT INTO a_parent VALUES (1), (2)", "INSERT INTO b_child VALUES (10, 1), (11, 2)",
                 "INSERT INTO c_grandchild VALUES (100, 10, NULL), (101, 11, 100)"});
  const std::string clears =
      Head() +
      "-- Rows refer to rows of their own table or of a table inserted after theirs: the foreign keys declared "
      "DEFERRABLE are checked at COMMIT; a row that refers to a row of its own table comes after it.\r\n"
      "SET CONSTRAINTS ALL DEFERRED;\r\n" + Switches({"public.c_grandchild", "public.b_child", "public.a_parent"}) +
      "DELETE FROM ONLY public.c_grandchild;\r\nDELETE FROM ONLY public.b_child;\r\n"
      "DELETE FROM ONLY public.a_parent;\r\n\r\n";
  for (const bool clearDown : {true, false}) {
    const auto file = dir_ / (clearDown ? "fk-all.sql" : "fk-listed.sql");
    clsDBDataScripter().ScriptDB(file.string(), u, pw, "fk_src", {"a_parent", "b_child", "c_grandchild"}, clearDown);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(0, clears.size()), clears) << clearDown;
    ASSERT_EQ(Psql(file, "fk_copy"), 0) << clearDown;
    ASSERT_EQ(Psql(file, "fk_copy"), 0) << clearDown;
    for (const char* table : {"a_parent", "b_child", "c_grandchild"})
      EXPECT_EQ(Rows("fk_copy", table), Rows("fk_src", table)) << table << clearDown;
  }
  // A list that names the children last still clears them first.
  const auto file = dir_ / "fk-reversed.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "fk_src", {"c_grandchild", "b_child", "a_parent"}, false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().substr(0, clears.size()), clears);
}

// A source whose search path puts another schema first, whose money is counted in yen (no
// hundredths), with a child table listed before its parent, a table whose rows refer to rows of
// its own stored after them, two tables that refer to each other and a sequence a default draws on
// that no column owns; a copy of the schema alone whose every setting the script sets is another:
// it speaks Latin-1, counts money in yen, searches the schemas the other way round, reads an
// array's NULL as the text "NULL", a backslash in plain quotes as an escape, and dates and
// intervals in other styles. psql loads the script as docs/data-sources.md shows, and every table of each schema
// holds the source's rows; the copy's next insert takes the id the source's would. Each setting a
// value depends on is needed: the script without it loads other values into such a copy, or none.
TEST_F(PostgresSourceTest, AScriptLoadsIntoACopyWhateverItsSettingsAndKeyOrder) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  // A server that knows a yen locale: built for it where the server looks (the machine may have
  // none but C), readable by the server's own user.
  std::string pattern = (vb::TempFolder() / "qv-locales-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path locales = pattern;
  std::filesystem::permissions(locales, std::filesystem::perms(0755));
  ASSERT_EQ(std::system(("localedef -i ja_JP -f UTF-8 '" + (locales / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1")
                            .c_str()) & 0xff00 & ~0x100,
            0);
  std::unique_ptr<PostgresServer> yen;
  {
    qvtest::ScopedEnv path("LOCPATH", locales.string()), all("LC_ALL", "C");
    yen = std::make_unique<PostgresServer>();
  }
  for (const char* db : {"case_src", "case_copy", "case_blank", "case_less"})
    sources->AddPostgres(db, "127.0.0.1", yen->Port, db);
  sources->AddPostgres("Yen", "127.0.0.1", yen->Port, "postgres");
  qvtest::OdbcSources::Run("Yen", {"CREATE DATABASE case_src ENCODING 'UTF8' TEMPLATE template0",
                                   "CREATE DATABASE case_copy ENCODING 'UTF8' TEMPLATE template0",
                                   "CREATE DATABASE case_blank ENCODING 'UTF8' TEMPLATE template0"}, u, pw);
  const std::vector<std::string> schema = {
      "CREATE SCHEMA other",
      "CREATE TABLE public.t(k int, note text)",
      "CREATE TABLE other.t(k int, note text)",
      "CREATE TABLE public.cash(id int, amount money)",
      "CREATE TABLE public.arr(id int, list text[])",
      "CREATE TABLE public.parent(id int PRIMARY KEY)",
      "CREATE TABLE public.child(id int PRIMARY KEY, parent int NOT NULL REFERENCES public.parent)",
      "CREATE TABLE public.tree(id int PRIMARY KEY, up int REFERENCES public.tree)",
      "CREATE TABLE public.ring_a(id int PRIMARY KEY, b int)",
      "CREATE TABLE public.ring_b(id int PRIMARY KEY, a int REFERENCES public.ring_a DEFERRABLE)",
      "ALTER TABLE public.ring_a ADD FOREIGN KEY (b) REFERENCES public.ring_b DEFERRABLE",
      "CREATE SEQUENCE public.free_seq",
      "CREATE TABLE public.free(id int DEFAULT nextval('public.free_seq'), v text)",
      "CREATE TABLE public.reg(id int, r regclass)",
      "CREATE TABLE public.times(id int, day date, span interval)",
  };
  qvtest::OdbcSources::Run("case_src", schema, u, pw);
  qvtest::OdbcSources::Run("case_copy", schema, u, pw);
  qvtest::OdbcSources::Run("case_blank", schema, u, pw);
  // A copy's settings, each other than those the script sets.
  const auto setOtherwise = [&](const std::string& db) {
    std::vector<std::string> settings;
    for (const char* setting : {"client_encoding = 'LATIN1'", "standard_conforming_strings = off", "array_nulls = off",
                                "lc_monetary = 'ja_JP.UTF-8'", "DateStyle = 'SQL, DMY'", "IntervalStyle = 'sql_standard'",
                                "search_path = public, other"})
      settings.push_back("ALTER DATABASE " + db + " SET " + setting);
    qvtest::OdbcSources::Run("Yen", settings, u, pw);
  };
  qvtest::OdbcSources::Run("Yen", {"ALTER DATABASE case_src SET search_path = other, public",
                                   "ALTER DATABASE case_src SET lc_monetary = 'ja_JP.UTF-8'"}, u, pw);
  setOtherwise("case_copy");
  qvtest::OdbcSources::Run("case_src", {
      "INSERT INTO t VALUES (1, 'other Gr\xc3\xbc\xc3\x9f')", "INSERT INTO public.t VALUES (2, 'public')",
      "INSERT INTO public.reg VALUES (1, 'other.t')",
      "INSERT INTO public.times VALUES (1, '2004-03-01', '-1 days +02:03:04'), (2, '2004-12-01', '1 year -2 mons')",
      // Through psqlODBC a session's own settings hold only where it says so.
      "SET lc_monetary = 'ja_JP.UTF-8'", "INSERT INTO public.cash VALUES (1, 1234), (2, 5)",
      "INSERT INTO public.arr VALUES (1, ARRAY['a', NULL, 'NULL'])",
      "INSERT INTO public.parent VALUES (1), (2)", "INSERT INTO public.child VALUES (10, 2), (11, 1)",
      // Stored child before parent: 1, then 3 (up 2), then 2 (up 1).
      "INSERT INTO public.tree VALUES (3, NULL), (2, NULL), (1, NULL)", "UPDATE public.tree SET up = 2 WHERE id = 3",
      "UPDATE public.tree SET up = 1 WHERE id = 2",
      "INSERT INTO public.ring_a VALUES (1, NULL)", "INSERT INTO public.ring_b VALUES (1, 1)",
      "UPDATE public.ring_a SET b = 1",
      "INSERT INTO public.free(v) VALUES ('x'), ('y')"}, u, pw);
  EXPECT_EQ(TextCells("case_src", "SELECT id, up FROM public.tree"), "1|NULL|\n3|2|\n2|1|\n");

  const std::vector<std::string> listed = clsDBDataScripter().Get_DB_Tables("case_src", u, pw);
  for (const char* name : {"t", "[public].[t]", "[public].[child]"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  const auto file = dir_ / "cases.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "case_src",
                               {"[public].[child]", "[public].[parent]", "[public].[tree]", "[public].[ring_b]",
                                "[public].[ring_a]", "t", "[public].[t]", "[public].[cash]", "[public].[arr]",
                                "[public].[free]", "[public].[reg]", "[public].[times]"},
                               false);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SET search_path = other, public;\r\nBEGIN;\r\n-- Rows refer to"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("INSERT INTO other.t(k, note) VALUES (1, 'other Gr\xc3\xbc\xc3\x9f');\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("SELECT setval('public.free_seq', 2, true);\r\n"), std::string::npos);
  ASSERT_EQ(Psql(file, "case_copy", yen->Port), 0);

  const struct {
    const char* table;
    const char* query;
  } cases[] = {
      {"other.t", "SELECT k, note FROM other.t ORDER BY k"},
      {"public.t", "SELECT k, note FROM public.t ORDER BY k"},
      // The count of the currency's unit each value holds, whatever the session's locale.
      {"public.cash", "SELECT id, encode(cash_send(amount), 'hex') FROM public.cash ORDER BY id"},
      {"public.arr", "SELECT id, list::text, list[2] IS NULL FROM public.arr ORDER BY id"},
      {"public.parent", "SELECT id FROM public.parent ORDER BY id"},
      {"public.child", "SELECT id, parent FROM public.child ORDER BY id"},
      {"public.tree", "SELECT id, up FROM public.tree ORDER BY id"},
      {"public.ring_a", "SELECT id, b FROM public.ring_a ORDER BY id"},
      {"public.ring_b", "SELECT id, a FROM public.ring_b ORDER BY id"},
      {"public.free", "SELECT id, v FROM public.free ORDER BY id"},
      // The schema of the table each value names, read the same whatever the reader's search path.
      {"public.reg", "SELECT id, (SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE c.oid = r) FROM public.reg ORDER BY id"},
      {"public.times", "SELECT id, day::text, extract(epoch FROM span)::text FROM public.times ORDER BY id"},
  };
  const auto all = [&](const std::string& db) {
    std::string cells;
    for (const auto& c : cases) cells += std::string(c.table) + ":\n" + TextCells(db, c.query);
    return cells;
  };
  for (const auto& c : cases) {
    const std::string before = TextCells("case_src", c.query);
    EXPECT_NE(before, "") << c.table;
    EXPECT_EQ(TextCells("case_copy", c.query), before) << c.table;
  }
  // Without each setting that a value is read by, the copy set otherwise gets other values or none.
  // (A backslash goes in E'...', dates and intervals in forms every style reads alike: the other
  // three settings change no value the script writes, and the copy above shows they do no harm.)
  const std::string source = all("case_src");
  for (const char* setting : {"SET client_encoding", "SET array_nulls", "SET lc_monetary", "SET search_path"}) {
    const std::string script = text.str();
    const size_t at = script.find(std::string(setting) + " = ");
    ASSERT_NE(at, std::string::npos) << setting;
    const auto less = dir_ / "cases-less.sql";
    std::ofstream(less, std::ios::binary) << script.substr(0, at) << script.substr(script.find("\r\n", at) + 2);
    qvtest::OdbcSources::Run("Yen", {"DROP DATABASE IF EXISTS case_less", "CREATE DATABASE case_less TEMPLATE case_blank"},
                             u, pw);
    setOtherwise("case_less");
    if (PsqlStatus(less, "case_less", yen->Port) == 0) {
      EXPECT_NE(all("case_less"), source) << setting;
    }
  }
  EXPECT_EQ(TextCells("case_src", cases[2].query), "1|00000000000004d2|\n2|0000000000000005|\n");  // yen, no sen
  for (const char* db : {"case_src", "case_copy"})
    EXPECT_EQ(TextCells(db, "INSERT INTO public.free(v) VALUES ('next') RETURNING id"), "3|\n") << db;
  yen.reset();
  std::filesystem::remove_all(locales);
}

// A copy with the source's triggers, an audit trigger that fills a table of its own and a stamping
// one that fires ALWAYS, beside one disabled, and one on a table of another schema whose names
// need quotes; the copy's own differ: the disabled one enabled, the stamping one disabled, and one
// the source lacks, which fires ALWAYS. psql loads the script as docs/data-sources.md shows, in both
// clear-down modes, into the empty copy and again into the full one; the copy holds the source's rows and no more, its
// triggers end in the states it gave them and act on the next insert, which takes the audit id
// the source's would.
TEST_F(PostgresSourceTest, TheCopysTriggersDoNotActOnTheRowsLoaded) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::vector<std::string> schema = {
      "CREATE TABLE orders(id serial PRIMARY KEY, item text, stamped text)",
      "CREATE TABLE audit(id serial PRIMARY KEY, order_id int, note text)",
      "CREATE FUNCTION audit_order() RETURNS trigger LANGUAGE plpgsql AS "
      "$$BEGIN INSERT INTO audit(order_id, note) VALUES (NEW.id, TG_ARGV[0]); RETURN NULL; END$$",
      "CREATE FUNCTION stamp_order() RETURNS trigger LANGUAGE plpgsql AS "
      "$$BEGIN NEW.stamped := clock_timestamp()::text; RETURN NEW; END$$",
      "CREATE TRIGGER audit_order AFTER INSERT ON orders FOR EACH ROW EXECUTE FUNCTION audit_order('added')",
      "CREATE TRIGGER \"Stamp\" BEFORE INSERT ON orders FOR EACH ROW EXECUTE FUNCTION stamp_order()",
      "ALTER TABLE orders ENABLE ALWAYS TRIGGER \"Stamp\"",
      "CREATE TRIGGER unused AFTER INSERT ON orders FOR EACH ROW EXECUTE FUNCTION audit_order('unused')",
      "ALTER TABLE orders DISABLE TRIGGER unused",
      "CREATE SCHEMA \"Sales Dept\"",
      "CREATE TABLE \"Sales Dept\".\"Order Lines\"(id int PRIMARY KEY, qty int)",
      "CREATE FUNCTION \"Sales Dept\".tenfold() RETURNS trigger LANGUAGE plpgsql AS "
      "$$BEGIN NEW.qty := NEW.qty * 10; RETURN NEW; END$$",
      "CREATE TRIGGER \"Say \"\"hi\"\"; --\" BEFORE INSERT OR UPDATE ON \"Sales Dept\".\"Order Lines\" FOR EACH ROW "
      "EXECUTE FUNCTION \"Sales Dept\".tenfold()"};
  SourceAndCopy(*sources, server->Port, "tg", schema,
                {"INSERT INTO orders(item) VALUES ('pen'), ('ink')",
                 "INSERT INTO \"Sales Dept\".\"Order Lines\" VALUES (1, 2)"});
  qvtest::OdbcSources::Run("tg_copy", {"ALTER TABLE orders ENABLE TRIGGER unused",
                                       "ALTER TABLE orders DISABLE TRIGGER \"Stamp\"",
                                       "CREATE TRIGGER copy_only AFTER INSERT ON orders FOR EACH ROW EXECUTE FUNCTION "
                                       "audit_order('copy')",
                                       "ALTER TABLE orders ENABLE ALWAYS TRIGGER copy_only"}, u, pw);
  const std::string rows =
      "SELECT 'o' || row(o.*)::text FROM orders o UNION ALL SELECT 'a' || row(a.*)::text FROM audit a UNION ALL "
      "SELECT 'l' || row(l.*)::text FROM \"Sales Dept\".\"Order Lines\" l ORDER BY 1";
  const std::string states =
      "SELECT t.tgrelid::regclass::text || ' ' || t.tgname || t.tgenabled::text FROM pg_trigger t WHERE NOT "
      "t.tgisinternal ORDER BY 1";
  const std::string before = TextCells("tg_src", rows), copyStates = TextCells("tg_copy", states);
  EXPECT_NE(before.find("a(2,2,added)"), std::string::npos) << before;
  EXPECT_NE(before.find("l(1,20)"), std::string::npos) << before;
  for (const bool clearDown : {false, true}) {
    const auto file = dir_ / (clearDown ? "tg-all.sql" : "tg.sql");
    clsDBDataScripter().ScriptDB(file.string(), u, pw, "tg_src", {"orders", "audit", "[Sales Dept].[Order Lines]"},
                                 clearDown);
    for (int load = 0; load < 2; ++load) {
      ASSERT_EQ(Psql(file, "tg_copy"), 0) << clearDown;
      EXPECT_EQ(TextCells("tg_copy", rows), before) << clearDown << load;
      EXPECT_EQ(TextCells("tg_copy", states), copyStates) << clearDown << load;
    }
  }
  const struct {
    const char* db;
    const char* audited;
  } inserts[] = {{"tg_src", "3|added|1|\n"}, {"tg_copy", "3|added|0|\n4|copy|0|\n5|unused|0|\n"}};
  for (const auto& insert : inserts) {
    qvtest::OdbcSources::Run(insert.db, {"INSERT INTO orders(item) VALUES ('nib')"}, u, pw);
    EXPECT_EQ(TextCells(insert.db, "SELECT a.id, a.note, (o.stamped IS NOT NULL)::int FROM audit a JOIN orders o ON "
                                   "o.id = a.order_id WHERE o.item = 'nib' ORDER BY a.id"),
              insert.audited)
        << insert.db;
  }
}

// The rows of the rule tables, table by table.
const char* const kRuleRows =
    "SELECT 'i' || row(i.*)::text FROM items i UNION ALL SELECT 'l' || row(l.*)::text FROM item_log l ORDER BY 1";

// A source's two rules, and its copy's: one keeps the rows of items from being deleted (DO INSTEAD
// NOTHING), one logs each insert into item_log (DO ALSO INSERT); in the copy the first fires ALWAYS
// and a third, disabled, would stop every update. psql loads the script of items alone, then of
// both tables, in both clear-down modes, into the empty copy and again into the full one: items,
// and item_log when listed, hold the source's rows, an unlisted item_log the copy's own; the copy's
// rules end in the states it gave them and act on the next insert and delete.
TEST_F(PostgresSourceTest, TheCopysRulesDoNotActOnTheRowsLoaded) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  SourceAndCopy(*sources, server->Port, "rule",
                {"CREATE TABLE items(id int PRIMARY KEY, v text)", "CREATE TABLE item_log(id int PRIMARY KEY, note text)",
                 "CREATE RULE keep_items AS ON DELETE TO items DO INSTEAD NOTHING",
                 "CREATE RULE log_items AS ON INSERT TO items DO ALSO INSERT INTO item_log VALUES (NEW.id, 'added ' || "
                 "NEW.v)"},
                {"INSERT INTO items VALUES (1, 'pen'), (2, 'ink')", "UPDATE item_log SET note = 'checked' WHERE id = 2"});
  qvtest::OdbcSources::Run("rule_copy", {"ALTER TABLE items ENABLE ALWAYS RULE keep_items",
                                         "CREATE RULE no_update AS ON UPDATE TO items DO INSTEAD NOTHING",
                                         "ALTER TABLE items DISABLE RULE no_update"}, u, pw);
  const std::string states =
      "SELECT ev_class::regclass::text || ' ' || rulename || ev_enabled::text FROM pg_rewrite WHERE ev_class IN "
      "('items'::regclass, 'item_log'::regclass) ORDER BY 1";
  const std::string copyStates = TextCells("rule_copy", states), source = TextCells("rule_src", kRuleRows);
  EXPECT_EQ(source, "i(1,pen)|\ni(2,ink)|\nl(1,\"added pen\")|\nl(2,checked)|\n");
  EXPECT_EQ(copyStates, "items keep_itemsA|\nitems log_itemsO|\nitems no_updateD|\n");
  for (const std::vector<std::string>& tables : {std::vector<std::string>{"items"}, {"items", "item_log"}})
    for (const bool clearDown : {false, true}) {
      const auto file = dir_ / "rules.sql";
      clsDBDataScripter().ScriptDB(file.string(), u, pw, "rule_src", tables, clearDown);
      for (int load = 0; load < 2; ++load) {
        const std::string log = TextCells("rule_copy", "SELECT * FROM item_log ORDER BY id");
        ASSERT_EQ(Psql(file, "rule_copy"), 0) << tables.size() << clearDown << load;
        EXPECT_EQ(TextCells("rule_copy", "SELECT * FROM items ORDER BY id"),
                  TextCells("rule_src", "SELECT * FROM items ORDER BY id"))
            << tables.size() << clearDown << load;
        EXPECT_EQ(TextCells("rule_copy", "SELECT * FROM item_log ORDER BY id"),
                  tables.size() == 2 ? TextCells("rule_src", "SELECT * FROM item_log ORDER BY id") : log)
            << tables.size() << clearDown << load;
        EXPECT_EQ(TextCells("rule_copy", states), copyStates) << tables.size() << clearDown << load;
      }
    }
  qvtest::OdbcSources::Run("rule_copy", {"INSERT INTO items VALUES (3, 'nib')", "DELETE FROM items"}, u, pw);
  EXPECT_EQ(TextCells("rule_copy", kRuleRows),
            "i(1,pen)|\ni(2,ink)|\ni(3,nib)|\nl(1,\"added pen\")|\nl(2,checked)|\nl(3,\"added nib\")|\n");
}

// A source without a trigger or a rule, and a copy with its own: a trigger that rewrites each row
// inserted, and rules that keep rows from being deleted and log each insert. psql loads the script
// into the empty copy and again into the full one: the copy holds the source's rows, its log none,
// and its trigger and rules end in the states it gave them.
TEST_F(PostgresSourceTest, TheCopysOwnTriggersAndRulesDoNotActWhereTheSourceHasNone) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  SourceAndCopy(*sources, server->Port, "own",
                {"CREATE TABLE items(id int PRIMARY KEY, v text)", "CREATE TABLE item_log(id int, note text)"},
                {"INSERT INTO items VALUES (1, 'pen'), (2, 'ink')"});
  qvtest::OdbcSources::Run(
      "own_copy",
      {"CREATE FUNCTION shout() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.v := upper(NEW.v); RETURN NEW; END$$",
       "CREATE TRIGGER shout BEFORE INSERT ON items FOR EACH ROW EXECUTE FUNCTION shout()",
       "CREATE RULE keep_items AS ON DELETE TO items DO INSTEAD NOTHING",
       "CREATE RULE log_items AS ON INSERT TO items DO ALSO INSERT INTO item_log VALUES (NEW.id, NEW.v)",
       "ALTER TABLE items ENABLE ALWAYS RULE log_items", "INSERT INTO items VALUES (9, 'stale')",
       "DELETE FROM item_log"},
      u, pw);
  const std::string states =
      "SELECT tgname || tgenabled::text FROM pg_trigger WHERE NOT tgisinternal UNION ALL SELECT rulename || "
      "ev_enabled::text FROM pg_rewrite WHERE ev_class = 'items'::regclass ORDER BY 1";
  const std::string copyStates = TextCells("own_copy", states);
  EXPECT_EQ(copyStates, "keep_itemsO|\nlog_itemsA|\nshoutO|\n");
  const auto file = dir_ / "own.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "own_src", {"items"}, false);
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(Psql(file, "own_copy"), 0) << load;
    EXPECT_EQ(TextCells("own_copy", "SELECT * FROM items ORDER BY id"), "1|pen|\n2|ink|\n") << load;
    EXPECT_EQ(TextCells("own_copy", "SELECT * FROM item_log"), "") << load;
    EXPECT_EQ(TextCells("own_copy", states), copyStates) << load;
  }
}

// A table under ENABLE and FORCE ROW LEVEL SECURITY whose policy shows tenant 1's rows alone,
// owned by a role without BYPASSRLS and read by another: scripted by either, the script is refused
// naming the table and the user, and no file is written; scripted by a superuser it holds every row.
// A copy whose policy lets its owner delete only tenant 1's rows holds a row the source lacks:
// loaded by that owner, the load stops and the copy keeps its rows; loaded by a superuser, every
// cell is the source's.
TEST_F(PostgresSourceTest, RowSecurityHidesNoRowFromAScriptNorKeepsOneAtALoad) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  std::vector<std::string> roles;
  for (const char* role : {"rls_owner", "rls_reader"})
    roles.push_back(std::string("DO $$BEGIN CREATE ROLE ") + role + " LOGIN PASSWORD 'Role-Secret-1'; EXCEPTION WHEN "
                    "duplicate_object THEN NULL; END$$");
  qvtest::OdbcSources::Run("PG", roles, u, pw);
  const std::vector<std::string> schema = {
      "CREATE TABLE tenant_rows(id int PRIMARY KEY, tenant_id int, note text)",
      "CREATE TABLE open_rows(id int PRIMARY KEY)",
      "ALTER TABLE tenant_rows ENABLE ROW LEVEL SECURITY", "ALTER TABLE tenant_rows FORCE ROW LEVEL SECURITY",
      "ALTER TABLE tenant_rows OWNER TO rls_owner", "ALTER TABLE open_rows OWNER TO rls_owner",
      "GRANT SELECT ON tenant_rows, open_rows TO rls_reader"};
  SourceAndCopy(*sources, server->Port, "rls", schema,
                {"INSERT INTO tenant_rows VALUES (1, 1, 'a'), (2, 2, 'b'), (3, 1, 'c'), (4, 3, 'd')",
                 "INSERT INTO open_rows VALUES (1)", "CREATE POLICY tenant_one ON tenant_rows USING (tenant_id = 1)"});
  qvtest::OdbcSources::Run("rls_copy", {"CREATE POLICY see_all ON tenant_rows FOR SELECT USING (true)",
                                        "CREATE POLICY add_all ON tenant_rows FOR INSERT WITH CHECK (true)",
                                        "CREATE POLICY delete_one ON tenant_rows FOR DELETE USING (tenant_id = 1)",
                                        "INSERT INTO tenant_rows VALUES (1, 1, 'old'), (9, 2, 'stale')"}, u, pw);
  const std::string source = Rows("rls_src", "tenant_rows"), copy = Rows("rls_copy", "tenant_rows");
  const auto file = dir_ / "rls.sql";
  for (const char* user : {"rls_owner", "rls_reader"}) {
    std::string description;
    EXPECT_EQ(qvtest::ErrorOf([&] { clsDBDataScripter().ScriptDB(file.string(), user, "Role-Secret-1", "rls_src",
                                                                 {"open_rows", "tenant_rows"}, false); },
                              &description),
              5) << user;
    EXPECT_EQ(description, "The table tenant_rows cannot be read whole: a policy of row-level security hides rows of "
                           "it from the user " + std::string(user) + ". Script it as a role that bypasses row-level "
                           "security (a superuser or one with BYPASSRLS), or as the table's owner where the table does "
                           "not FORCE ROW LEVEL SECURITY");
    EXPECT_FALSE(std::filesystem::exists(file)) << user;
  }
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "rls_src", {"open_rows", "tenant_rows"}, false);
  EXPECT_NE(PsqlStatus(file, "rls_copy", 0, "rls_owner", "Role-Secret-1"), 0);
  EXPECT_EQ(Rows("rls_copy", "tenant_rows"), copy);
  EXPECT_EQ(Rows("rls_copy", "open_rows"), "");
  ASSERT_EQ(Psql(file, "rls_copy"), 0);
  EXPECT_EQ(Rows("rls_copy", "tenant_rows"), source);
  EXPECT_EQ(Rows("rls_copy", "open_rows"), Rows("rls_src", "open_rows"));
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 4) << source;
}

// Rows naming large objects by an oid column and by a column of a domain over oid, one object named
// by two rows, one larger than a line of the script holds, and a number that names none: psql loads
// the script into the empty copy and again into the full one, and each row of the copy names an
// object holding the bytes the source's does. A user who may read the rows but not the objects
// is refused, the object and its column named, and no file is written.
TEST_F(PostgresSourceTest, TheLargeObjectsARowNamesAreCopied) {
  const std::vector<std::string> schema = {"CREATE DOMAIN picture AS oid",
                                           "CREATE TABLE docs(id int PRIMARY KEY, body oid, thumb picture)"};
  SourceAndCopy(*sources, server->Port, "lob", schema,
                {"INSERT INTO docs VALUES (1, lo_from_bytea(0, 'hello'), NULL)",
                 "INSERT INTO docs VALUES (2, lo_from_bytea(0, decode(repeat('00ff5c27', 25000), 'hex')), "
                 "(SELECT body FROM docs WHERE id = 1))",
                 "INSERT INTO docs VALUES (3, 12345, NULL)"});
  const std::string objects =
      "SELECT d.id, d.body, d.thumb, (SELECT md5(lo_get(m.oid)) FROM pg_largeobject_metadata m WHERE m.oid = d.body), "
      "(SELECT md5(lo_get(m.oid)) FROM pg_largeobject_metadata m WHERE m.oid = d.thumb) FROM docs d ORDER BY d.id";
  const std::string source = TextCells("lob_src", objects);
  EXPECT_NE(source.find("\n3|12345|NULL|NULL|NULL|\n"), std::string::npos) << source;
  const auto file = dir_ / "lob.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "lob_src", {"docs"},
                               false);
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(Psql(file, "lob_copy"), 0) << load;
    EXPECT_EQ(TextCells("lob_copy", objects), source) << load;
  }
  qvtest::OdbcSources::Run("lob_src", {"DO $$BEGIN CREATE ROLE lob_reader LOGIN PASSWORD 'Role-Secret-1'; EXCEPTION "
                                       "WHEN duplicate_object THEN NULL; END$$",
                                       "GRANT SELECT ON docs TO lob_reader"},
                           PostgresServer::User, PostgresServer::Password);
  std::string first = TextCells("lob_src", "SELECT body FROM docs WHERE id = 1");
  first.resize(first.size() - 2);  // its "|" and line end
  // The objects' bytes withheld, then (as some hardened servers do) the list of objects itself.
  const struct {
    const char* revoke;
    std::string refusal;
  } refusals[] = {{"SELECT 1", "The large object " + first + " that the column body of the table docs names cannot be read: "},
                  {"REVOKE SELECT ON pg_largeobject_metadata FROM PUBLIC",
                   "The large objects that the column body of the table docs names cannot be listed: "}};
  const auto refused = dir_ / "lob-refused.sql";
  for (const auto& refusal : refusals) {
    qvtest::OdbcSources::Run("lob_src", {refusal.revoke}, PostgresServer::User, PostgresServer::Password);
    std::string description;
    EXPECT_NE(qvtest::ErrorOf([&] { clsDBDataScripter().ScriptDB(refused.string(), "lob_reader", "Role-Secret-1",
                                                                 "lob_src", {"docs"}, false); },
                              &description),
              0) << refusal.revoke;
    EXPECT_EQ(description.rfind(refusal.refusal, 0), 0u) << description;
    EXPECT_FALSE(std::filesystem::exists(refused)) << refusal.revoke;
  }
}

// Columns that name large objects: an oid named across a line break with SQL after it, a domain
// over a domain over oid, an array of oid, an array of a domain over it and a domain over a
// two-dimensional array of oid holding NULL and a number naming none: psql loads the script into
// the empty copy, every object the source holds is in the copy with the same bytes, and the name
// ran nothing.
TEST_F(PostgresSourceTest, TheLargeObjectsOfDomainsAndArraysAreCopiedAndNoNameRuns) {
  const std::string column = "\"body\nDROP TABLE victim; --\" oid";
  SourceAndCopy(*sources, server->Port, "lob2",
                {"CREATE DOMAIN picture AS oid", "CREATE DOMAIN photo AS picture", "CREATE DOMAIN album AS oid[]",
                 "CREATE TABLE victim(id int)",
                 "CREATE TABLE \"Docs \"\"2\"\"\"(id int PRIMARY KEY, " + column +
                     ", deep photo, pages oid[], pictures picture[], shelf album)"},
                {"INSERT INTO \"Docs \"\"2\"\"\" VALUES (1, lo_from_bytea(0, 'body'), lo_from_bytea(0, 'deep'), ARRAY[lo_from_bytea(0, 'p1'), "
                 "lo_from_bytea(0, '')], ARRAY[lo_from_bytea(0, 'pic')]::picture[], ARRAY[[lo_from_bytea(0, 'a1'), NULL], "
                 "[lo_from_bytea(0, 'a2'), 54321]])",
                 "INSERT INTO \"Docs \"\"2\"\"\" VALUES (2, NULL, NULL, NULL, NULL, NULL)"});
  qvtest::OdbcSources::Run("lob2_copy", {"INSERT INTO victim VALUES (1)"}, PostgresServer::User,
                           PostgresServer::Password);
  const std::string objects = "SELECT m.oid, md5(lo_get(m.oid)) FROM pg_largeobject_metadata m ORDER BY 1";
  const std::string source = TextCells("lob2_src", objects);
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 7) << source;
  const auto file = dir_ / "lob2.sql";
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "lob2_src",
                               {"[Docs \"2\"]"}, false);
  ASSERT_EQ(Psql(file, "lob2_copy"), 0);
  EXPECT_EQ(TextCells("lob2_copy", objects), source);
  EXPECT_EQ(TextCells("lob2_copy", "SELECT id FROM victim"), "1|\n");
}

// An identity column, always or by default, and a serial one, each of a partitioned table one and
// two levels above the partitions that hold its rows, which alone are listed: the copy's next
// insert takes the id the source's would.
TEST_F(PostgresSourceTest, APartitionsRowsSetTheSequencesOfTheTablesAboveIt) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::pair<const char*, const char*> kinds[] = {{"always", "int GENERATED ALWAYS AS IDENTITY"},
                                                       {"by_default", "int GENERATED BY DEFAULT AS IDENTITY"},
                                                       {"serial", "serial"}};
  std::vector<std::string> schema, rows, parents;
  for (const auto& [kind, type] : kinds)
    for (const int depth : {1, 2}) {
      const std::string parent = std::string(kind) + "_" + std::to_string(depth);
      parents.push_back(parent);
      schema.push_back("CREATE TABLE " + parent + "(id " + type + ", k int) PARTITION BY RANGE (k)");
      schema.push_back("CREATE TABLE " + parent + "_p PARTITION OF " + parent + " FOR VALUES FROM (0) TO (100)" +
                       (depth == 2 ? " PARTITION BY RANGE (k)" : ""));
      if (depth == 2) schema.push_back("CREATE TABLE " + parent + "_pp PARTITION OF " + parent + "_p FOR VALUES FROM (0) TO (100)");
      rows.push_back("INSERT INTO " + parent + "(k) VALUES (1), (2), (3)");
      rows.push_back("DELETE FROM " + parent + " WHERE k = 3");
    }
  SourceAndCopy(*sources, server->Port, "part", schema, rows);
  std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables("part_src", u, pw);
  tables.pop_back();
  EXPECT_EQ(tables.size(), 6u);
  const auto file = dir_ / "partitions.sql";
  clsDBDataScripter().ScriptDB(file.string(), u, pw, "part_src", tables, false);
  ASSERT_EQ(Psql(file, "part_copy"), 0);
  for (const std::string& parent : parents)
    for (const char* db : {"part_src", "part_copy"})
      EXPECT_EQ(TextCells(db, "INSERT INTO " + parent + "(k) VALUES (4) RETURNING id"), "4|\n") << parent << " " << db;
}

// The rows of tables a, b, c, x, y and z as text, table by table.
const char* const kRingRows =
    "SELECT 'a' || row(a.*)::text FROM a UNION ALL SELECT 'b' || row(b.*)::text FROM b UNION ALL "
    "SELECT 'c' || row(c.*)::text FROM c UNION ALL SELECT 'x' || row(x.*)::text FROM x UNION ALL "
    "SELECT 'y' || row(y.*)::text FROM y UNION ALL SELECT 'z' || row(z.*)::text FROM z ORDER BY 1";

// A ring of DEFERRABLE keys (a and b), a parent of one of them outside it (c) and a child of the
// other (x), both by keys that cannot wait, and a second ring (y and z) that is never scripted but
// holds rows in the copy: in every order of the script list, both clear-down modes load into the
// empty copy and again into the full one, and leave a, b, c and x as the source has them.
TEST_F(PostgresSourceTest, TablesBesideARingLoadInEveryOrderOfTheList) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::vector<std::string> schema = {
      "CREATE TABLE c(id int PRIMARY KEY)",
      "CREATE TABLE a(id int PRIMARY KEY, b int, c int REFERENCES c)",
      "CREATE TABLE b(id int PRIMARY KEY, a int REFERENCES a DEFERRABLE)",
      "ALTER TABLE a ADD FOREIGN KEY (b) REFERENCES b DEFERRABLE",
      "CREATE TABLE x(id int PRIMARY KEY, b int REFERENCES b)",
      "CREATE TABLE y(id int PRIMARY KEY, z int)",
      "CREATE TABLE z(id int PRIMARY KEY, y int REFERENCES y DEFERRABLE)",
      "ALTER TABLE y ADD FOREIGN KEY (z) REFERENCES z DEFERRABLE"};
  SourceAndCopy(*sources, server->Port, "ring", schema,
                {"INSERT INTO c VALUES (1), (2)", "INSERT INTO a VALUES (1, NULL, 1), (2, NULL, 2)",
                 "INSERT INTO b VALUES (1, 2), (2, 1)", "UPDATE a SET b = id", "INSERT INTO x VALUES (1, 2)"});
  const std::string before = TextCells("ring_src", kRingRows);
  std::vector<std::string> list = {"a", "b", "c", "x"};
  int orders = 0;
  do {
    for (const bool clearDown : {false, true}) {
      const auto file = dir_ / "ring.sql";
      clsDBDataScripter().ScriptDB(file.string(), u, pw, "ring_src", list, clearDown);
      qvtest::OdbcSources::Run("ring_copy", {"TRUNCATE a, b, c, x, y, z", "INSERT INTO y VALUES (1, NULL)",
                                             "INSERT INTO z VALUES (1, 1)", "UPDATE y SET z = 1"}, u, pw);
      const std::string order = list[0] + list[1] + list[2] + list[3] + (clearDown ? " all" : " listed");
      for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(Psql(file, "ring_copy"), 0) << order << " " << load;
        std::string rings = TextCells("ring_copy", kRingRows);
        if (!clearDown && load == 0) {
          EXPECT_NE(rings.find("y(1,1)|\nz(1,1)|\n"), std::string::npos) << order;
        }
        if (const size_t cut = rings.find("\ny"); cut != std::string::npos) rings.resize(cut + 1);
        EXPECT_EQ(rings, before) << order << " " << load;
      }
    }
    ++orders;
  } while (std::next_permutation(list.begin(), list.end()));
  EXPECT_EQ(orders, 24);
}

// Two tables whose keys refer to each other and cannot wait for COMMIT: their rows load with the
// key columns empty and are completed by UPDATE, in both clear-down modes, into the empty copy and
// again into the full one; so do a pair whose one key takes no NULL (its table goes after the
// other, whatever the list's order) and a pair of DEFERRABLE keys that restrict a delete (checked
// at once, so emptied before the rows go). Where both keys take no NULL, or the row to complete
// has no key of its own, the script is refused by name and no file is written.
TEST_F(PostgresSourceTest, TablesReferringToEachOtherByKeysThatCannotWait) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  const std::vector<std::string> schema = {
      "CREATE TABLE ca(id int PRIMARY KEY, cb int, note text)",
      "CREATE TABLE cb(id int PRIMARY KEY, ca int REFERENCES ca)",
      "ALTER TABLE ca ADD FOREIGN KEY (cb) REFERENCES cb",
      "CREATE TABLE nn_a(id int PRIMARY KEY, b int NOT NULL)",
      "CREATE TABLE nn_b(id int PRIMARY KEY, a int REFERENCES nn_a)",
      "ALTER TABLE nn_a ADD FOREIGN KEY (b) REFERENCES nn_b",
      "CREATE TABLE rr_a(id int PRIMARY KEY, b int)",
      "CREATE TABLE rr_b(id int PRIMARY KEY, a int REFERENCES rr_a ON DELETE RESTRICT DEFERRABLE)",
      "ALTER TABLE rr_a ADD FOREIGN KEY (b) REFERENCES rr_b ON DELETE RESTRICT DEFERRABLE",
      "CREATE TABLE t3_a(id int PRIMARY KEY, b int)",
      "CREATE TABLE t3_b(id int PRIMARY KEY, c int, ck text)",
      "CREATE TABLE t3_c(id int, k text, a int REFERENCES t3_a, up int, upk text, PRIMARY KEY (id, k), "
      "FOREIGN KEY (up, upk) REFERENCES t3_c)",
      "ALTER TABLE t3_a ADD FOREIGN KEY (b) REFERENCES t3_b",
      "ALTER TABLE t3_b ADD FOREIGN KEY (c, ck) REFERENCES t3_c",
      "CREATE TABLE np_a(id int UNIQUE, b int)",
      "CREATE TABLE np_b(id int PRIMARY KEY, a int REFERENCES np_a(id))",
      "ALTER TABLE np_a ADD FOREIGN KEY (b) REFERENCES np_b"};
  SourceAndCopy(*sources, server->Port, "pair", schema,
                {"INSERT INTO ca VALUES (1, NULL, 'one'), (2, NULL, 'two')", "INSERT INTO cb VALUES (1, 1), (2, NULL)",
                 "UPDATE ca SET cb = 1 WHERE id = 1", "INSERT INTO nn_b VALUES (1, NULL)",
                 "INSERT INTO nn_a VALUES (1, 1)", "UPDATE nn_b SET a = 1", "INSERT INTO rr_a VALUES (1, NULL)",
                 "INSERT INTO rr_b VALUES (1, 1)", "UPDATE rr_a SET b = 1", "INSERT INTO t3_a VALUES (1, NULL), (2, NULL)",
                 "INSERT INTO t3_c VALUES (1, 'x''y', 1, NULL, NULL), (1, 'z', 2, 1, 'x''y'), (9, 'w', NULL, 1, 'z')",
                 "INSERT INTO t3_b VALUES (1, 1, 'z'), (2, NULL, NULL)", "UPDATE t3_a SET b = 1 WHERE id = 1"});
  const struct {
    std::vector<std::string> tables;
    const char* rows;
  } pairs[] = {
      {{"ca", "cb"}, "ca(1,1,one)|\nca(2,,two)|\ncb(1,1)|\ncb(2,)|\n"},
      {{"nn_a", "nn_b"}, "nn_a(1,1)|\nnn_b(1,1)|\n"},
      {{"nn_b", "nn_a"}, "nn_a(1,1)|\nnn_b(1,1)|\n"},
      {{"rr_a", "rr_b"}, "rr_a(1,1)|\nrr_b(1,1)|\n"},
  };
  // A ring of three, one with a key of two columns and rows that refer to rows of their own after them.
  const std::string three =
      "SELECT 'a' || row(t3_a.*)::text FROM t3_a UNION ALL SELECT 'b' || row(t3_b.*)::text FROM t3_b UNION ALL "
      "SELECT 'c' || row(t3_c.*)::text FROM t3_c ORDER BY 1";
  std::vector<std::string> list = {"t3_a", "t3_b", "t3_c"};
  do {
    for (const bool clearDown : {false, true}) {
      const auto file = dir_ / "three.sql";
      clsDBDataScripter().ScriptDB(file.string(), u, pw, "pair_src", list, clearDown);
      for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(Psql(file, "pair_copy"), 0) << list[0] << list[1] << clearDown << load;
        EXPECT_EQ(TextCells("pair_copy", three), TextCells("pair_src", three)) << list[0] << list[1] << clearDown;
      }
    }
  } while (std::next_permutation(list.begin(), list.end()));
  for (const auto& pair : pairs) {
    const std::string& a = pair.tables[0] < pair.tables[1] ? pair.tables[0] : pair.tables[1];
    const std::string& b = pair.tables[0] < pair.tables[1] ? pair.tables[1] : pair.tables[0];
    const std::string query = "SELECT '" + a + "' || row(" + a + ".*)::text FROM " + a + " UNION ALL SELECT '" + b +
                              "' || row(" + b + ".*)::text FROM " + b + " ORDER BY 1";
    const std::string before = TextCells("pair_src", query);
    EXPECT_EQ(before, pair.rows);
    for (const bool clearDown : {false, true}) {
      const auto file = dir_ / "pair.sql";
      clsDBDataScripter().ScriptDB(file.string(), u, pw, "pair_src", pair.tables, clearDown);
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      if (a == "ca") {
        EXPECT_NE(text.str().find("INSERT INTO public.ca(id, cb, note) VALUES (1, null, 'one');\r\n"), std::string::npos)
            << text.str();
        EXPECT_NE(text.str().find("UPDATE ONLY public.ca SET cb = 1 WHERE id = 1;\r\n"), std::string::npos) << text.str();
      }
      for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(Psql(file, "pair_copy"), 0) << a << clearDown << load;
        EXPECT_EQ(TextCells("pair_copy", query), before) << a << clearDown << load;
      }
    }
  }
  SourceAndCopy(*sources, server->Port, "firm", {"CREATE TABLE nn_a(id int PRIMARY KEY, b int NOT NULL)",
                                                 "CREATE TABLE nn_b(id int PRIMARY KEY, a int NOT NULL REFERENCES nn_a)",
                                                 "ALTER TABLE nn_a ADD FOREIGN KEY (b) REFERENCES nn_b"}, {});
  const struct {
    const char* source;
    std::vector<std::string> tables;
    const char* refused;
  } refusals[] = {
      {"firm_src", {"nn_a", "nn_b"}, "The table nn_a refers to the table nn_b, and they refer to each other, by a "
                                     "key that cannot wait for COMMIT (it is not DEFERRABLE) on the column b, which "
                                     "takes no NULL: no order loads their rows"},
      {"pair_src", {"np_a", "np_b"}, "The table np_a has no primary key by which its keys that cannot wait for COMMIT "
                                     "can be set after the rows they refer to"},
  };
  for (const auto& refusal : refusals) {
    const auto file = dir_ / "refused.sql";
    std::string description;
    EXPECT_EQ(qvtest::ErrorOf([&] { clsDBDataScripter().ScriptDB(file.string(), u, pw, refusal.source, refusal.tables, false); },
                              &description),
              5);
    EXPECT_EQ(description, refusal.refused);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// A source set up as the driver has it by default, which reads a whole result before it hands
// over a row: the scripter asks for the rows as they are read, so scripting 300,000 rows holds a
// few MB, not the table.
TEST_F(PostgresSourceTest, ScriptingManyRowsHoldsFewOfThem) {
  qvtest::OdbcSources::Run("PG", {"DROP TABLE IF EXISTS many",
                                  "CREATE TABLE many AS SELECT i AS id, 'Customer ' || i AS name, i * 1.25 AS amount "
                                  "FROM generate_series(1, 300000) i"},
                           PostgresServer::User, PostgresServer::Password);
  const auto file = dir_ / "many.sql";
  qvtest::ResetPeakMemory();
  const long before = qvtest::PeakMemory();
  clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User, PostgresServer::Password, "PG", {"many"}, false);
  const long grown = qvtest::PeakMemory() - before;
  EXPECT_LT(grown, 12L << 20) << grown;
  EXPECT_EQ(std::filesystem::file_size(file) > 300000u * 40, true);
}

TEST_F(PostgresSourceTest, AnswersTheColumnCatalogInSqlServerTerms) {
  qvtest::OdbcSources::Run("PG", {
      "DROP TABLE IF EXISTS \"Customers\"",
      "CREATE TABLE \"Customers\"(\"CustomerID\" int, \"Country\" varchar(20) DEFAULT 'U''SA', \"Added\" timestamp "
      "DEFAULT now(), order_id serial)",
  }, PostgresServer::User, PostgresServer::Password);
  ado::Connection c;
  c.Open("DSN=PG", PostgresServer::User, PostgresServer::Password);
  auto rs = c.Execute(
      "SELECT Column_Name, Column_Default, Data_Type, Numeric_Precision, Numeric_Scale FROM INFORMATION_SCHEMA.Columns "
      "WHERE Table_Name = 'Customers'");
  std::string rows;
  for (; !rs->AtEOF(); rs->MoveNext()) {
    const auto& d = rs->Fields().Item("column_default").Value;
    rows += rs->Fields().Item(0L).Value.Text().bytes + "|" + (d.IsNull() ? "NULL" : d.Text().bytes) + "|" +
            rs->Fields().Item("DATA_TYPE").Value.Text().bytes + "\n";
  }
  // A serial's default keeps its closing parenthesis; a quote inside a text stays doubled.
  EXPECT_EQ(rows, "CustomerID|NULL|int\nCountry|('U''SA')|varchar\nAdded|(getdate())|datetime\n"
                  "order_id|(nextval('\"Customers_order_id_seq\"'))|int\n");
}

// Each connection message names the source and says why, in the driver's words.
TEST_F(PostgresSourceTest, ConnectionMessagesEmptyTheSourceText) {
  auto& w = vb::FormInstance<frmDBScripter>();
  w.SetUpForm();
  w.Show();
  va::SetValue("frmDBScripter.txtUsername", PostgresServer::User);
  va::SetValue("frmDBScripter.txtPassword", "wrong");
  driver.Button(vb::vbOK).Button(vb::vbOK);
  va::Pick("frmDBScripter.cboDsns", "PG");
  EXPECT_EQ(w.cboDsns.Text(), "");
  va::Pick("frmDBScripter.cboDsns", "Down");
  EXPECT_EQ(w.cboDsns.Text(), "");
  const auto boxes = Lines("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("msgbox [Qorvanette] Can't connect to the SQL Server, username or password may be incorrect."
                           "\\n\\nPG: connection to server at \"127.0.0.1\", port " + std::to_string(server->Port) +
                           " failed: FATAL: password authentication failed for user \"qvtest\" -> OK", 0),
            0u) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("msgbox [Qorvanette] Can't connect to the SQL Server, the service may not be running.\\n\\nDown: "
                           "connection to server at \"127.0.0.1\", port ", 0),
            0u) << boxes[1];
  EXPECT_NE(boxes[1].find(" failed: Connection refused Is the server running on that host"), std::string::npos) << boxes[1];
  for (const std::string& line : transcript) EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
}

TEST_F(PostgresSourceTest, ClassGeneratorListsAndReportsLikeTheScripter) {
  qvtest::OdbcSources::Run("PG", {
      "DROP SCHEMA IF EXISTS other CASCADE",
      "DROP TABLE IF EXISTS \"Items\"",
      "CREATE TABLE \"Items\"(\"ItemID\" int, \"Label\" varchar(20) DEFAULT 'none', \"Qty\" int DEFAULT -5, "
      "\"Price\" numeric(10,2) DEFAULT -1.5, \"Due\" date DEFAULT '2024-02-29'::date, \"Bt\" bit(4) DEFAULT B'1010', "
      "\"Vb\" bit varying DEFAULT B'1010', \"Big\" numeric(30,2) DEFAULT 12345678.91, \"Cash\" money)",
      "CREATE SCHEMA other",
      "CREATE TABLE other.\"Items\"(\"Extra\" boolean DEFAULT false)",
  }, PostgresServer::User, PostgresServer::Password);
  auto& w = vb::FormInstance<frmDBClassGenerator>();
  w.Show();
  va::SetValue("frmDBClassGenerator.txtUsername", PostgresServer::User);
  va::SetValue("frmDBClassGenerator.txtPassword", PostgresServer::Password);
  va::Pick("frmDBClassGenerator.cboDsns", "PG");
  va::Pick("frmDBClassGenerator.cboTables", "Items");
  // Same-named tables of two schemas: the columns of the one picked, listed by its bare name.
  std::string rows;
  for (const auto& item : w.lvwColumns.ListItems())
    rows += item->Text + "|" + item->SubItems(3) + "|" + item->SubItems(5) + "\n";
  // By position; a negative number default (which the server writes as a quoted
  // number cast to the column's type) is that number; a date column's default is a date.
  EXPECT_EQ(rows, "ItemID|Long|\nLabel|String|'none'\nQty|Long|-5\nPrice|Currency|-1.5\n"
                  "Due|Date|'2024-02-29'\nBt|Variant|'1010'\nVb|Variant|'1010'\nBig|Double|12345678.91\n"
                  // money counts cents to 92,233,720,368,547,758.07, a hundred times past a Currency.
                  "Cash|Variant|\n");
  EXPECT_EQ(VbDefaultLiteral(w.lvwColumns.ListItems().Item(5).SubItems(5), "Date"), std::optional<std::string>("#2/29/2024#"));
  EXPECT_EQ(w.txtClassName.Text(), "clsItem");

  driver.Button(vb::vbOK);
  va::SetValue("frmDBClassGenerator.txtPassword", "wrong");
  va::Pick("frmDBClassGenerator.cboDsns", "PG");
  EXPECT_EQ(w.cboDsns.Text(), "");
  EXPECT_EQ(Lines("msgbox").back().rfind(
                "msgbox [Qorvanette] Can't connect to the SQL Server, username or password may be incorrect.\\n\\nPG: ", 0),
            0u)
      << Lines("msgbox").back();
}


// Schemas, tables, columns and a source named in the project's code page's letters: Cyrillic
// under 1251, and under 932 表ゾ (95 5C 83 5D: "\\" and "]" as second bytes) and ﾃｽ (C3 BD, whose
// bytes read as UTF-8 "ý" too). Each is listed by the server's own names, shown in the code page,
// and scripted by those names, its value whole.
TEST_F(PostgresSourceTest, NamesInTheCodePagesLettersAreListedAndScriptedAsTheServersOwn) {
  const std::string u = PostgresServer::User, pw = PostgresServer::Password;
  struct Case {
    unsigned codePage;
    std::string dsn, schema, table, column;  // UTF-8, as the server holds them
  };
  for (const Case& c : {Case{1251, "Продажи", "Склад", "Клиенты", "Имя"}, Case{932, "ﾃｽ", "表ゾ", "ﾃｽ", "表ゾ"}}) {
    SCOPED_TRACE(c.codePage);
    sources->AddPostgres(c.dsn, "127.0.0.1", server->Port, "postgres");
    qvtest::OdbcSources::Run("PG", {"DROP SCHEMA IF EXISTS \"" + c.schema + "\" CASCADE", "CREATE SCHEMA \"" + c.schema + "\"",
                                    "CREATE TABLE \"" + c.schema + "\".\"" + c.table + "\"(\"" + c.column + "\" text)",
                                    "INSERT INTO \"" + c.schema + "\".\"" + c.table + "\" VALUES ('" + c.table + "')"},
                             u, pw);
    qvtest::CodePageInForce page(c.codePage);
    const std::string listed = "[" + c.schema + "].[" + c.table + "]";  // the catalog's own spelling
    const std::vector<std::string> tables = clsDBDataScripter().Get_DB_Tables(vb::Utf8ToAnsi(c.dsn), u, pw);
    EXPECT_NE(std::find(tables.begin(), tables.end(), listed), tables.end()) << listed;
    EXPECT_EQ(ShownTableName(listed), "[" + vb::Utf8ToAnsi(c.schema) + "].[" + vb::Utf8ToAnsi(c.table) + "]");
    const auto file = dir_ / "named.sql";
    clsDBDataScripter().ScriptDB(file.string(), u, pw, vb::Utf8ToAnsi(c.dsn), {listed}, false);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("INSERT INTO \"" + c.schema + "\".\"" + c.table + "\"(\"" + c.column + "\") VALUES ('" +
                              c.table + "');"),
              std::string::npos)
        << text.str();
    EXPECT_TRUE(reports.empty());
    reports.clear();
  }
}

}  // namespace
}  // namespace qv::test
