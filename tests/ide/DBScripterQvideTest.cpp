// The DB Data Scripter as a user reaches it from the Add-Ins menu: a SQLite source through the
// ODBC driver, its tables moved to the script list, and the script file written byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QvideRun.h"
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
            "BEGIN;\r\nDELETE FROM Customer;\r\n\r\n"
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

}  // namespace
