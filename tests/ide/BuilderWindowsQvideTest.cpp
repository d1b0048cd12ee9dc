// The Property Builder and the MsgBox Builder end to end: qvide on a small project, the real
// add-in, a script, and the module files as saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "registry/Registry.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

using Text = std::vector<std::string>;

const std::string& kRoot = kSettingsRoot;

// The text is a whole module file with CRLF line ends and a CRLF after the last line. Only a class
// gets the VERSION block; a standard module starts straight at its Attribute VB_Name line.
std::string FileOf(const std::string& name, const Text& lines, bool cls) {
  std::string head = cls ? "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n" : "";
  return head + "Attribute VB_Name = \"" + name + "\"\r\n" + vb::Join(lines, "\r\n") + "\r\n";
}

// The lines of a saved module file after its Attribute lines.
Text CodeOf(const std::string& file) {
  Text lines = vb::Split(file, "\r\n");
  // The CRLF that ends the file leaves one empty piece after the split. Only that one is dropped,
  // so an extra blank line at the end of the code still shows up in a comparison.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  Text code;
  bool started = false;
  for (const auto& line : lines) {
    // Header lines are skipped only until the first line that matches none of these forms; after
    // that everything is kept, indented lines included. The two-space test is there for the
    // MultiUse line, so the first code line of a test module must not be indented. A blank line
    // does start the code.
    if (!started && (line.rfind("Attribute ", 0) == 0 || line.rfind("VERSION", 0) == 0 || line == "BEGIN" ||
                     line == "END" || line.rfind("  ", 0) == 0))
      continue;
    started = true;
    code.push_back(line);
  }
  return code;
}

// A project P with the class clsCustomer and the standard module modPeople, connected once so
// the first-run settings are there.
class BuilderWindowsQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binary mode keeps the written CRLF pairs as they are on each platform. The stream is a
    // temporary, so the file is flushed and closed at the end of the statement, before the run
    // below opens the project.
    std::ofstream(run.Work("P.vbp"), std::ios::binary)
        << "Type=Exe\r\nClass=clsCustomer; clsCustomer.cls\r\nModule=modPeople; modPeople.bas\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("clsCustomer.cls"), std::ios::binary) << FileOf("clsCustomer", kClass, true);
    std::ofstream(run.Work("modPeople.bas"), std::ios::binary) << FileOf("modPeople", kModule, false);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on from a
    // project that could not be opened.
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  }

  // The path is relative to kRoot, as the exported key in the options test shows. Call it before
  // the Run that is to see the value.
  void SetValue(const std::string& path, const std::string& name, const std::string& value) {
    QvideSettings(run).Set(path, name, value);
  }
  std::string Export(const std::string& path) { return QvideSettings(run).Export(path); }
  std::string Saved(const std::string& file) const { return ReadAll(run.Work(file)); }

  const Text kClass = {"Option Explicit", "Private mstrTitle As String", "", "Public Sub Show()",
                       "    Debug.Print mstrTitle", "End Sub"};
  const Text kModule = {"Option Explicit", "", "Public Sub Greet()", "        ", "End Sub"};
  // GoogleTest builds a new fixture for each test. Within one test all runs share this object, so
  // files and settings changed between two runs are what the next run works on.
  QvideRun run;
};

Text Handler(const std::string& sourceLine) {
  return {"", "Exit Property", "", "errHandler:", "", sourceLine, " ", "\tErr.raise err.number, err.source, err.description"};
}

// Lines 1 to 46 of the worked String property.
Text FirstNameLines(const std::string& sourceLine) {
  // The count of 46 comes from 1 blank line, 7 header lines, 5 + 8 + 3 for Get, then 7 header
  // lines and 5 + 8 + 2 for Let. The header's seventh line is the blank one after the closing
  // rule. Get has one line more at its end, the single space that parts it from the next header.
  const std::string rule = "'" + std::string(75, '*');
  Text header = {rule, "'*", "'*  Name         : FirstName", "'*  Description  : First name of the customer", "'*", rule, ""};
  Text out = {""};
  out.insert(out.end(), header.begin(), header.end());
  for (const char* l : {"Public Property Get FirstName( ) AS String", "", "On Error Goto errHandler", "", "\tFirstName= mstrFirstName"})
    out.push_back(l);
  for (const auto& l : Handler(sourceLine)) out.push_back(l);
  for (const char* l : {"", "End Property", " "}) out.push_back(l);
  out.insert(out.end(), header.begin(), header.end());
  for (const char* l : {"Public Property Let FirstName(Byval NewValue AS String)", "", "On Error Goto errHandler", "",
                        "\tmstrFirstName = NewValue "})
    out.push_back(l);
  for (const auto& l : Handler(sourceLine)) out.push_back(l);
  for (const char* l : {"", "End Property"}) out.push_back(l);
  return out;
}

TEST_F(BuilderWindowsQvide, ThePropertyBuilderWritesTheDescribedPropertyIntoAClassAndAModule) {
  // The values go under Any Project, while the project under test is named P. The script picks no
  // type, and the expected property is a String as in PrBDT59.
  for (auto [name, value] : {std::pair{"PrBDS58", "1"}, {"PrBDT59", "String"}, {"PrBLC60", "1"}, {"PrBUEH57", "1"}})
    SetValue("PrBO56\\Any Project", name, value);
  // Both modules are changed in one session and saved once at the end. The description is typed
  // with a small first letter, and the expected header has it as "First name of the customer".
  const std::string script = R"(code clsCustomer
menu 1 Add-Ins "P&roperty Builder"
set frmPropertyBuilder.txtName FirstName
set frmPropertyBuilder.txtDesc "first name of the customer"
click frmPropertyBuilder.cmdOK
code modPeople
menu 1 Add-Ins "P&roperty Builder"
set frmPropertyBuilder.txtName FirstName
set frmPropertyBuilder.txtDesc "first name of the customer"
click frmPropertyBuilder.cmdOK
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // The new variable follows the last declaration directly, and the blank line that was there
  // stays between the declarations and Show. The property itself is appended after the last End
  // Sub.
  Text expected = {"Option Explicit", "Private mstrTitle As String",
                   "Private mstrFirstName AS String    '* Private Property Variable", "", "Public Sub Show()",
                   "    Debug.Print mstrTitle", "End Sub"};
  Text body = FirstNameLines("\terr.source = err.source  & \".\" &  typename(me)  & \".FirstName\"");
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(CodeOf(Saved("clsCustomer.cls")), expected);

  // A standard module has no Me, so typename(me) cannot name it. It gets a constant with its name
  // instead, placed after the variable.
  expected = {"Option Explicit", "Private mstrFirstName AS String    '* Private Property Variable",
              "Private Const VB_MODULE_NAME = \".modPeople\" '* Used in Error Handling", "", "Public Sub Greet()",
              "        ", "End Sub"};
  // VB ignores letter case, so vb_module_name is the constant declared above. At run time an error
  // raised in FirstName gets ".modPeople.FirstName" added to its source.
  body = FirstNameLines("\terr.source = err.source  & vb_module_name  & \".FirstName\"");
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(CodeOf(Saved("modPeople.bas")), expected);
}

TEST_F(BuilderWindowsQvide, OpenedOnAMemberVariableOrAnUpperCaseWordTheBuilderConvertsIt) {
  // Without headers, as the person has set the options.
  SetValue("Options", "DH7", "0");
  // Columns count from 1 and the end column is exclusive: in "    Debug.Print mstrTitle" the name
  // fills columns 17 to 25, so 17 to 26 selects exactly that word.
  const std::string convert = R"(code clsCustomer
select 5 17 5 26
menu 1 Add-Ins "P&roperty Builder"
answer Yes
answer No
save
)";
  ASSERT_EQ(run.Run(convert, "P.vbp"), 0) << run.Err;
  // The conversion is settled by message boxes alone; the builder's form must not open.
  EXPECT_EQ(run.Err.find("show frmPropertyBuilder"), std::string::npos) << run.Err;
  // Only the selected use turns into Title. The declaration keeps mstrTitle, which the new
  // property reads and writes, and the property follows End Sub with no blank line between.
  EXPECT_EQ(CodeOf(Saved("clsCustomer.cls")),
            (Text{"Option Explicit", "Private mstrTitle As String", "", "Public Sub Show()", "    Debug.Print Title",
                  "End Sub", "Private Property Get Title( ) AS String", "", "\tTitle= mstrTitle", "", "End Property",
                  " ", "Private Property Let Title(Byval NewValue AS String)", "", "\tmstrTitle = NewValue ", "",
                  "End Property"}));

  // The class file is written afresh, so the property from the first half is gone before the
  // constant is tried.
  std::ofstream(run.Work("clsCustomer.cls"), std::ios::binary)
      << FileOf("clsCustomer", {"Option Explicit", "", "Public Sub Fill()", "    ReDim x(MAX_ITEMS)", "End Sub"}, true);
  const std::string constant = R"(code clsCustomer
select 4 13 4 22
menu 1 Add-Ins "P&roperty Builder"
answer Yes
input 10
save
)";
  ASSERT_EQ(run.Run(constant, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Convert to Constant? -> Yes"), std::string::npos) << run.Err;
  // A VB class module cannot have a public constant, so here the question must not come up. The
  // script accordingly has one answer and then the value.
  EXPECT_EQ(run.Err.find("Make it public?"), std::string::npos) << run.Err;
  EXPECT_EQ(CodeOf(Saved("clsCustomer.cls")),
            (Text{"Option Explicit", "Private Const MAX_ITEMS = 10", "", "Public Sub Fill()", "    ReDim x(MAX_ITEMS)",
                  "End Sub"}));

  // A typed value holding a double quote is written as VB reads it back: the quote doubled.
  std::ofstream(run.Work("clsCustomer.cls"), std::ios::binary)
      << FileOf("clsCustomer", {"Option Explicit", "", "Public Sub Fill()", "    ReDim x(MAX_ITEMS)", "End Sub"}, true);
  // Only the input line of the script is swapped. The script's quoted text "10 "" x" stands for 10
  // " x, and the saved constant has to double that quote again. Unlike the plain 10 above, this
  // value is written as a string literal.
  ASSERT_EQ(run.Run(vb::Replace(constant, "input 10", "input \"10 \"\" x\""), "P.vbp"), 0) << run.Err;
  EXPECT_EQ(CodeOf(Saved("clsCustomer.cls"))[1], "Private Const MAX_ITEMS = \"10 \"\" x\"");
}

TEST_F(BuilderWindowsQvide, TheOptionsDialogWritesTheShownDefaultsForTheProject) {
  // The options are confirmed without a change, so what is stored is what the dialog showed. The
  // builder itself is then cancelled and no property is written.
  const std::string script = R"(code clsCustomer
menu 1 Add-Ins "P&roperty Builder"
click frmPropertyBuilder.mnuFilePropertyBuilder
click frmPropertyBuilderOptions.cmdOK
click frmPropertyBuilder.cmdCancel
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  // The whole export is compared, so a missing value, an additional one or a different order
  // fails. The key ends in P: the dialog stores the values for this project.
  EXPECT_EQ(Export("PrBO56\\P"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + kRoot +
                                     "PrBO56\\P]\r\n\"PrBDS58\"=\"0\"\r\n\"PrBDT59\"=\"String\"\r\n\"PrBLC60\"=\"1\"\r\n"
                                     "\"PrBUEH57\"=\"1\"\r\n\r\n");
}

TEST_F(BuilderWindowsQvide, TheMsgBoxBuilderCopiesAndPastesTheComposedStatement) {
  SetValue("Options", "sdfgsdf450gsdfgnM164", "True");
  // Each clipboard command prints the copied text to run.Out, which is how the five forms are
  // checked. Modal and the form are set back before the paste, since the builder window keeps its
  // choices from one click to the next.
  const std::string script = R"(code modPeople
menu 1 Add-Ins "MsgBo&x Builder"
set frmMsgboxBuilder.txtCaption "Are you sure?"
set frmMsgboxBuilder.txtTitle Delete
set frmMsgboxBuilder.imgcboButtons X4
click frmMsgboxBuilder.cmdQuestion
click frmMsgboxBuilder.cmdCopyToClipboard
clipboard
set frmMsgboxBuilder.cboOptions "Use Variable"
click frmMsgboxBuilder.cmdCopyToClipboard
clipboard
set frmMsgboxBuilder.cboOptions "Use If"
click frmMsgboxBuilder.cmdCopyToClipboard
clipboard
set frmMsgboxBuilder.cboOptions "Select Case"
click frmMsgboxBuilder.cmdCopyToClipboard
clipboard
set frmMsgboxBuilder.imgcboModal System
set frmMsgboxBuilder.cboOptions ""
click frmMsgboxBuilder.cmdCopyToClipboard
clipboard
set frmMsgboxBuilder.imgcboModal ""
set frmMsgboxBuilder.cboOptions "Use If"
select 4 9
click frmMsgboxBuilder.cmdPasteCode
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string args = "\"Are you sure?\", vbYesNo + vbQuestion, \"Delete\"";
  // A bare \n ends each printed clipboard text, while line breaks inside a statement are CRLF. The
  // If form compares with vbYes, the first button of vbYesNo, and Select Case lists both buttons.
  // System modal adds its constant between the buttons and the icon.
  EXPECT_EQ(run.Out, "MsgBox " + args + "\nintMsgBox = MsgBox(" + args + ")\nIf MsgBox(" + args +
                         ") = vbYes then\r\n\r\nEnd if\nSelect case msgbox(" + args +
                         ")\r\n\r\n\tcase vbYes: \r\n\r\n\tcase vbNo: \r\n\r\nEnd Select\n"
                         "MsgBox \"Are you sure?\", vbYesNo + vbSystemModal + vbQuestion, \"Delete\"\n");
  EXPECT_EQ(CodeOf(Saved("modPeople.bas")),
            (Text{"Option Explicit", "", "Public Sub Greet()", "        If MsgBox(" + args + ") = vbYes then", "",
                  "        End if", "End Sub"}));

  // A read-only module gets the message and stays as it was.
  const std::string before = Saved("modPeople.bas");
  // The permission is removed after the earlier run has saved and the text is in before, so only
  // the next run meets a read-only file.
  std::filesystem::permissions(run.Work("modPeople.bas"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::string readOnly = R"(code modPeople
menu 1 Add-Ins "MsgBo&x Builder"
select 4 9
click frmMsgboxBuilder.cmdPasteCode
save
)";
  ASSERT_EQ(run.Run(readOnly, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Either the file modPeople is readonly or it's checked in within Source "
                         "Code control. -> OK"),
            std::string::npos)
      << run.Err;
  // This compares the raw file, header lines included, which is stricter than comparing CodeOf.
  EXPECT_EQ(Saved("modPeople.bas"), before);
}

// Paste puts the statement on lines of its own: code on the caret's line, before or after the
// caret, keeps its own line. The declarations take no statement: nothing is pasted there.
TEST_F(BuilderWindowsQvide, TheMsgBoxBuilderNeverJoinsTheStatementToCode) {
  SetValue("Options", "sdfgsdf450gsdfgnM164", "True");
  const std::string plain = "MsgBox \"Hi\", vbOKOnly, \"\"";
  const std::string ifLine = "If MsgBox(\"Hi\", vbOKOnly, \"\") = vbOK then";
  const Text module = {"Option Explicit", "", "Public Sub Greet()", "    Debug.Print 1", "End Sub"};
  struct Case {
    // The text chosen in cboOptions; empty gives the plain MsgBox statement.
    const char* form;
    const char* caret;
    Text code;
  } cases[] = {
      {"", "1 1", module},
      {"", "4 18", {"Option Explicit", "", "Public Sub Greet()", "    Debug.Print 1", "    " + plain, "End Sub"}},
      {"", "4 5", {"Option Explicit", "", "Public Sub Greet()", "    " + plain, "    Debug.Print 1", "End Sub"}},
      {"Use If", "4 5",
       {"Option Explicit", "", "Public Sub Greet()", "    " + ifLine, "", "    End if", "    Debug.Print 1",
        "End Sub"}},
      {"Use If", "4 18",
       {"Option Explicit", "", "Public Sub Greet()", "    Debug.Print 1", "    " + ifLine, "", "    End if",
        "End Sub"}},
  };
  for (const Case& c : cases) {
    // Each case starts from the same module, so an earlier paste cannot shift the caret lines of
    // the next one.
    std::ofstream(run.Work("modPeople.bas"), std::ios::binary) << FileOf("modPeople", module, false);
    // Title and buttons are left alone, which gives the empty third argument and vbOKOnly in the
    // expected lines. The form is quoted because it may be empty or contain a space.
    const std::string script = std::string("code modPeople\nmenu 1 Add-Ins \"MsgBo&x Builder\"\n") +
                               "set frmMsgboxBuilder.txtCaption Hi\n" + "set frmMsgboxBuilder.cboOptions \"" + c.form +
                               "\"\nselect " + c.caret + "\nclick frmMsgboxBuilder.cmdPasteCode\nsave\n";
    ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    EXPECT_EQ(CodeOf(Saved("modPeople.bas")), c.code) << c.form << " at " << c.caret;
  }
}

// A property or a procedure never takes a name the module already gives a member of another
// kind, in any letter case; Cancel on the constant's value box writes nothing.
TEST_F(BuilderWindowsQvide, NamesTheModuleAlreadyHasAreRefusedAndCancelWritesNoConstant) {
  std::ofstream(run.Work("clsCustomer.cls"), std::ios::binary)
      << FileOf("clsCustomer",
                {"Option Explicit", "Private mstrTitle As String", "Private Const MAX_ITEMS = 5", "",
                 "Public Function Total() As Long", "End Function", "", "Public Sub Fill()",
                 "    ReDim x(NEW_TEXT)", "End Sub"},
                true);
  const std::string before = Saved("clsCustomer.cls");
  // The names cover a function, a variable, a constant and a sub, with Total and MAX_ITEMS also
  // tried in another letter case.
  for (const char* name : {"Total", "TOTAL", "mstrTitle", "max_items", "Fill"}) {
    // The save after cmdApply matters: without it the file would stay the same even if the module
    // in the editor had been changed.
    const std::string property = std::string("code clsCustomer\nmenu 1 Add-Ins \"P&roperty Builder\"\n") +
                                 "set frmPropertyBuilder.txtName " + name + "\n" +
                                 "set frmPropertyBuilder.cboTypes String\nclick frmPropertyBuilder.cmdApply\nsave\n";
    ASSERT_EQ(run.Run(property, "P.vbp"), 0) << run.Err;
    EXPECT_NE(run.Err.find("msgbox [Qorvanette] Property name already used! -> OK"), std::string::npos)
        << name << "\n" << run.Err;
    EXPECT_EQ(Saved("clsCustomer.cls"), before) << name;
  }
  const std::string procedure = "code clsCustomer\nmenu 1 Add-Ins \"&Procedure Builder\"\n"
                                "set frmProcedureBuilder.txtName MSTRTITLE\nclick frmProcedureBuilder.cmdOK\nsave\n";
  ASSERT_EQ(run.Run(procedure, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("Procedure name already used! -> OK"), std::string::npos) << run.Err;
  EXPECT_EQ(Saved("clsCustomer.cls"), before);

  const std::string cancel = R"(code clsCustomer
select 9 13 9 21
menu 1 Add-Ins "P&roperty Builder"
answer Yes
answer Cancel
save
)";
  ASSERT_EQ(run.Run(cancel, "P.vbp"), 0) << run.Err;
  // This shows that the conversion was really offered and accepted; otherwise an unchanged file
  // would prove nothing about Cancel.
  EXPECT_NE(run.Err.find("Convert to Constant? -> Yes"), std::string::npos) << run.Err;
  EXPECT_EQ(Saved("clsCustomer.cls"), before);
}

}  // namespace
}  // namespace qvide::testing
