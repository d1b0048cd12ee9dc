// A line that fails on a modal dialog a tool window opens from its menu fails
// the run, whatever handler the tool wraps the dialog in (On Error Resume Next,
// the error window): exit 1, the line named, no error report in the add-in's
// name, and nothing after it run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace qvide::testing {
namespace {

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

TEST(ModalLinesQvide, ARefusedActionOnADialogFromAToolsMenuEndsTheRunNamingItsLine) {
  struct Case {
    const std::string& open;  // the lines that show the tool window
    const char* opener;       // its menu item that shows a modal dialog
    const char* refused;      // what the dialog refuses
    const char* message;
  };
  const std::string code = "code modFiles SampleLib\nselect 1 1\nmenu 1 Add-Ins ";
  const std::string procedures = code + "\"&Procedure Builder\"\n", properties = code + "\"P&roperty Builder\"\n",
                    coder = code + "\"A&uto Coder\"\n";
  const std::string search = "code modMain SampleOrders\nselect 51 20 51 26\nmenu 2 Search\n";
  const std::string monitor = "designer frmMain SampleOrders\nmenu 1 Add-Ins \"Standards &Monitor\"\n";
  // Windows that are on the menu once their flag is set.
  const std::string tasks = "menu 1 Add-Ins \"Task List\"\n", maintenance = "menu 1 Add-Ins \"Code Maintenance\"\n",
                    tabs = "designer frmMain SampleOrders\nmenu 1 Add-Ins \"Tab Controller\"\n",
                    keys = "designer frmMain SampleOrders\nmenu 1 Add-Ins \"Auto Access Keys\"\n";
  const Case cases[] = {
      {procedures, "frmProcedureBuilder.mnuFileGeneral", "set frmGeneralOptions.txtUsername x",
       "frmGeneralOptions.txtUsername: it is locked"},
      {procedures, "frmProcedureBuilder.mnuFileProcedureBuilder", "set frmProcedureBuilderOptions.cboScope Nonsense",
       "cboScope: there is no item \"Nonsense\""},
      // Shown under the error window's handler rather than Resume Next.
      {properties, "frmPropertyBuilder.mnuFilePropertyBuilder", "set frmPropertyBuilderOptions.cboScope Nonsense",
       "cboScope: there is no item \"Nonsense\""},
      {properties, "frmPropertyBuilder.mnuFileGeneral", "click frmGeneralOptions.cmdNoSuchButton",
       "frmGeneralOptions has no control cmdNoSuchButton"},
      {coder, "frmAutoCoder.mnuFileAutoCoder", "set frmAutoCoderOptions.cboErrors Nonsense",
       "cboErrors: there is no item \"Nonsense\"; the items are \"Show\", \"Raise\", \"Next\", \"Blank\""},
      {coder, "frmAutoCoder.mnuFileGeneral", "set frmGeneralOptions.txtUsername x",
       "frmGeneralOptions.txtUsername: it is locked"},
      {search, "frmSearch.mnuFileSearch", "set frmSearchOptions.cboDefaultScope Nonsense",
       "cboDefaultScope: there is no item \"Nonsense\""},
      {search, "frmSearch.mnuFileGeneral", "set frmGeneralOptions.txtUsername x",
       "frmGeneralOptions.txtUsername: it is locked"},
      {monitor, "frmStandardsMonitor.mnuFileGeneral", "set frmGeneralOptions.txtUsername x",
       "frmGeneralOptions.txtUsername: it is locked"},
      {tasks, "frmTaskList.mnuGeneralOptions", "set frmGeneralOptions.txtUsername x",
       "frmGeneralOptions.txtUsername: it is locked"},
      {maintenance, "frmCodeMaintenance.mnuFileCodeMaintenance",
       "set frmCodeMaintenanceOptions.cboDefaultTarget Nonsense", "cboDefaultTarget: there is no item \"Nonsense\""},
      {tabs, "frmTabController.mnuTabControllerOptions", "pick frmTabControllerOptions.chkUseCurrentTabOrder x",
       "chkUseCurrentTabOrder: a CheckBox has nothing to pick"},
      {keys, "frmAutoAccessKeys.mnuStandardKeys", "tick frmAutoAccessKeysOptions.txtMenuItem x",
       "txtMenuItem: a TextBox has no check boxes"},
  };
  for (const Case& c : cases) {
    const std::string& open = c.open;
    const std::string script = open + "click " + c.opener + "\n" + c.refused + "\n" + "clipboard after\n";
    const int line = static_cast<int>(std::count(open.begin(), open.end(), '\n')) + 2;
    QvideRun run(kSample);
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
    for (const char* flag :
         {"easr345ghdfSEFGwefkqwerfnM164", "SCM97nM164", "tsrjh294ernM164", "wjg7sfg323fsdgsdfgnM164"})
      QvideSettings(run).Set("Options", flag, "True");
    EXPECT_EQ(run.Run(script, "Sample.vbg"), 1) << script << run.Err;
    EXPECT_NE(run.Err.find("qvide: line " + std::to_string(line) + ": "), std::string::npos) << script << run.Err;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << script << run.Err;
    EXPECT_EQ(run.Err.find("\nerror "), std::string::npos) << script << run.Err;
    EXPECT_EQ(run.Out.find("after"), std::string::npos) << script << run.Out;
  }
}

}  // namespace
}  // namespace qvide::testing
