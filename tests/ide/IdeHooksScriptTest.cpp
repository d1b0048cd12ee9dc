// The IDE hooks from a qvide script on a copy of the sample group: stored event code and defaults
// for new controls, event code that follows a deleted or renamed control, the names and headers of
// new components and projects, the run's Immediate window, the selection, the clipboard ring and
// the wheel. Settings are seeded as a user would, with qvreg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "support/ShellQuote.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kSettings = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette";

std::vector<std::string> Messages(const std::string& transcript) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = transcript.find("msgbox [", at)) != std::string::npos) {
    at += 8;
    size_t end = transcript.find(" -> ", at);
    out.push_back(transcript.substr(at, end - at));
  }
  return out;
}

// A first run writes the default settings; the REGEDIT4 text then goes over them through qvreg.
void Seed(QvideRun& run, const std::string& project, const std::string& regText) {
  ASSERT_EQ(run.Run("", project), 0) << run.Err;
  const fs::path file = run.Work().parent_path() / "seed.reg";
  std::ofstream(file, std::ios::binary) << "REGEDIT4\n\n" << regText;
  const std::string command = shell::Quote(QVREG_PATH) + " --registry '" +
                              (run.Work().parent_path() / "registry.db").string() + "' import '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << regText;
}

std::string Options(const std::string& values) { return kSettings + "\\Options]\n" + values + "\n"; }

// The code part of a saved form, after its attributes.
std::string CodeOf(const std::string& formText) {
  return formText.substr(formText.find("Attribute VB_Exposed"));
}

TEST(IdeHooksScript, NewControlsGetTheirStoredEventCode) {
  QvideRun run(kSample);
  Seed(run, "Sample.vbg",
       kSettings + "\\Control Coder\\SampleOrders\\VB.CommandButton]\n"
                   "\"Click()\"=\"MsgBox \\\"<Control Name>\\\" & <Module Name>\"\n"
                   "\"Click()_CreateHeader\"=\"0\"\n\"Click()_ErrorHandler\"=\"\"\n\"Click()_ConfirmCode\"=\"1\"\n\n" +
           kSettings + "\\Control Coder\\SampleOrders\\VB.TextBox]\n"
                       "\"Change()\"=\"' own\"\n\"Change()_CreateHeader\"=\"0\"\n\"Change()_ErrorHandler\"=\"\"\n"
                       "\"Change()_ConfirmCode\"=\"0\"\n\n" +
           kSettings + "\\Control Coder\\Any Project\\VB.Label]\n"
                       "\"Click()\"=\"Debug.Print <Module Name>\"\n\"Click()_CreateHeader\"=\"0\"\n"
                       "\"Click()_ErrorHandler\"=\"\"\n\"Click()_ConfirmCode\"=\"1\"\n\n" +
           kSettings + "\\Control Coder\\Any Project\\VB.TextBox]\n"
                       "\"Change()\"=\"' any\"\n\"Change()_CreateHeader\"=\"0\"\n\"Change()_ErrorHandler\"=\"\"\n"
                       "\"Change()_ConfirmCode\"=\"0\"\n\n");
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "add-control VB.CommandButton\n"
                    "answer Yes\n"
                    "add-control VB.CommandButton\n"
                    "answer No\n"
                    "add-control VB.Label\n"
                    "add-control VB.TextBox\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(Messages(run.Err), (std::vector<std::string>{"Qorvanette] Create event code for Command1_Click()?",
                                                         "Qorvanette] Create event code for Command2_Click()?"}));
  const std::string code = CodeOf(ReadAll(run.Work("App/frmMain.frm")));
  EXPECT_NE(code.find("End Sub\r\n\r\nPrivate Sub Command1_Click()\r\n\r\nMsgBox \"Command1\" & TypeName(Me)\r\n\r\nEnd Sub"),
            std::string::npos)
      << code;
  EXPECT_EQ(code.find("Command2_Click"), std::string::npos);
  // A label has no code of the project's own: "Any Project" serves, unasked and as written.
  EXPECT_NE(code.find("Private Sub Label1_Click()\r\n\r\nDebug.Print <Module Name>\r\n"), std::string::npos) << code;
  // The project's own text box code hides that of "Any Project".
  EXPECT_NE(code.find("Private Sub Text1_Change()\r\n\r\n' own\r\n"), std::string::npos) << code;
  EXPECT_EQ(code.find("' any"), std::string::npos);
}

TEST(IdeHooksScript, DeletedAndRenamedControlsKeepTheCodeInStep) {
  QvideRun run(kSample);
  Seed(run, "Sample.vbg", Options("\"DeCoonDelC13\"=\"1\"\n\"OfDelCoDCon14\"=\"1\"\n\"gf3sdgsfg3sfg\"=\"1\""));
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "remove cmdCancel\n"
                    "answer Yes\n"
                    "remove optKind\n"
                    "rename txtName txtCustomer\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(Messages(run.Err),
            (std::vector<std::string>{"Delete Event Code] Remove the event procedures of control cmdCancel?"}));
  const std::string code = CodeOf(ReadAll(run.Work("App/frmMain.frm")));
  EXPECT_EQ(code.find("cmdCancel_Click"), std::string::npos) << code;
  // The other element of the array still uses its procedure.
  EXPECT_NE(code.find("Private Sub optKind_Click(Index As Integer)"), std::string::npos) << code;
  EXPECT_EQ(code.find("txtName"), std::string::npos) << code;
  for (const char* use : {"Private Sub txtCustomer_Change()", "txtCustomer.Text", "txtCustomer.SetFocus"})
    EXPECT_NE(code.find(use), std::string::npos) << use;
}

TEST(IdeHooksScript, NewControlsGetTheStoredDefaults) {
  QvideRun run(kSample);
  Seed(run, "Sample.vbg",
       kSettings + "\\Control Defaulter\\SampleOrders]\n\"VB.CommandButton - ConfirmYN\"=\"1\"\n\n" +
           kSettings + "\\Control Defaulter\\SampleOrders\\VB.TextBox]\n\"Name\"=\"Field\"\n\n" +
           kSettings + "\\Control Defaulter\\SampleOrders\\VB.CommandButton]\n\"Caption\"=\"Go\"\n\n" +
           kSettings + "\\Control Defaulter\\SampleOrders\\VB.CheckBox]\n\n" +
           kSettings + "\\Control Defaulter\\Any Project\\VB.CheckBox]\n\"Caption\"=\"Any\"\n\n" +
           kSettings + "\\Control Defaulter\\Any Project\\VB.Label]\n\"Font\"=\"Arial - 10\"\n\"Caption\"=\"Hello\"\n\n");
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "add-control VB.TextBox\n"
                    "add-control VB.TextBox\n"
                    "add-control VB.TextBox Field7\n"
                    "add-control VB.TextBox\n"
                    "add-control VB.CommandButton\n"
                    "answer No\n"
                    "add-control VB.CheckBox\n"
                    "add-control VB.Label\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(Messages(run.Err), (std::vector<std::string>{
                                   "Qorvanette] Do you want the defaults for 'SampleOrders' applied to this CommandButton?"}));
  const std::string form = ReadAll(run.Work("App/frmMain.frm"));
  for (const char* name : {"Begin VB.TextBox Field1 ", "Begin VB.TextBox Field2 ", "Begin VB.TextBox Field7 ",
                           "Begin VB.TextBox Field8 ", "Begin VB.CommandButton Command1 ", "Begin VB.CheckBox Check1 ",
                           "Begin VB.Label Label1 "})
    EXPECT_NE(form.find(name), std::string::npos) << name << "\n" << form;
  EXPECT_EQ(form.find("\"Go\""), std::string::npos);
  EXPECT_EQ(form.find("\"Any\""), std::string::npos);
  const std::string label = form.substr(form.find("Begin VB.Label Label1 "));
  EXPECT_NE(label.find("Caption         =   \"Hello\""), std::string::npos) << label;
  EXPECT_NE(label.find("Name            =   \"Arial\""), std::string::npos) << label;
  EXPECT_NE(label.find("Size            =   10\r\n"), std::string::npos) << label;
}

TEST(IdeHooksScript, NewComponentsAndProjectsGetNamesAndHeaders) {
  QvideRun run(kSample);
  Seed(run, "Sample.vbg",
       Options("\"RComWA15\"=\"0\"\n\"iwymo29mhoqjw\"=\"1\"\n\"sfdgyu65kdsfgdf\"=\"' Module of <Project>\""));
  ASSERT_EQ(run.Run("add-component module\nprint Module1\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Out, "' Module of SampleOrders\n");

  // A fresh project, with names and headers on: frm1 with the form header; new modules numbered
  // after the highest one when the IDE writes Option Explicit into them.
  QvideRun fresh;
  Seed(fresh, "",
       Options("\"RComWA15\"=\"1\"\n\"iwymo29mhoqjw\"=\"1\"\n\"ghj456hgjsdfg\"=\"' Form of <Project>\"\n"
               "\"sfdgyu65kdsfgdf\"=\"' Module\"") +
           "\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Visual Basic\\6.0]\n\"RequireDeclaration\"=dword:00000001\n");
  ASSERT_EQ(fresh.Run("print frm1\nadd-component module\nadd-component module\nprint mod2\n", ""), 0) << fresh.Err;
  EXPECT_EQ(fresh.Out, "' Form of Project1\nOption Explicit\n\n' Module\nOption Explicit\n\n");

  // File > New Project once the IDE is up: the new project's form is named and headed the same
  // way, with no error report.
  ASSERT_EQ(fresh.Run("new-project\nprint frm1\n", ""), 0) << fresh.Err;
  EXPECT_EQ(Messages(fresh.Err), std::vector<std::string>{}) << fresh.Err;
  EXPECT_EQ(fresh.Err.find("error "), std::string::npos) << fresh.Err;
  EXPECT_EQ(fresh.Out, "' Form of Project1\nOption Explicit\n\n");
}

TEST(IdeHooksScript, NewProjectsGetTheErrorWindowWhenAsked) {
  for (const char* option : {"1", "0"}) {
    QvideRun run(kSample);
    Seed(run, "Sample.vbg", Options(std::string("\"sreg453sdfgsdfgsdfg\"=\"") + option + "\""));
    ASSERT_EQ(run.Run("new-project\nprint frmVBError\n", "Sample.vbg"), option[0] == '1' ? 0 : 1) << run.Err;
    EXPECT_EQ(Messages(run.Err), std::vector<std::string>{}) << run.Err;
    if (option[0] == '1')
      EXPECT_NE(run.Out.find("Public Property Set Error(ByVal objError As ErrObject)"), std::string::npos) << run.Out;
    else
      EXPECT_NE(run.Err.find("no component named frmVBError in Project1"), std::string::npos) << run.Err;
  }
}

TEST(IdeHooksScript, ARunStartsWithAnEmptyImmediateWindow) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("immediate \"? 1 + 1\"\ncode modMain\nrun\nimmediate\nwindows\n"
                    "immediate more\ncode modMain\nrun\nimmediate\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out.find("? 1 + 1"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("more"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Immediate | type 5 active"), std::string::npos) << run.Out;
}

TEST(IdeHooksScript, CopiedTextEntersTheRingAndEditsKeepIt) {
  QvideRun run(kSample);
  // The Dirty Project button on the toolbar and the Clipboard Ring's toolbar button.
  Seed(run, "Sample.vbg", Options("\"328srgksjergb165\"=\"True\"\n\"skghsfd331fghndfshdb165\"=\"True\""));
  ASSERT_EQ(run.Run("clipboard A\nwait 1500\nclipboard B\nwait 1500\nclipboard A\nwait 1500\n"
                    "clipboard \"   \"\nwait 1500\n"
                    "clipboard kept\nadd-component module\nwait 1500\nclipboard\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "kept\n") << run.Err;
}

TEST(IdeHooksScript, TheWheelScrollsTheActiveCodePane) {
  QvideRun run(kSample);
  Seed(run, "Sample.vbg", Options("\"dfghdghgjghdfh\"=\"True\"\n\"hdhdgdgh\"=\"0\"\n\"dhdfghetyhjgfh\"=\"3\""));
  // Three lines a notch: away from the user scrolls up; Shift halves the notch (10 - 1.5 gives
  // 8), Ctrl makes it a third; with the left button held the IDE's own procedure alone answers.
  ASSERT_EQ(run.Run("code modMain\nwheel -4\npane\nwheel 1\npane\nwheel 1 shift\npane\nwheel -1 ctrl\npane\n"
                    "wheel 1 left\npane\ncode clsCustomer\nwheel -1 ctrl\npane\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  std::string tops;
  for (size_t at = 0; (at = run.Out.find(" top ", at)) != std::string::npos; at += 5)
    tops += run.Out.substr(at + 5, run.Out.find('\n', at) - at - 5) + " ";
  EXPECT_EQ(tops, "13 10 8 9 9 2 ") << run.Out;
}

}  // namespace
