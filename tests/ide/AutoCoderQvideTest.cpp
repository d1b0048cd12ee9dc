// The Auto Coder from the Add-Ins menu: its options dialog, a handlers run with the existing
// handlers listed, and a headers run, each saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "QvideRun.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

long Count(const std::string& text, const std::string& part) {
  long n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(AutoCoderQvide, HandlersThenHeadersFromTheMenuAreSaved) {
  QvideRun run;
  Write(run.Work("Shop.vbp"), "Type=Exe\r\nClass=clsOrders; clsOrders.cls\r\nModule=modTotals; modTotals.bas\r\nName=\"Shop\"\r\n");
  Write(run.Work("clsOrders.cls"),
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsOrders\"\r\n"
        "Option Explicit\r\n\r\nPublic Sub Save()\r\n    Debug.Print 1\r\nEnd Sub\r\n\r\nPublic Sub Load()\r\n"
        "    On Error Resume Next\r\n    Debug.Print 2\r\nEnd Sub\r\n\r\nPrivate Sub Check()\r\n    Debug.Print 3\r\nEnd Sub\r\n");
  Write(run.Work("modTotals.bas"),
        "Attribute VB_Name = \"modTotals\"\r\nOption Explicit\r\n\r\nPrivate Sub Foo()\r\nEnd Sub\r\n\r\n\r\n\r\n"
        "Public Function Total(ByVal a As Long, ByRef b As String) As Currency\r\nEnd Function\r\n");
  ASSERT_EQ(run.Run("", "Shop.vbp"), 0) << run.Err;

  ASSERT_EQ(run.Run("code clsOrders\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "click frmAutoCoder.mnuFileAutoCoder\n"
                    "set frmAutoCoderOptions.chkNoteExistingErrorHandlers 1\n"
                    "set frmAutoCoderOptions.chkProcedureHeaders 0\n"
                    "click frmAutoCoderOptions.cmdOK\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "clipboard\n"
                    "save\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("show frmAutoCoder"));
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Load"));
  EXPECT_THAT(run.Out, HasSubstr("Load\r\n"));
  const std::string orders = ReadAll(run.Work("clsOrders.cls"));
  EXPECT_EQ(Count(orders, "On Error Goto errHandler"), 2);
  EXPECT_THAT(orders, HasSubstr("Public Sub Load()\r\n    On Error Resume Next\r\n    Debug.Print 2\r\nEnd Sub\r\n"));
  EXPECT_THAT(orders, Not(HasSubstr("'*  Name")));

  // The stored options now run headers only; three blank lines above Total become one.
  ASSERT_EQ(run.Run("code modTotals\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "set frmAutoCoder.chkErrorHandlers 0\n"
                    "set frmAutoCoder.chkProcedureHeaders 1\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "save\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  const std::string totals = ReadAll(run.Work("modTotals.bas"));
  EXPECT_THAT(totals, HasSubstr("'*  Parameters   : a As Long, b As String\r\n'*  Returns      : Currency\r\n"));
  EXPECT_THAT(totals, HasSubstr("'*  Parameters   : None\r\n'*  Returns      : Nothing\r\n"));
  EXPECT_THAT(totals, HasSubstr("End Sub\r\n\r\n'****"));
  EXPECT_THAT(totals, Not(HasSubstr("VB_MODULE_NAME")));
}

// modMain's CountCalls is a Static Sub: both passes reach it under its own name, and a refreshed
// header names it as the new one did.
TEST(AutoCoderQvide, AStaticProcedureGetsItsHandlerAndKeepsItsNameInTheHeader) {
  QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
  const std::string before = ReadAll(run.Work("App/modMain.bas"));
  ASSERT_THAT(before, HasSubstr("Public Static Sub CountCalls()"));
  ASSERT_EQ(run.Run("code modMain\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "click frmAutoCoder.mnuFileAutoCoder\n"
                    "set frmAutoCoderOptions.chkUpdateHeaders 1\n"
                    "click frmAutoCoderOptions.cmdOK\n"
                    "set frmAutoCoder.chkErrorHandlers 1\n"
                    "set frmAutoCoder.chkProcedureHeaders 1\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "save\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  std::string main = ReadAll(run.Work("App/modMain.bas"));
  EXPECT_THAT(main, HasSubstr("'*  Name         : CountCalls\r\n"));
  EXPECT_THAT(main, HasSubstr("Public Static Sub CountCalls()\r\n\r\nOn Error Goto errHandler\r\n"));
  EXPECT_THAT(main, HasSubstr("Err.Source = Err.Source & vb_module_name & \".CountCalls\""));

  // The second run finds the headers and rebuilds them, a Friend procedure's under its own name too.
  ASSERT_EQ(run.Run("code modMain\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "set frmAutoCoder.chkErrorHandlers 0\n"
                    "set frmAutoCoder.chkProcedureHeaders 1\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "save\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  main = ReadAll(run.Work("App/modMain.bas"));
  EXPECT_THAT(main, HasSubstr("'*  Name         : CountCalls\r\n"));
  EXPECT_THAT(main, Not(HasSubstr("Static  CountCalls")));
  EXPECT_THAT(main, HasSubstr("'*  Name         : DisplayName\r\n"));
  EXPECT_THAT(main, Not(HasSubstr("Friend  DisplayName")));
}

}  // namespace
}  // namespace qvide::testing
