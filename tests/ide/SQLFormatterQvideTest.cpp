// The SQL Formatter as a user reaches it from the Add-Ins menu: a statement pasted in, formatted into
// string-building code in the lower box and on the clipboard.
#include <gtest/gtest.h>

#include "QvideRun.h"
#include "registry/Registry.h"

namespace {

using qvide::testing::QvideRun;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

TEST(QvideSQLFormatter, FormatsAStatementIntoCodeAndOntoTheClipboard) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
  reg::OpenStore(run.Work().parent_path() / "registry.db");
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Options", &key),
            reg::ERROR_SUCCESS);
  const std::string on = "True";
  reg::RegSetValueEx(key, "SSF120nM164", 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(on.c_str()),
                     static_cast<unsigned long>(on.size() + 1));
  reg::RegCloseKey(key);
  reg::OpenStore(run.Work().parent_path() / "closed.db");
  const std::string code =
      "Dim strSql As String \r\n\r\n"
      "strSql = \"SELECT CustomerID, CompanyName, City FROM \" _\r\n"
      "       & \"Customers WHERE Country = 'UK' ORDER BY \" _\r\n"
      "       & \"CompanyName\"";
  int status = run.Run(
      "menu 1 Add-Ins \"SQL Formatter\"\n"
      "set frmSQLFormatter.txtOldSQL \"SELECT CustomerID, CompanyName, City FROM Customers WHERE "
      "Country = \"\"UK\"\" ORDER BY CompanyName\"\n"
      "click frmSQLFormatter.cmdFormat\n"
      "read frmSQLFormatter.txtNewSQL.Text\n"
      "clipboard\n"
      // A statement shorter than the line length leaves the clipboard alone.
      "clipboard kept\n"
      "set frmSQLFormatter.txtOldSQL \"select a from b\"\n"
      "click frmSQLFormatter.cmdFormat\n"
      "read frmSQLFormatter.txtNewSQL.Text\n"
      "clipboard\n"
      "menu 1 Add-Ins \"SQL Formatter\"\n"  // a second launch finds the window open
      "read frmSQLFormatter.txtVar.Text\n"
      "click frmSQLFormatter.cmdClose\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out, code + "\n" + code + "\n" +
                         "Dim strSql As String \r\n\r\nstrSql = \"SELECT a FROM b\"\n"
                         "kept\n"
                         "strSql\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

}  // namespace
