// The Control Defaulter end to end: qvide on a copy of the sample group, the window opened from
// the designer's menu on txtName, defaults moved and applied, the store read back, and a text box
// added afterwards getting them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kStore = "Control Defaulter";
// Ends in a backslash, so a test completes an export's key header by adding the project, a type if
// there is one, and the closing bracket: "SampleOrders]" or "SampleOrders\VB.TextBox]".
const std::string kKey = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Control Defaulter\\";

// Every test gets its own run and store. Within a test, all runs share the same working copy and
// settings, so a later run sees what an earlier one applied; the tests rely on this to check
// defaults across runs.
class ControlDefaulterQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    settings.Set("Options", "SCoDr133ol168", "True");
  }

  // Opens the window on txtName of frmMain, runs the steps and ends the run.
  void Defaulter(const std::string& steps) {
    // ASSERT_EQ returns from this helper only: after a failed run the calling test still goes on
    // to its own checks.
    ASSERT_EQ(run.Run("designer frmMain\n"
                      "select-controls txtName\n"
                      "menu 21 \"Control Defaulter\"\n" +
                          steps,
                      "Sample.vbg"),
              0)
        << run.Err;
  }

  // The script lines that move an entry of the property list to the defaults.
  static std::string Select(const std::string& entry) {
    // The entry must match the list's text whole: property name, a tab, then the sample control's
    // current value in parentheses, as in "MaxLength\t(40)". A changed value in the sample form
    // breaks the pick.
    return "pick frmControlDefaulter.lstAllProperties \"" + entry + "\"\nclick frmControlDefaulter.cmdSelectOne\n";
  }

  // Must stay declared before settings, which is constructed from it.
  QvideRun run{kSample};
  QvideSettings settings{run};
};

TEST_F(ControlDefaulterQvide, AppliedDefaultsReachTheNextControlOfTheType) {
  Defaulter(Select("MaxLength\t(40)") +
            Select("Font\t(Tahoma - 9.75)") + "click frmControlDefaulter.chkConfirm\nclick frmControlDefaulter.cmdOK\n");
  // The exit code alone is not enough: a run that reports a VB error can still return 0, as the
  // refused Clear in the last test does.
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // The confirm flag is a value of the project's key, named after the type, while the defaults sit
  // in the type's subkey. One click on chkConfirm gives "1"; without it the flag is stored as "0".
  EXPECT_EQ(settings.Export(kStore + "\\SampleOrders"),
            "REGEDIT4\r\n\r\n" + kKey + "SampleOrders]\r\n\"VB.TextBox - ConfirmYN\"=\"1\"\r\n\r\n" + kKey +
                "SampleOrders\\VB.TextBox]\r\n\"Font\"=\"Tahoma - 9.75\"\r\n\"MaxLength\"=\"40\"\r\n\r\n");

  // The stored flag of "1" is what brings up the question answered here.
  ASSERT_EQ(run.Run("designer frmMain\nadd-control VB.TextBox\nanswer Yes\nsave\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_NE(run.Err.find("Do you want the defaults for 'SampleOrders' applied to this TextBox? -> Yes"),
            std::string::npos)
      << run.Err;
  const std::string saved = ReadAll(run.Work("App/frmMain.frm"));
  // The space after Text1 keeps a longer name such as Text10 from matching. If the control is
  // missing, substr throws and the test fails.
  const std::string added = saved.substr(saved.find("   Begin VB.TextBox Text1 "));
  // The line break in the search text makes the cut skip EndProperty and stop at the control's own
  // End.
  EXPECT_EQ(added.substr(0, added.find("   End\r\n")),
            "   Begin VB.TextBox Text1 \r\n"
            "      BeginProperty Font \r\n"
            "         Name            =   \"Tahoma\"\r\n"
            "         Size            =   9.75\r\n"
            "         Charset         =   0\r\n"
            "         Weight          =   400\r\n"
            "         Underline       =   0   'False\r\n"
            "         Italic          =   0   'False\r\n"
            "         Strikethrough   =   0   'False\r\n"
            "      EndProperty\r\n"
            "      Height          =   495\r\n"
            "      Left            =   0\r\n"
            "      MaxLength       =   40\r\n"
            "      TabIndex        =   8\r\n"
            "      Text            =   \"Text1\"\r\n"
            "      Top             =   0\r\n"
            "      Width           =   1215\r\n");
}

TEST_F(ControlDefaulterQvide, EachLabelsAccessKeyReachesTheControlItNames) {
  // Typed at the console, the window's state is shown after each step, the focus marked.
  ASSERT_EQ(run.RunConsole("designer frmMain\n"
                           "select-controls txtName\n"
                           "menu 21 \"Control Defaulter\"\n"
                           "keys frmControlDefaulter.cboControls %p\n"
                           "keys frmControlDefaulter.cboProject %o\n"
                           "keys frmControlDefaulter.cboControls %i\n"
                           "keys frmControlDefaulter.lstAllProperties %d\n"
                           "keys frmControlDefaulter.lstSelectedProperties %e\n",
                           "Sample.vbg"),
            0)
      << run.Err;
  std::string focused;
  std::istringstream transcript(run.Out + run.Err);
  // The focused name starts at column 2 and runs to the next space: in a line starting "
  // cboProject " that space is at 12, so 10 characters are taken. The size check comes first so
  // that size() - 8 cannot wrap around.
  for (std::string line; std::getline(transcript, line);)
    if (line.size() > 10 && line.compare(line.size() - 8, 8, " [focus]") == 0)
      focused += line.substr(2, line.find(' ', 2) - 2) + " ";
  // Six names for five keys: the first is the focus on opening, and each key is then sent to the
  // control the previous one reached.
  EXPECT_EQ(focused, "cboControls cboProject cboControls lstAllProperties lstSelectedProperties lstAllProperties ")
      << run.Out << run.Err;
}

TEST_F(ControlDefaulterQvide, NameWithIndexIsRefusedAndAnEmptyListKeepsTheConfirmFlag) {
  Defaulter(Select("Name\t(txtName)") + Select("Index\t(-1)") +
            "click frmControlDefaulter.cmdApply\nanswer OK\nread frmControlDefaulter.lstSelectedProperties.ListCount\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] It is invalid to have both the Name and Index properties as defaults!"),
            std::string::npos)
      << run.Err;
  // Both entries stay in the list after the refusal.
  EXPECT_EQ(run.Out, "2\n");
  EXPECT_EQ(settings.Export(kStore), "");

  // "Any Project" holds its own; emptied, the type's key goes and its confirm flag stays.
  Defaulter("set frmControlDefaulter.cboProject \"Any Project\"\n" + Select("MaxLength\t(40)") +
            "click frmControlDefaulter.cmdApply\n"
            "click frmControlDefaulter.cmdUnSelectAll\nclick frmControlDefaulter.cmdApply\n");
  EXPECT_EQ(settings.Export(kStore + "\\Any Project"),
            "REGEDIT4\r\n\r\n" + kKey + "Any Project]\r\n\"VB.TextBox - ConfirmYN\"=\"0\"\r\n\r\n");
}

TEST_F(ControlDefaulterQvide, SetUpCopiesAnotherProjectAndClearReloadsWhateverTheAnswer) {
  // Other has no CommandButton defaults, so the comparison below also proves that the setup
  // replaces the project's old entries instead of merging into them.
  settings.Set(kStore + "\\SampleOrders\\VB.CommandButton", "Caption", "Go");
  settings.Set(kStore + "\\Other", "VB.TextBox - ConfirmYN", "1");
  settings.Set(kStore + "\\Other", "VB.Label - ConfirmYN", "0");
  settings.Set(kStore + "\\Other\\VB.TextBox", "MaxLength", "10");
  settings.Set(kStore + "\\Other\\VB.Label", "Caption", "Name");
  // Text is picked but never applied, so the reload after Clear drops it: the count read is 1, for
  // MaxLength alone.
  Defaulter("set frmControlDefaulter.cboOtherProjects Other\n"
            "click frmControlDefaulter.cmdProjectSetup\nanswer Yes\n"
            "read frmControlDefaulter.lstSelectedProperties.List(0)\n" +
            Select("Text\t()") + "click frmControlDefaulter.cmdClear\nanswer No\n" +
            "read frmControlDefaulter.lstSelectedProperties.ListCount\n"
            "read frmControlDefaulter.cmdApply.Enabled\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Are you sure you want to setup 'SampleOrders' to match 'Other'?"),
            std::string::npos);
  // The defaults list shows the live value; Clear answered No still reloads the window.
  EXPECT_EQ(run.Out, "MaxLength\t(40)\n1\nFalse\n");
  const std::string other = settings.Export(kStore + "\\Other");
  std::string copied = settings.Export(kStore + "\\SampleOrders");
  // With the project name swapped, the key headers of both exports can be compared. The loop ends
  // because "Other" does not contain the 12 characters searched for.
  for (size_t at; (at = copied.find("SampleOrders")) != std::string::npos;) copied.replace(at, 12, "Other");
  EXPECT_EQ(copied, other);

  // A project name that can be no single key is refused before anything is deleted.
  Defaulter("set frmControlDefaulter.cboProject \"\"\nclick frmControlDefaulter.cmdClear\n"
            "click frmVBError.cmdClose\n"
            "set frmControlDefaulter.cboProject \"SampleOrders\\\\..\"\nclick frmControlDefaulter.cmdClear\n"
            "click frmVBError.cmdClose\n");
  EXPECT_NE(run.Err.find("error 5 .frmControlDefaulter.cmdClear_Click: Invalid registry key name \"\""),
            std::string::npos)
      << run.Err;
  // The refusal has to come before Clear's confirmation question, so neither name may bring up a
  // message box.
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_EQ(settings.Export(kStore + "\\Other"), other);
  EXPECT_NE(settings.Export(kStore + "\\SampleOrders"), "");
}

}  // namespace
