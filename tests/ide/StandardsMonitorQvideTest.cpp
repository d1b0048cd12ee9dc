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

// Seven output lines a row, after the first `skip` lines, joined to "a|b|c|d|e|f|icon" rows; the
// lines after the rows follow unchanged.
std::string Rows(const std::string& out, int skip, int n) {
  std::string rows;
  size_t at = 0;
  for (int line = 0; line < skip + n * 7; ++line) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) return rows + "<missing>";
    if (line >= skip) rows += out.substr(at, end - at) + ((line - skip) % 7 == 6 ? "\n" : "|");
    else rows += out.substr(at, end + 1 - at);
    at = end + 1;
  }
  return rows + out.substr(at);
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
  // Projects, the active one, the first type's key, no other project yet; after "Any Project" was
  // saved it is the other project; three rows, the button's icon; the Setup captions emptied.
  EXPECT_EQ(Rows(run.Out, 12, 5),
            "SampleOrders\nAny Project\nSampleLib\nSampleOrders\n8\nCommandButton <> cmdOK \nFalse\n"
            "Any Project\n3\n6\n\n&Report\n"
            "frmMain|TextBox|txtName|Font|arial|Tahoma|19\n"
            "frmMain|OptionButton|optKind(0)|TabStop|False|True|17\n"
            "frmMain|OptionButton|optKind(1)|TabStop|False|True|17\n"
            "frmMain|CommandButton|cmdOK|Name|btn|cmdOK|6\n"
            "frmMain|CommandButton|cmdCancel|Name|btn|cmdCancel|6\n");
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
  EXPECT_EQ(Rows(run.Out, 2, 2),
            "4\nTrue\n"
            "frmMain|OptionButton|optKind(0)|TabStop|True|False|17\n"
            "frmMain|OptionButton|optKind(1)|TabStop|True|False|17\n"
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

// A second form beside frmMain, with one button that breaks the Name standard.
const char* const kOtherForm =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmOther \r\n"
    "   Caption         =   \"Other\"\r\n"
    "   ClientHeight    =   1200\r\n"
    "   ClientLeft      =   60\r\n"
    "   ClientTop       =   345\r\n"
    "   ClientWidth     =   3000\r\n"
    "   LinkTopic       =   \"Form1\"\r\n"
    "   ScaleHeight     =   1200\r\n"
    "   ScaleWidth      =   3000\r\n"
    "   StartUpPosition =   3  'Windows Default\r\n"
    "   Begin VB.CommandButton Command1 \r\n"
    "      Caption         =   \"Go\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmOther\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";

TEST_F(StandardsMonitorQvide, ReportsTheProjectAndSetsEveryWritableForm) {
  std::ofstream(run.Work("App/frmOther.frm"), std::ios::binary) << kOtherForm;
  const std::string vbp = ReadAll(run.Work("App/App.vbp"));
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary)
      << Replace(vbp, "UserControl=ctlBadge.ctl\r\n", "UserControl=ctlBadge.ctl\r\nForm=frmOther.frm\r\n");
  const std::string main = ReadAll(run.Work("App/frmMain.frm"));
  const std::string badge = ReadAll(run.Work("App/ctlBadge.ctl"));
  fs::permissions(run.Work("App/frmMain.frm"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
  settings.Set("Options", "CCAMC19", "1");

  // Opened from the Project Explorer's form menu; the Label standard is saved by answering the
  // report's question.
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "menu 31 \"Standards Monitor\"\n" +
                        Add("CommandButton", "Name", "btn") + Add("Label", "Alignment", "0") +
                        Add("Timer", "Enabled", "False") +
                        "pick " + W + "tabStandards Report\n"
                        "pick " + W + "cboFormType \"All Modules in Project\"\n"
                        "click " + W + "cmdReport\nanswer Yes\n" +
                        ReadRows(5) +
                        "pick " + W + "lvwReport 1\npick " + W + "lvwReport 2\npick " + W + "lvwReport 3\npick " +
                        W + "lvwReport 4\npick " + W + "lvwReport 5\n"
                        "click " + W + "cmdSetToStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        // Another project set up from this one; Clear and Close both asked and declined.
                        "pick " + W + "tabStandards Setup\n"
                        "pick " + W + "cboProject SampleLib\n"
                        "read " + W + "cboOtherProjects.Text\n"
                        "click " + W + "cmdProjectSetup\nanswer Yes\n"
                        "read " + W + "lvwSetup.ListItems.Count\n"
                        "click " + W + "cmdClear\nanswer No\n" +
                        Add("CommandButton", "Caption", "OK") +
                        "pick " + W + "tabStandards Report\n"
                        "click " + W + "cmdClose\nanswer No\n"
                        "read " + W + "tabStandards.Tab\n"
                        "click " + W + "cmdClose\nanswer Yes\n"
                        "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // A timer has no picture of its own: the list's second. After the apply the read-only form's
  // rows and the user control's stay; the other project is set up with all three standards.
  EXPECT_EQ(Rows(run.Out, 0, 5),
            "frmMain|CommandButton|cmdOK|Name|btn|cmdOK|6\n"
            "frmMain|CommandButton|cmdCancel|Name|btn|cmdCancel|6\n"
            "frmMain|Timer|tmrClock|Enabled|False|True|2\n"
            "ctlBadge|Label|lblText|Alignment|0|2|11\n"
            "frmOther|CommandButton|Command1|Name|btn|Command1|6\n"
            "4\nSampleOrders\n3\n0\n");
  for (const char* message :
       {"Standards Monitor uses the stored standards to compare against and you have made changes.\\n\\nDo you "
        "want to save these changes? -> Yes",
        "Either the file frmMain is readonly or it's checked in within Source Code control. -> OK",
        "Are you sure you want to setup 'SampleLib' to match 'SampleOrders'? -> Yes",
        "This will clear all standards for the selected project, are you sure? -> No",
        "You have made changes, are you sure? -> No", "You have made changes, are you sure? -> Yes"})
    EXPECT_NE(run.Err.find(std::string("msgbox [Qorvanette] ") + message), std::string::npos) << message << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), main);
  EXPECT_EQ(ReadAll(run.Work("App/ctlBadge.ctl")), badge);
  EXPECT_EQ(ReadAll(run.Work("App/frmOther.frm")),
            Replace(kOtherForm, "Begin VB.CommandButton Command1 ", "Begin VB.CommandButton btnCommand1 "));
  const std::string lib = settings.Export("Starxcn\\SampleLib");
  EXPECT_NE(lib.find("SampleLib\\Label]\r\n\"Alignment\"=\"0\""), std::string::npos) << lib;
  // The unsaved Caption row was dropped on closing.
  EXPECT_EQ(lib.find("Caption"), std::string::npos) << lib;
}

TEST_F(StandardsMonitorQvide, ANewTextBoxIsReportedIgnoredAndRenamed) {
  const std::string original = ReadAll(run.Work("App/frmMain.frm"));
  const std::string report = "pick " + W + "tabStandards Report\nclick " + W + "cmdReport\n";
  ASSERT_EQ(run.Run("designer frmMain\nadd-control VB.TextBox Text1\n" + Open("frmMain") +
                        Add("TextBox", "Name", "txt") + "click " + W + "cmdSave\n" + report + ReadRows(1) +
                        "pick " + W + "lvwReport 1\n"
                        "click " + W + "cmdIgnoreStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "click " + W + "cmdClose\n"
                        "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(Rows(run.Out, 0, 1), "frmMain|TextBox|Text1|Name|txt|Text1|19\n0\n");
  EXPECT_NE(settings.Export("Starxcn\\SampleOrders\\TextBox").find("\"Name\"=\"txt\""), std::string::npos);
  EXPECT_NE(settings.Export("sgssffgsfdgsdfgsdfgrth").find("SampleOrders\\frmMain\\Text1]\r\n\"TextBox\"=\"Name\""),
            std::string::npos);

  // The next opening finds the ignored mismatch; forgetting it brings the row back, and Set to
  // Standards gives the text box the prefix.
  ASSERT_EQ(run.Run(Open("frmMain") + report +
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "read " + W + "cmdClearStandards.Enabled\n"
                        "click " + W + "cmdClearStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "read " + W + "cmdClearStandards.Enabled\n"
                        "pick " + W + "lvwReport 1\n"
                        "click " + W + "cmdSetToStandards\n"
                        "read " + W + "lvwReport.ListItems.Count\n"
                        "click " + W + "cmdClose\n"
                        "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "0\nTrue\n1\nFalse\n0\n");
  EXPECT_EQ(settings.Export("sgssffgsfdgsdfgsdfgrth\\SampleOrders"), "");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string saved = ReadAll(run.Work("App/frmMain.frm"));
  EXPECT_NE(saved.find("   Begin VB.TextBox txtText1 \r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("VB.TextBox Text1 "), std::string::npos) << saved;
}

TEST_F(StandardsMonitorQvide, ASaveThatStoresNothingLeavesTheChangesUnsaved) {
  settings.Set("Options", "CCAMC19", "1");
  ASSERT_EQ(run.Run(Open("frmMain") + Add("TextBox", "Name", "txt") +
                        "set " + W + "cboProject \"Orders\\Old\"\n"
                        "click " + W + "cmdSave\n"
                        "click frmVBError.cmdClose\n"
                        "read " + W + "cmdSave.Enabled\n"
                        "click " + W + "cmdClose\nanswer No\n"
                        "read " + W + "lvwSetup.ListItems.Count\n"
                        "click " + W + "cmdClose\nanswer Yes\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "True\n1\n");
  EXPECT_NE(run.Err.find("error 5 .frmStandardsMonitor.SaveStandards"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You have made changes, are you sure? -> No"), std::string::npos)
      << run.Err;
  EXPECT_EQ(settings.Export("Starxcn"), "");
}

TEST_F(StandardsMonitorQvide, ListsTheGroupsProjectsAfterAnyProject) {
  for (const char* name : {"Zeta", "alpha", "Beta"}) {
    fs::create_directories(run.Work(std::string("G/") + name));
    std::ofstream(run.Work(std::string("G/") + name + "/" + name + ".vbp"), std::ios::binary)
        << "Type=Exe\r\nForm=frmOther.frm\r\nName=\"" << name << "\"\r\n";
    std::ofstream(run.Work(std::string("G/") + name + "/frmOther.frm"), std::ios::binary) << kOtherForm;
  }
  std::ofstream(run.Work("G/G.vbg"), std::ios::binary)
      << "VBGROUP 5.0\r\nStartupProject=Zeta\\Zeta.vbp\r\nProject=alpha\\alpha.vbp\r\nProject=Beta\\Beta.vbp\r\n";
  ASSERT_EQ(run.Run(Open("frmOther") + "read " + W + "cboProject.ListCount\n"
                        "read " + W + "cboProject.List(0)\n"
                        "read " + W + "cboProject.List(1)\n"
                        "read " + W + "cboProject.List(2)\n"
                        "read " + W + "cboProject.List(3)\n"
                        "read " + W + "cboProject.Text\n",
                    "G/G.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "4\nAny Project\nBeta\nZeta\nalpha\nZeta\n");
}


// A double-click on a row puts the designer in front (the window minimizes); a row of a control
// array element names no control, and nothing happens.
TEST_F(StandardsMonitorQvide, DoubleClickingARowShowsItsControlUnlessItIsAnArrayElement) {
  ASSERT_EQ(run.Run(Open("frmMain") + Add("OptionButton", "TabStop", "False") + Add("CommandButton", "Name", "btn") +
                        "click " + W + "cmdSave\n"
                        "pick " + W + "tabStandards Report\n"
                        "click " + W + "cmdReport\n"
                        "read " + W + "lvwReport.ListItems(1).SubItems(2)\n"
                        "dblclick " + W + "lvwReport 1\n"
                        "read " + W + "WindowState\n"
                        "read " + W + "lvwReport.ListItems(3).SubItems(2)\n"
                        "dblclick " + W + "lvwReport 3\n"
                        "read " + W + "WindowState\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "optKind(0)\n0\ncmdOK\n1\n");
}


// The Setup buttons as the rows come and go: Delete, the scope and Report with the rows, Save
// while changes are unsaved; a project whose rows load while "Any Project" has none keeps Delete
// and Report off until the Report tab is shown.
TEST_F(StandardsMonitorQvide, TheSetupButtonsFollowTheRows) {
  std::string read;
  for (const char* control : {"cmdDelete", "cboFormType", "cmdReport", "cmdSave"})
    read += "read " + W + control + ".Enabled\n";
  ASSERT_EQ(run.Run(Open("frmMain") + read + Add("TextBox", "Name", "txt") + read + "pick " + W + "lvwSetup 1\n" +
                        "click " + W + "cmdDelete\n" + read + Add("Label", "Name", "lbl") + "click " + W +
                        "cmdSave\n" + read + "pick " + W + "cboProject \"Any Project\"\n" + "pick " + W +
                        "cboProject SampleOrders\n" + "read " + W + "lvwSetup.ListItems.Count\n" + read +
                        "pick " + W + "tabStandards Report\n" + "read " + W + "cmdReport.Enabled\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out,
            "False\nFalse\nFalse\nFalse\n"   // nothing stored
            "True\nTrue\nTrue\nTrue\n"       // a row added
            "False\nFalse\nFalse\nTrue\n"    // the last row deleted
            "True\nTrue\nTrue\nFalse\n"      // a row added and saved
            "1\nFalse\nFalse\nFalse\nFalse\n"  // loaded again, no "Any Project" standards
            "True\n");
}

}  // namespace
