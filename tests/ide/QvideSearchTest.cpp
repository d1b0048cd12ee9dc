// Search, as a user reaches it in the stand-in IDE: the toolbar button from a code window, the
// find box, the results grid, the options dialog and the jump to code.
#include <gtest/gtest.h>

#include "QvideRun.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::Snapshot;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

TEST(QvideSearch, FindsTheWordAtTheCursorShowsItsRowsAndJumpsToTheCode) {
  QvideRun run(kSample);
  const auto before = Snapshot(run.Work());
  int status = run.Run(
      "menu 2 Search\n"                 // no code window yet
      "code modMain SampleOrders\n"
      "select 51 20 51 26\n"            // curSum
      "menu 2 Search\n"
      "read frmSearch.txtFind.Text\n"
      "read frmSearch.Caption\n"
      "read frmSearch.grdResult.Rows\n"
      "set frmSearch.txtFind \"\"\n"
      "keys frmSearch.txtFind {ENTER}\n"
      "set frmSearch.txtFind curSum\n"
      "click frmSearch.cmdSearch\n"
      "read frmSearch.StatusBar1.Panels(RowCount).Text\n"
      "read frmSearch.grdResult.TextMatrix(3,4)\n"
      "pick frmSearch.grdResult 2,4\n"
      "read frmSearch.StatusBar1.Panels(RowCount).Text\n"
      "code modFiles SampleLib\n"
      "dblclick frmSearch.grdResult 3,4\n"
      "pane\n"
      // One line either side, through the options dialog.
      "click frmSearch.mnuFileSearch\n"
      "read frmSearchOptions.cboDefaultScope.Text\n"
      "read frmSearchOptions.chkMatchCase.Enabled\n"
      "set frmSearchOptions.txtAbove 1\n"
      "set frmSearchOptions.txtBelow 1\n"
      "click frmSearchOptions.cmdOK\n"
      "click frmSearch.cmdSearch\n"
      "read frmSearch.StatusBar1.Panels(RowCount).Text\n"
      // The history keeps the first spelling; the text searched is the one typed.
      "set frmSearch.cboScope \"Project Group\"\n"
      "read frmSearch.Caption\n"
      "set frmSearch.txtFind Total\n"
      "click frmSearch.cmdSearch\n"
      "set frmSearch.txtFind total\n"
      "click frmSearch.cmdSearch\n"
      "read frmSearch.txtFind.Text\n"
      "read frmSearch.cboFindWhat.ListCount\n"
      "set frmSearch.txtFind zzzNothing\n"
      "click frmSearch.cmdSearch\n"
      "read frmSearch.StatusBar1.Panels(RowCount).Text\n"
      "read frmSearch.cmdCodeClose.Enabled\n"
      "click frmSearch.cmdClose\n"
      "save-all\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "curSum\n"
            "Search SampleOrders module modMain\n"
            "1\n"
            "3 Row(s) Returned\n"
            "    SubTotal = curSum\n"
            "Row 2 out of 3 row(s) returned\n"
            "modMain 55 1 55 1 top 55\n"
            "Current Module\n"
            "False\n"
            "9 Row(s) Returned\n"
            "Search Project Group\n"
            "total\n"
            "2\n"
            "0 Row(s) Returned\n"
            "False\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You need to open a code window. -> OK"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Search SampleOrders module modMain] Enter some text to search for! -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // Search reads code and never changes it.
  EXPECT_EQ(Snapshot(run.Work()), before);
}

}  // namespace
