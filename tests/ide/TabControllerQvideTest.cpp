// The Tab Controller end to end on a copy of the sample group: opened from the Add-Ins menu, the
// toolbar and the Project Explorer, nodes moved by script, the order copied and set, a control
// taken out of the tab flow, and the saved form changed only in its tab lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "FormFileLines.h"
#include "QvideRun.h"
#include "QvideSettings.h"
#include "SampleFormAdded.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

class TabControllerQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    // A form that has controls, but none in the tab flow.
    std::ofstream(run.Work("App/frmBare.frm"), std::ios::binary)
        << "VERSION 5.00\r\nBegin VB.Form frmBare \r\n   Caption         =   \"Bare\"\r\n"
           "   Begin VB.Timer tmrTick \r\n      Interval        =   100\r\n   End\r\n"
           "   Begin VB.Line linTop \r\n      X1              =   0\r\n   End\r\n"
           "   Begin VB.Shape shpBox \r\n      Height          =   500\r\n   End\r\n"
           "   Begin VB.Menu mnuFile \r\n      Caption         =   \"&File\"\r\n   End\r\n"
           "End\r\nAttribute VB_Name = \"frmBare\"\r\n";
    std::string vbp = ReadAll(run.Work("App/App.vbp"));
    vbp.insert(vbp.find("Form=frmMain.frm\r\n"), "Form=frmBare.frm\r\n");
    std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
    original = ReadAll(run.Work("App/frmMain.frm"));

    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    QvideSettings settings(run);
    const std::string options = "Options";
    for (const char* place : {"nM164", "b165", "qfjasdrth"})
      settings.Set(options, std::string("tsrjh294er") + place, "True");
  }

  std::string Saved() const { return ReadAll(run.Work("App/frmMain.frm")); }

  QvideRun run{kSample};
  std::string original;
};

TEST_F(TabControllerQvide, MovedNodesAreCopiedAsLinesAndSetOnTheForm) {
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "menu 1 Add-Ins \"Tab Controller\"\n"
                    "pick frmTabController.treControls cmdCancel\n"
                    "click frmTabController.cmdUp\n"
                    "pick frmTabController.treControls optKind(1)\n"
                    "click frmTabController.cmdUp\n"
                    "click frmTabController.mnuTabControllerOptions\n"
                    "set frmTabControllerOptions.chkUseCurrentTabOrder 1\n"
                    "click frmTabControllerOptions.cmdOK\n"
                    "click frmTabController.cmdWriteTabOrder\n"
                    "clipboard\n"
                    "click frmTabController.cmdSet\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("show frmTabController"));
  EXPECT_THAT(run.Err, Not(HasSubstr("msgbox")));
  EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
  EXPECT_THAT(run.Out, HasSubstr("fraCustomer.TabIndex = 0\r\nlblName.TabIndex = 1\r\ntxtName.TabIndex = 2\r\n"
                                 "optKind(1).TabIndex = 3\r\noptKind(0).TabIndex = 4\r\nlvwOrders.TabIndex = 5\r\n"
                                 "cmdCancel.TabIndex = 6\r\ncmdOK.TabIndex = 7\n"));

  const std::string saved = Saved();
  EXPECT_EQ(WithoutProperties(saved, {"TabIndex", "TabStop"}), WithoutProperties(original, {"TabIndex", "TabStop"}));
  EXPECT_EQ(PropertyOf(saved, "\"&Wholesale\"", "TabIndex"), "3");
  EXPECT_EQ(PropertyOf(saved, "\"&Retail\"", "TabIndex"), "4");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdCancel", "TabIndex"), "6");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdOK", "TabIndex"), "7");
}

TEST_F(TabControllerQvide, ToolbarAndProjectExplorerOpenItAndRemoveFromFlowSaves) {
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "menu 2 \"Tab Controller\"\n"
                    "close frmTabController\n"
                    "menu 31 \"Tab Controller\"\n"
                    "pick frmTabController.treControls txtName\n"
                    "click frmTabController.cmdRemoveFromFlow\n"
                    "read frmTabController.treControls.Nodes.Count\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
  const std::size_t first = run.Err.find("show frmTabController");
  ASSERT_NE(first, std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("show frmTabController", first + 1), std::string::npos) << run.Err;
  // The root, the frame with the label and two option buttons, the list, and the two buttons.
  EXPECT_THAT(run.Out, HasSubstr("8\n"));
  const std::string saved = Saved();
  EXPECT_EQ(WithoutProperties(saved, {"TabStop"}), WithoutProperties(original, {"TabStop"}));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.TextBox txtName", "TabStop"), "0   'False");
}

// A label, button and frame of another library without a Caption line are listed with an empty
// caption, and a Caption kept as its control's own record is no bar either.
TEST_F(TabControllerQvide, ControlsOfOtherLibrariesWithoutCaptionLinesAreListed) {
  AddThirdPartyForm(run);
  ASSERT_EQ(run.Run("designer frmThird\nmenu 1 Add-Ins \"Tab Controller\"\nshow frmTabController\n"
                    "click frmTabController.cmdWriteTabOrder\nclipboard\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("show frmTabController"));
  EXPECT_THAT(run.Err, Not(HasSubstr("error "))) << run.Err;
  EXPECT_THAT(run.Out, HasSubstr("treControls TreeView 7 nodes")) << run.Out;
  EXPECT_THAT(run.Out, HasSubstr("cmdFind.TabIndex = 0\r\ntxtSearch.TabIndex = 1\r\ncmdGo.TabIndex = 2\r\n"
                                 "lblHint.TabIndex = 3\r\ncmdMore.TabIndex = 4\r\nfraBox.TabIndex = 5"))
      << run.Out;
}

TEST_F(TabControllerQvide, AFormWithNothingInTheTabFlowOpensNoWindow) {
  ASSERT_EQ(run.Run("designer frmBare\nmenu 1 Add-Ins \"Tab Controller\"\nsave\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] No suitable controls found! -> OK"));
  EXPECT_THAT(run.Err, Not(HasSubstr("show frmTabController")));
}

}  // namespace
}  // namespace qvide::testing
