// The DB Data Scripter as a user reaches it from the Add-Ins menu: a SQLite source through the
// ODBC driver, its tables moved to the script list, and the script file written byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QvideRun.h"
#include "support/CopysTriggersCheck.h"
#include "support/OdbcSources.h"

namespace {

using qvide::testing::QvideRun;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class QvideDBScripter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
    sources.AddSqlite("Shop");
    qvtest::OdbcSources::Run("Shop", {
        "CREATE TABLE Customer(ID int, Name varchar(50), Active bit, Created datetime, Note varchar(50) NULL)",
        "INSERT INTO Customer VALUES (12, 'O''Hara', 1, '2004-03-01 13:45:07', NULL)",
    });
  }

  QvideRun run{kSample};
  qvtest::OdbcSources sources{run.Work().parent_path() / "odbc"};
};

TEST_F(QvideDBScripter, ScriptsTheChosenTablesIntoTheFile) {
  // A day before 1900 keeps its time (the first day of the calendar too), and text in the date
  // column is scripted as text, not error 13.
  qvtest::OdbcSources::Run("Shop", {"INSERT INTO Customer VALUES (13, 'Ng', 0, '1850-06-15 12:30:00', 'x')",
                                    "INSERT INTO Customer VALUES (14, 'Ek', 0, 'not a date', NULL)",
                                    "INSERT INTO Customer VALUES (15, 'Oy', 0, '0100-01-01 12:00:00', NULL)"});
  const fs::path script = run.Work("Shop.sql");
  int status = run.Run(
      "menu 1 Add-Ins \"DB Data Scripter\"\n"
      "read frmDBScripter.cmdCreateScript.Enabled\n"
      "set frmDBScripter.txtPassword Sesame1\n"
      "pick frmDBScripter.cboDsns Shop\n"
      "click frmDBScripter.cmdMoveAllToScript\n"
      "set frmDBScripter.txtFile \"" + script.string() + "\"\n"
      "set frmDBScripter.cboClearDown \"Clear Down Script Tables\"\n"
      "click frmDBScripter.cmdCreateScript\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out, "False\n");
  EXPECT_EQ(Slurp(script),
            "BEGIN;\r\n" + qvtest::CopysTriggersCheck("'Customer'") + "DELETE FROM Customer;\r\n\r\n"
            "INSERT INTO Customer(ID, Name, Active, Created, Note) VALUES (12, 'O''Hara', 1, '2004-03-01 13:45:07', "
            "null);\r\n"
            "INSERT INTO Customer(ID, Name, Active, Created, Note) VALUES (13, 'Ng', 0, '1850-06-15 12:30:00', 'x');\r\n"
            "INSERT INTO Customer(ID, Name, Active, Created, Note) VALUES (14, 'Ek', 0, 'not a date', null);\r\n"
            "INSERT INTO Customer(ID, Name, Active, Created, Note) VALUES (15, 'Oy', 0, '0100-01-01 12:00:00', "
            "null);\r\n\r\nCOMMIT;\r\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("Sesame1"), std::string::npos) << run.Err;  // the password is never shown
}

TEST_F(QvideDBScripter, RefusesBadFileNamesAndWritesNothing) {
  const fs::path script = run.Work("Shop.sql");
  std::ofstream(script, std::ios::binary) << "old\r\n";
  int status = run.Run(
      "menu 1 Add-Ins \"DB Data Scripter\"\n"
      "pick frmDBScripter.cboDsns Shop\n"
      "click frmDBScripter.cmdMoveAllToScript\n"
      "set frmDBScripter.txtFile DBScript.sql\n"
      "click frmDBScripter.cmdCreateScript\n"
      "set frmDBScripter.txtFile \"" + run.Work().string() + "/\"\n"
      "click frmDBScripter.cmdCreateScript\n"
      "set frmDBScripter.txtFile \"\"\n"
      "read frmDBScripter.cmdCreateScript.Enabled\n"
      "read frmDBScripter.Visible\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You have used an invalid path!"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You need to provide a filename!"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "False\nTrue\n");
  EXPECT_EQ(Slurp(script), "old\r\n");
}

// Under code page 932 the lists show the driver's table names in the code page (表ゾ, whose
// second bytes are "\\" and "]"; a name the code page lacks, 한국, as VB is handed it), while the
// UTF-8 script names each table, and holds each value, exactly as the driver gives them: those the
// code page lacks too (é, 한국), never "?"; か too, whose UTF-8 (E3 81 8B) ends in a byte that
// would lead a character of 932.
TEST_F(QvideDBScripter, TableNamesShowInTheCodePageAndScriptAsTheDriverGivesThem) {
  qvtest::OdbcSources::Run("Shop", {"DROP TABLE Customer", "CREATE TABLE \"顧客\"(\"名前\" text, Note text)",
                                    "INSERT INTO \"顧客\" VALUES ('山田', 'café')",
                                    "INSERT INTO \"顧客\" VALUES ('한국', 'ok')", "CREATE TABLE \"表ゾ\"(Id int)",
                                    "INSERT INTO \"表ゾ\" VALUES (1)", "CREATE TABLE \"한국\"(\"값\" text)",
                                    "INSERT INTO \"한국\" VALUES ('z')", "CREATE TABLE \"か\"(x int)",
                                    "INSERT INTO \"か\" VALUES (7)"});
  const fs::path script = run.Work("Shop.sql");
  run.Locale = "C.UTF-8";
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  int status = run.Run(
      "menu 1 Add-Ins \"DB Data Scripter\"\n"
      "pick frmDBScripter.cboDsns Shop\n"
      "read frmDBScripter.lvwAllTables.ListItems(1).Text\n"
      "read frmDBScripter.lvwAllTables.ListItems(2).Text\n"
      "read frmDBScripter.lvwAllTables.ListItems(3).Text\n"
      "read frmDBScripter.lvwAllTables.ListItems(4).Text\n"
      "pick frmDBScripter.lvwAllTables ??\n"
      "click frmDBScripter.cmdMoveTableToScriptTables\n"
      "click frmDBScripter.cmdMoveAllToScript\n"
      "pick frmDBScripter.lvwScriptTables 顧客\n"
      "click frmDBScripter.cmdUp\n"
      "set frmDBScripter.txtFile \"" + script.string() + "\"\n"
      "set frmDBScripter.cboClearDown \"Clear Down Script Tables\"\n"
      "click frmDBScripter.cmdCreateScript\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "顧客\n表ゾ\n??\nか\n");
  EXPECT_EQ(Slurp(script),
            "BEGIN;\r\n" + qvtest::CopysTriggersCheck("'か', '表ゾ', '한국', '顧客'") + "DELETE FROM \"か\";\r\nDELETE FROM \"表ゾ\";\r\nDELETE FROM \"한국\";\r\n"
            "DELETE FROM \"顧客\";\r\n\r\n"
            "INSERT INTO \"顧客\"(\"名前\", Note) VALUES ('山田', 'café');\r\n"
            "INSERT INTO \"顧客\"(\"名前\", Note) VALUES ('한국', 'ok');\r\n\r\n"
            "INSERT INTO \"한국\"(\"값\") VALUES ('z');\r\n\r\n"
            "INSERT INTO \"表ゾ\"(Id) VALUES (1);\r\n\r\nINSERT INTO \"か\"(x) VALUES (7);\r\n\r\nCOMMIT;\r\n");
}

}  // namespace

// SQLite keeps a table's name and a text value as the bytes it is given, UTF-8 or not: a name
// holding 81 (a lead byte in the double-byte code pages) before a quote is queried and scripted by
// those bytes, its quote doubled (never ending the name, so nothing the name carries runs), and a
// value keeps its bytes that are no UTF-8, whatever the project's code page.
TEST_F(QvideDBScripter, NamesAndValuesThatAreNoUtf8ScriptAsTheDriverGivesThem) {
  const std::string table = "\x81\"; DROP TABLE Customer; --";
  {
    ado::Connection connection;
    connection.DriverSpelt = true;  // the bytes as they are, no code page's
    connection.Open("DSN=Shop", "", "");
    for (const char* sql : {"CREATE TABLE \"\x81\"\"; DROP TABLE Customer; --\"(t text)",
                            "INSERT INTO \"\x81\"\"; DROP TABLE Customer; --\" VALUES "
                            "(CAST(X'41FF42812722' AS TEXT))"})
      connection.Execute(sql);
  }
  const fs::path script = run.Work("Shop.sql");
  for (const char* codePage : {"932", "936", "949", "1252"}) {
    fs::remove(script);
    run.Limits = std::string("QORVANETTE_CODEPAGE=") + codePage + " ";
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Data Scripter\"\n"
                      "pick frmDBScripter.cboDsns Shop\n"
                      "click frmDBScripter.cmdMoveAllToScript\n"
                      "set frmDBScripter.txtFile \"" + script.string() + "\"\n"
                      "click frmDBScripter.cmdCreateScript\n",
                      "Sample.vbg"),
              0)
        << codePage << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << codePage << run.Err;
    const std::string text = Slurp(script);
    EXPECT_NE(text.find("DELETE FROM \"\x81\"\"; DROP TABLE Customer; --\";\r\n"), std::string::npos) << codePage << text;
    EXPECT_NE(text.find("INSERT INTO \"\x81\"\"; DROP TABLE Customer; --\"(t) VALUES ('A\xff" "B\x81''\"');\r\n"),
              std::string::npos)
        << codePage << text;
  }
}

namespace {

// Names of code page 932 whose bytes read as UTF-8 too: ﾃｽ is C3 BD in 932, "ý" read as UTF-8. The
// source and the table named so in the driver's UTF-8 are listed in the code page, and scripted
// by the driver's own names: never taken for the "ý" their code-page bytes spell.
TEST(QvideDBScripterNames, NamesWhoseCodePageBytesReadAsUtf8AreTheDriversOwn) {
  QvideRun run{kSample};
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  qvtest::OdbcSources sources{run.Work().parent_path() / "odbc"};
  sources.AddSqlite("ﾃｽ");
  qvtest::OdbcSources::Run("ﾃｽ", {"CREATE TABLE \"ﾃｽ\"(\"ﾃｽ\" text)", "INSERT INTO \"ﾃｽ\" VALUES ('ﾃｽ')"});
  const fs::path script = run.Work("Shop.sql");
  run.Locale = "C.UTF-8";
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Data Scripter\"\n"
                    "pick frmDBScripter.cboDsns ﾃｽ\n"
                    "read frmDBScripter.lvwAllTables.ListItems(1).Text\n"
                    "click frmDBScripter.cmdMoveAllToScript\n"
                    "set frmDBScripter.txtFile \"" + script.string() + "\"\n"
                    "click frmDBScripter.cmdCreateScript\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "ﾃｽ\n");
  EXPECT_EQ(Slurp(script), "BEGIN;\r\n" + qvtest::CopysTriggersCheck("'ﾃｽ'") +
                               "DELETE FROM \"ﾃｽ\";\r\n\r\nINSERT INTO \"ﾃｽ\"(\"ﾃｽ\") VALUES ('ﾃｽ');\r\n\r\nCOMMIT;\r\n");
}

}  // namespace
