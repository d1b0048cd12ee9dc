// The Standards Monitor end to end: qvide on a copy of the sample group, standards recorded for the
// project and for "Any Project" from the Setup tab, reports over a form and over the project, the
// selected rows set to the standards or ignored, and the saved designer files compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string W = "frmStandardsMonitor.";

// Script lines that read every column and the icon of report rows 1..n, one row per output line
// once joined by Rows().
std::string ReadRows(int n) {
  std::string script;
  for (int i = 1; i <= n; ++i) {
    const std::string item = "read " + W + "lvwReport.ListItems(" + std::to_string(i) + ")";
    script += item + ".Text\n";
    for (int s = 1; s <= 5; ++s) script += item + ".SubItems(" + std::to_string(s) + ")\n";
    script += item + ".SmallIcon\n";
  }
  return script;
}

// The last n rows' worth of output lines joined: seven lines a row become "a|b|c|d|e|f|icon".
std::string Rows(const std::string& out, int n) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  std::string rows;
  for (size_t i = lines.size() - static_cast<size_t>(n) * 7; i < lines.size(); ++i)
    rows += lines[i] + ((i + 1 - (lines.size() - static_cast<size_t>(n) * 7)) % 7 == 0 ? "\n" : "|");
  return rows;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class StandardsMonitorQvide : public ::testing::Test {
 protected:
  // The tool placed on the Add-Ins menu and the Project Explorer's form menu.
  void SetUp() override {
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    settings.Set("Options", "SStMoi150nM164", "True");
    settings.Set("Options", "SStMoi150qfjasdrth", "True");
  }

  // Opens the window on the form from the Add-Ins menu.
  static std::string Open(const std::string& form) {
    return "designer " + form + "\nmenu 1 Add-Ins \"Standards Monitor\"\n";
  }
  static std::string Add(const std::string& type, const std::string& property, const std::string& value) {
    return "pick " + W + "cboControl " + type + "\npick " + W + "cboProperty " + property + "\nset " + W +
           "txtValue " + value + "\nclick " + W + "cmdAdd\n";
  }

  QvideRun run{kSample};
  QvideSettings settings{run};
};

TEST_F(StandardsMonitorQvide, RecordsStandardsReportsAFormAndSetsItToThem) {
  const std::string original = ReadAll(run.Work("App/frmMain.frm"));
  ASSERT_EQ(run.Run(Open("frmMain") +
                        // The set-up: projects sorted, the active one shown, control types keyed by
                        // their first control.
                        "read " + W + "cboProject.Text\n"
                        "read " + W + "cboProject.List(0)\n"
                        "read " + W + "cboProject.List(1)\n"
                        "read " + W + "cboProject.List(2)\n"
                        "read " + W + "cboControl.ComboItems.Count\n"
                        "read " + W + "cboControl.ComboItems(1).Key\n"
                        "read " + W + "cboOtherProjects.Enabled\n"
                        // "Any Project" first, then the project's own.
                        "pick " + W + "cboProject \"Any Project\"\n" +
                        Add("OptionButton", "TabStop", "False") + "click " + W + "cmdSave\n" +
                        "pick " + W + "cboProject SampleOrders\n" +
                        "read " + W + "cboOtherProjects.Text\n" + Add("CommandButton", "Name", "btn") +
                        Add("TextBox", "Font", "arial") + Add("OptionButton", "TabStop", "True") +
                        Add("CommandButton", "Name", "btn") +  // the same type and property replaces its row
                        "read " + W + "lvwSetup.ListItems.Count\n"
                        "read " + W + "lvwSetup.ListItems(3).SmallIcon\n"
                        "click " + W + "cmdSave\n"
                        "pick " + W + "tabStandards Report\n"
                        "read " + W + "fraProjects.Caption\n"
                        "read " + W + "cmdReport.Caption\n"
                        "click " + W + "cmdReport\n" +
                        ReadRows(5),
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(Rows(run.Out, 5),
            "frmMain|TextBox|txtName|Font|arial|Tahoma|19\n"
            "frmMain|OptionButton|optKind(0)|TabStop|False|True|17\n"
            "frmMain|OptionButton|optKind(1)|TabStop|False|True|17\n"
            "frmMain|CommandButton|cmdOK|Name|btn|cmdOK|6\n"
            "frmMain|CommandButton|cmdCancel|Name|btn|cmdCancel|6\n");
  // Projects, the active one, the first type's key, no other project yet; after "Any Project" was
  // saved it is the other project; three rows, the button's icon; the Setup captions emptied.
  EXPECT_EQ(run.Out.substr(0, run.Out.size() - Rows(run.Out, 5).size()),
            "SampleOrders\nAny Project\nSampleLib\nSampleOrders\n8\nCommandButton <> cmdOK \nFalse\n"
            "Any Project\n3\n6\n\n&Report\n");

  const std::string stored = settings.Export("Starxcn");
  EXPECT_NE(stored.find("[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Starxcn\\SampleOrders\\"
                        "CommandButton]\r\n\"Name\"=\"btn\""),
            std::string::npos)
      << stored;
  EXPECT_NE(stored.find("Starxcn\\Any Project\\OptionButton]\r\n\"TabStop\"=\"False\""), std::string::npos) << stored;

  // Ignore the font row, then set the rest to the standards: both buttons renamed, both option
  // buttons lose their tab stop (the project asks True, "Any Project" False: False stays, so the
  // project's rows come up next). Ignoring them leaves a form that matches.
  ASSERT_EQ(run.Run(Open("frmMain") + "pick " + W + "tabStandards Report\n"
                        "click " + W + "cmdReport\n"
                        "pick " + W + "lvwReport 1\n"
                        "click " + W + "cmdIgnoreStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "read " + W + "cmdClearStandards.Enabled\n"
                        "pick " + W + "lvwReport 1\npick " + W + "lvwReport 2\npick " + W + "lvwReport 3\npick " +
                        W + "lvwReport 4\n"
                        "click " + W + "cmdSetToStandards\n" +
                        ReadRows(2) + "pick " + W + "lvwReport 1\npick " + W + "lvwReport 2\n"
                        "click " + W + "cmdIgnoreStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "read " + W + "cmdSetToStandards.Enabled\n"
                        "click " + W + "cmdClose\n"
                        "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out,
            "4\nTrue\n"
            "frmMain\nOptionButton\noptKind(0)\nTabStop\nTrue\nFalse\n17\n"
            "frmMain\nOptionButton\noptKind(1)\nTabStop\nTrue\nFalse\n17\n"
            "0\nFalse\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Form matches your standards! -> OK"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string ignored = settings.Export("sgssffgsfdgsdfgsdfgrth");
  EXPECT_NE(ignored.find("SampleOrders\\frmMain\\txtName]\r\n\"TextBox\"=\"Font\""), std::string::npos) << ignored;
  EXPECT_NE(ignored.find("SampleOrders\\frmMain\\optKind(1)]\r\n\"OptionButton\"=\"TabStop\""), std::string::npos);

  std::string expected = Replace(original, "Begin VB.CommandButton cmdOK ", "Begin VB.CommandButton btnOK ");
  expected = Replace(expected, "Begin VB.CommandButton cmdCancel ", "Begin VB.CommandButton btnCancel ");
  expected = Replace(expected, "         TabIndex        =   3\r\n",
                     "         TabIndex        =   3\r\n         TabStop         =   0   'False\r\n");
  expected = Replace(expected, "         TabIndex        =   4\r\n",
                     "         TabIndex        =   4\r\n         TabStop         =   0   'False\r\n");
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), expected);
}

}  // namespace
