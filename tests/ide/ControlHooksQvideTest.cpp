// The control hooks and the Template Coder end to end: a control drawn, removed or renamed on a
// form through qvide, with stored defaults and event code, and the Template Coder over a form that
// already has some of the procedures; each saved form compared whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/CodePageInForce.h"
#include "vbrt/Strings.h"

namespace qvide::testing {
namespace {

using Text = std::vector<std::string>;

const std::string kProject =
    "Type=Exe\r\nForm=frmMain.frm\r\nModule=modMain; modMain.bas\r\nClass=clsThing; clsThing.cls\r\nName=\"P\"\r\n";
const std::string kModule = "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n";
const std::string kModuleQ = "Attribute VB_Name = \"modQ\"\r\nOption Explicit\r\n";
const std::string kClass =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsThing\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
    "Attribute VB_Exposed = False\r\nOption Explicit\r\n";

// A form with text boxes of the given names, then its code.
std::string Form(const Text& textBoxes, const std::string& extraControls, const Text& code) {
  std::string t = "VERSION 5.00\r\nBegin VB.Form frmMain \r\n   Caption         =   \"Main\"\r\n";
  int tab = 0;
  for (const std::string& name : textBoxes)
    t += "   Begin VB.TextBox " + name + " \r\n      TabIndex        =   " + std::to_string(tab++) + "\r\n   End\r\n";
  t += extraControls;
  t += "End\r\nAttribute VB_Name = \"frmMain\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
       "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n";
  return t + vb::Join(code, "\r\n") + "\r\n";
}

class ControlHooksQvide : public ::testing::Test {
 protected:
  void Write(const std::string& form) {
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << kProject;
    std::ofstream(run.Work("frmMain.frm"), std::ios::binary) << form;
    std::ofstream(run.Work("modMain.bas"), std::ios::binary) << kModule;
    std::ofstream(run.Work("clsThing.cls"), std::ios::binary) << kClass;
    // A second project of the group, with no stored code or defaults of its own.
    std::ofstream(run.Work("Q.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modQ; modQ.bas\r\nName=\"Q\"\r\n";
    std::ofstream(run.Work("modQ.bas"), std::ios::binary) << kModuleQ;
    std::ofstream(run.Work("G.vbg"), std::ios::binary) << "VBGROUP 5.0\r\nStartupProject=P.vbp\r\nProject=Q.vbp\r\n";
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  }
  void Set(const std::string& path, const std::string& name, const std::string& value) {
    QvideSettings(run).Set(path, name, value);
  }
  std::string Saved(const std::string& file) const { return ReadAll(run.Work(file)); }
  void ExpectOthersUnchanged() const {
    EXPECT_EQ(Saved("modQ.bas"), kModuleQ);
    EXPECT_EQ(Saved("modMain.bas"), kModule);
    EXPECT_EQ(Saved("clsThing.cls"), kClass);
  }

  QvideRun run;
};

// ---- a new control ----

// The button as the designer draws it, under the name it ends with.
std::string DrawnButton(const std::string& name, int tabIndex = 1) {
  return "   Begin VB.CommandButton " + name +
         " \r\n      Caption         =   \"Command1\"\r\n      Height          =   495\r\n"
         "      Left            =   0\r\n      TabIndex        =   " + std::to_string(tabIndex) +
         "\r\n      Top             =   0\r\n      Width           =   1215\r\n   End\r\n";
}

// With a stored Name for command buttons and stored Click code, a button drawn on frmMain takes
// its numbered name first and then its one event procedure under that name, in frmMain's own
// code, whichever component the Project Explorer has selected: with modQ selected, project Q is
// the active one, and still P's stored defaults and code serve P's form.
TEST_F(ControlHooksQvide, ANewControlIsNamedBeforeItsCodeIsWrittenIntoItsOwnForm) {
  const Text code = {"Option Explicit"};
  for (const char* selected : {"frmMain", "modMain", "clsThing", "modQ Q"}) {
    SCOPED_TRACE(selected);
    Write(Form({"txtOld"}, "", code));
    Set("Control Defaulter\\P\\VB.CommandButton", "Name", "btn");
    Set("Control Coder\\P\\VB.CommandButton", "Click()", "MsgBox \"<Control Name>\"");
    Set("Control Coder\\P\\VB.CommandButton", "Click()_CreateHeader", "0");
    Set("Control Coder\\P\\VB.CommandButton", "Click()_ErrorHandler", "");
    Set("Control Coder\\P\\VB.CommandButton", "Click()_ConfirmCode", "0");
    ASSERT_EQ(run.Run(std::string("designer frmMain\nselect-component ") + selected +
                          "\nadd-control VB.CommandButton\nsave-all\n",
                      "G.vbg"),
              0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    EXPECT_EQ(Saved("frmMain.frm"),
              Form({"txtOld"}, DrawnButton("btn1"),
                   {"Option Explicit", "", "Private Sub btn1_Click()", "", "MsgBox \"btn1\"", "", "End Sub"}));
    ExpectOthersUnchanged();
  }
}

// VB names compare without regard to case: beside a Btn1 the next stored name is btn2, not a
// btn1 the designer would refuse, leaving the button under its old name.
TEST_F(ControlHooksQvide, ANewControlsNumberCountsNamesInAnyCase) {
  Write(Form({"txtOld", "Btn1"}, "", {"Option Explicit"}));
  Set("Control Defaulter\\P\\VB.CommandButton", "Name", "btn");
  ASSERT_EQ(run.Run("designer frmMain\nadd-control VB.CommandButton\nsave\n", "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(Saved("frmMain.frm"), Form({"txtOld", "Btn1"}, DrawnButton("btn2", 2), {"Option Explicit"}));
  ExpectOthersUnchanged();
}

// Stored event code, once filled in, is held to what VB loads: a line of exactly VB's limit is
// written, and so is a double-byte line under it in characters though over it in bytes; one over it
// in characters, or code that ends on a line continuation, is refused with a message naming the
// control, the event and the rule, and the form's code stays as it was.
TEST_F(ControlHooksQvide, StoredEventCodeThatVBWouldRefuseIsNotWritten) {
  const auto kanji = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\x8A\xBF";  // 漢 in code page 932
    return text;
  };
  // A statement of `count` continuations, its lines parted by `end`.
  const auto continued = [](int count, const std::string& end) {
    std::string text = "Debug.Print 1";
    for (int i = 0; i < count; ++i) text += " _" + end + "+ 1";
    return text;
  };
  struct Case {
    std::string code;
    unsigned codePage;
    std::string refusal;  // empty: written
    std::string written = "MsgBox \"" + std::string(1010, 'a') + "btn1\"";
  };
  const std::string refused = "msgbox [Qorvanette] The Control Coder's code for the Click event of btn1 changed nothing: "
                              "it would write ";
  const Case cases[] = {
      {"MsgBox \"" + std::string(1010, 'a') + "<Control Name>\"", 0, ""},
      {"MsgBox \"" + std::string(1011, 'a') + "<Control Name>\"", 0,
       refused + "a line of 1024 characters, and VB takes at most 1023. -> OK"},
      {"MsgBox \"" + kanji(600) + "\"", 932, "", "MsgBox \"" + kanji(600) + "\""},
      {"MsgBox \"" + kanji(1015) + "\"", 932, refused + "a line of 1024 characters, and VB takes at most 1023. -> OK"},
      {"Debug.Print 1\r\nMsgBox _", 0,
       refused + "a line continuation at the end of the code (MsgBox _), which VB would join to the blank line "
                 "before End Sub. -> OK"},
      {"MsgBox _\r\n  \r\n", 0,
       refused + "a line continuation at the end of the code (MsgBox _), which VB would join to the blank line "
                 "before End Sub. -> OK"},
      {continued(24, "\r\n"), 0, "", continued(24, "\r\n")},
      {continued(25, "\r\n"), 0, refused + "a statement of more than 24 line continuations, and VB takes at most 24. -> OK"},
      // A lone CR parts the lines as the module parts them.
      {continued(25, "\r"), 0, refused + "a statement of more than 24 line continuations, and VB takes at most 24. -> OK"},
      {"Debug.Print 1\rMsgBox _\r", 0,
       refused + "a line continuation at the end of the code (MsgBox _), which VB would join to the blank line "
                 "before End Sub. -> OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Write(Form({"txtOld"}, "", {"Option Explicit"}));
    Set("Control Defaulter\\P\\VB.CommandButton", "Name", "btn");
    {
      qvtest::CodePageInForce codePage(c.codePage);
      Set("Control Coder\\P\\VB.CommandButton", "Click()", c.code);
    }
    Set("Control Coder\\P\\VB.CommandButton", "Click()_CreateHeader", "0");
    Set("Control Coder\\P\\VB.CommandButton", "Click()_ErrorHandler", "");
    Set("Control Coder\\P\\VB.CommandButton", "Click()_ConfirmCode", "0");
    run.Limits = c.codePage ? "QORVANETTE_CODEPAGE=" + std::to_string(c.codePage) + " " : "";
    ASSERT_EQ(run.Run("designer frmMain\nadd-control VB.CommandButton\nsave\n", "P.vbp"), 0) << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    if (c.refusal.empty()) {
      EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
      EXPECT_EQ(Saved("frmMain.frm"),
                Form({"txtOld"}, DrawnButton("btn1"),
                     {"Option Explicit", "", "Private Sub btn1_Click()", "", c.written, "", "End Sub"}));
    } else {
      EXPECT_NE(run.Err.find(c.refusal), std::string::npos) << run.Err;
      EXPECT_EQ(Saved("frmMain.frm"), Form({"txtOld"}, DrawnButton("btn1"), {"Option Explicit"}));
    }
  }
  run.Limits.clear();
}

// ---- a removed or renamed control ----

// Text boxes txt and txt_Name, a function of the user's that starts with "txt_", and an event
// procedure of txt written in another letter case.
const Text kOwnCode = {"Option Explicit",
                       "",
                       "Private Sub txt_Change()",
                       "    txt.Tag = \"txt\"",
                       "End Sub",
                       "",
                       "Private Sub txt_Name_Change()",
                       "    txt_Name.Tag = txt.Text",
                       "End Sub",
                       "",
                       "Private Function txt_Helper() As String",
                       "    txt_Helper = txt.Text",
                       "End Function",
                       "",
                       "Private Sub Txt_KeyPress(KeyAscii As Integer)",
                       "    TXT.SelStart = 0",
                       "End Sub"};

TEST_F(ControlHooksQvide, RemovingOrRenamingAControlTouchesOnlyItsOwnEventProcedures) {
  const struct {
    const char* script;
    const char* question;  // the control the confirmation names; empty: none asked
    Text textBoxes;
    Text code;
  } cases[] = {
      {"remove txt\nanswer Yes\n",
       "txt",
       {"txt_Name"},
       {"Option Explicit", "", "Private Sub txt_Name_Change()", "    txt_Name.Tag = txt.Text", "End Sub", "",
        "Private Function txt_Helper() As String", "    txt_Helper = txt.Text", "End Function"}},
      // txt_Name's own event goes with it: its name is txt_Name's, "_" and one of its events.
      {"remove txt_Name\nanswer Yes\n",
       "txt_Name",
       {"txt"},
       {"Option Explicit", "", "Private Sub txt_Change()", "    txt.Tag = \"txt\"", "End Sub", "",
        "Private Function txt_Helper() As String", "    txt_Helper = txt.Text", "End Function", "",
        "Private Sub Txt_KeyPress(KeyAscii As Integer)", "    TXT.SelStart = 0", "End Sub"}},
      // Txt_KeyPress and TXT are txt's, whatever their letter case.
      {"rename txt txtAmount\n",
       "",
       {"txtAmount", "txt_Name"},
       {"Option Explicit", "", "Private Sub txtAmount_Change()", "    txtAmount.Tag = \"txt\"", "End Sub", "",
        "Private Sub txt_Name_Change()", "    txt_Name.Tag = txtAmount.Text", "End Sub", "",
        "Private Function txt_Helper() As String", "    txt_Helper = txtAmount.Text", "End Function", "",
        "Private Sub txtAmount_KeyPress(KeyAscii As Integer)", "    txtAmount.SelStart = 0", "End Sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Write(Form({"txt", "txt_Name"}, "", kOwnCode));
    Set("Options", "DeCoonDelC13", "1");
    Set("Options", "OfDelCoDCon14", "1");
    Set("Options", "gf3sdgsfg3sfg", "1");
    ASSERT_EQ(run.Run(std::string("designer frmMain\nselect-component modMain\n") + c.script + "save\n", "P.vbp"), 0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    const std::string question = "Remove the event procedures of control ";
    EXPECT_EQ(run.Err.find(question), *c.question ? run.Err.find(question + c.question + "?") : std::string::npos)
        << run.Err;
    // The designer closes the gap in the tab order a removed control leaves.
    EXPECT_EQ(Saved("frmMain.frm"), Form(c.textBoxes, "", c.code));
    ExpectOthersUnchanged();
  }
}

// Renaming one element of a control array leaves the array's code alone: the other element keeps
// the name, its Click procedure and its uses. A name holds the code page's letters: renaming txtGr
// never reaches into txtGröße.
TEST_F(ControlHooksQvide, RenameLeavesAControlArrayAndLongerNamesWithTheCodePagesLettersAlone) {
  const std::string grosse = "txtGr\xF6\xDF" "e";
  const std::string array = "   Begin VB.CommandButton Command1 \r\n      Index           =   1\r\n      TabIndex        =   3\r\n"
                            "   End\r\n   Begin VB.CommandButton Command1 \r\n      Index           =   0\r\n"
                            "      TabIndex        =   2\r\n   End\r\n";
  const Text code = {"Option Explicit",
                     "",
                     "Private Sub Command1_Click(Index As Integer)",
                     "    Command1(1).Caption = \"x\"",
                     "End Sub",
                     "",
                     "Private Sub " + grosse + "_Change()",
                     "    " + grosse + ".Tag = txtGr.Tag",
                     "End Sub"};
  Write(Form({"txtGr", grosse}, array, code));
  Set("Options", "gf3sdgsfg3sfg", "1");
  ASSERT_EQ(run.Run("designer frmMain\nrename Command1 cmdGo\nrename txtGr txtSmall\nsave\n", "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string saved = Saved("frmMain.frm");
  Text renamed = code;
  renamed[7] = "    " + grosse + ".Tag = txtSmall.Tag";
  const std::string wanted = vb::Join(renamed, "\r\n") + "\r\n";
  ASSERT_GE(saved.size(), wanted.size());
  EXPECT_EQ(saved.substr(saved.size() - wanted.size()), wanted);
  EXPECT_NE(saved.find("Begin VB.CommandButton cmdGo"), std::string::npos);
  ExpectOthersUnchanged();
}

// ---- Template Coder ----

// Whatever form the target's procedure already has, it counts as there: reported, not appended
// again; a second run appends nothing and reports every procedure.
TEST_F(ControlHooksQvide, TemplateCoderNeverDuplicatesAProcedureTheTargetHas) {
  const Text templateCode = {"Option Explicit",
                             "",
                             "Private Sub Text1_Change()",
                             "    Text1.Tag = 1",
                             "End Sub",
                             "",
                             "Private Function Text1_Helper() As Long",
                             "    Text1_Helper = Len(Text1.Text)",
                             "End Function"};
  // The copy takes the template procedure's own lines, after one blank line.
  const Text helperCopy = {"", "Private Function Text2_Helper() As Long", "    Text2_Helper = Len(Text2.Text)",
                           "End Function"};
  for (const char* existing : {"Sub Text2_Change()", "Static Sub Text2_Change()", "Friend Sub Text2_Change()",
                               "Public Function text2_change() As Long"}) {
    SCOPED_TRACE(existing);
    Text code = templateCode;
    for (const char* line : {"", existing, "End Sub"}) code.push_back(line);
    if (std::string(existing).find("Function") != std::string::npos) code.back() = "End Function";
    Write(Form({"Text1", "Text2"}, "", code));
    ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Template Coder\"\n"
                      "tick frmTemplateCoder.lvwTemplateProcedures Text1_Change\n"
                      "tick frmTemplateCoder.lvwTemplateProcedures Text1_Helper\n"
                      "tick frmTemplateCoder.lvwControls Text2\n"
                      "click frmTemplateCoder.cmdGenerateCode\n"
                      "tick frmTemplateCoder.lvwTemplateProcedures Text1_Change\n"
                      "tick frmTemplateCoder.lvwTemplateProcedures Text1_Helper\n"
                      "tick frmTemplateCoder.lvwControls Text2\n"
                      "click frmTemplateCoder.cmdGenerateCode\n"
                      "save\n",
                      "P.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    const std::string report = "msgbox [Qorvanette] These events already exist and were not altered - \\n\\n";
    EXPECT_NE(run.Err.find(report + "Text2_Change\\n\\n -> OK"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(report + "Text2_Change\\n\\nText2_Helper\\n\\n -> OK"), std::string::npos) << run.Err;
    code.insert(code.end(), helperCopy.begin(), helperCopy.end());
    EXPECT_EQ(Saved("frmMain.frm"), Form({"Text1", "Text2"}, "", code));
    ExpectOthersUnchanged();
  }
}

// A text box txt_Name's event is not a procedure of the text box txt: copying it from txt would
// write txtCity_Name_Change, a procedure of no control. Txt_KeyPress is txt's in any letter case,
// and its copy comes out under the target's name, TXT in it renamed too.
TEST_F(ControlHooksQvide, TemplateCoderListsTheControlsProceduresInAnyLetterCaseAndNoneOfAnotherControl) {
  Write(Form({"txt", "txt_Name", "txtCity"}, "", kOwnCode));
  ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Template Coder\"\n"
                    "tick frmTemplateCoder.lvwTemplateProcedures txt_Helper\n"
                    "read frmTemplateCoder.lvwTemplateProcedures\n"
                    "tick frmTemplateCoder.lvwTemplateProcedures txt_Helper\n"
                    "tick frmTemplateCoder.lvwTemplateProcedures Txt_KeyPress\n"
                    "tick frmTemplateCoder.lvwControls txtCity\n"
                    "click frmTemplateCoder.cmdGenerateCode\n"
                    "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "3 items, selected \"txt_Change\", checked \"txt_Helper\"\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  Text code = kOwnCode;
  for (const char* line : {"", "Private Sub txtCity_KeyPress(KeyAscii As Integer)", "    txtCity.SelStart = 0", "End Sub"})
    code.push_back(line);
  EXPECT_EQ(Saved("frmMain.frm"), Form({"txt", "txt_Name", "txtCity"}, "", code));
  ExpectOthersUnchanged();
}

// The copy renames whole names only, in any letter case: lblTxtLen and txtName stay.
TEST_F(ControlHooksQvide, TemplateCoderRenamesTheTemplatesWholeNameOnly) {
  const Text code = {"Option Explicit", "", "Private Sub txt_Change()",
                     "    lblTxtLen.Caption = Len(TXT.Text) + Len(txtName.Text) ' txt", "End Sub"};
  Write(Form({"txt", "txtCity"}, "", code));
  ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Template Coder\"\n"
                    "tick frmTemplateCoder.lvwTemplateProcedures txt_Change\n"
                    "tick frmTemplateCoder.lvwControls txtCity\n"
                    "click frmTemplateCoder.cmdGenerateCode\n"
                    "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  Text wanted = code;
  for (const char* line : {"", "Private Sub txtCity_Change()",
                           "    lblTxtLen.Caption = Len(txtCity.Text) + Len(txtName.Text) ' txtCity", "End Sub"})
    wanted.push_back(line);
  EXPECT_EQ(Saved("frmMain.frm"), Form({"txt", "txtCity"}, "", wanted));
  ExpectOthersUnchanged();
}

// ---- Copy and Paste Control Code ----

// The code of txt beside names that merely hold "txt".
const Text kLongerNames = {"Option Explicit", "", "Private Sub txt_Change()",
                           "    lblTxtLen.Caption = Len(txt.Text) + Len(txtName.Text) ' txt", "End Sub"};

// Copying a control's code takes only its own event procedures, in any letter case, and pasting
// renames them whatever their case; a control whose name merely begins another's procedures (txt
// beside txt_Name_Change and txt_Helper) has no event code: it is offered the paste.
TEST_F(ControlHooksQvide, ControlCodeIsCopiedAndPastedForTheControlsOwnEventsOnly) {
  const Text others = {"Option Explicit", "", "Private Sub txt_Name_Change()", "    txt_Name.Tag = txt.Text", "End Sub",
                       "", "Private Function txt_Helper() As String", "    txt_Helper = txt.Text", "End Function"};
  // Each copied procedure ends with a line break of its own: a blank line follows the paste.
  const struct {
    Text code;
    const char* from;
    const char* to;
    Text pasted;
  } cases[] = {
      {kOwnCode,
       "txt",
       "txtCity",
       {"", "Private Sub txtCity_Change()", "    txtCity.Tag = \"txtCity\"", "End Sub", "",
        "Private Sub txtCity_KeyPress(KeyAscii As Integer)", "    txtCity.SelStart = 0", "End Sub", ""}},
      {others,
       "txt_Name",
       "txt",
       {"", "Private Sub txt_Change()", "    txt.Tag = txt.Text", "End Sub", ""}},      // Whole names only: lblTxtLen and txtName are other controls, whatever their letters.
      {kLongerNames,
       "txt",
       "txtCity",
       {"", "Private Sub txtCity_Change()", "    lblTxtLen.Caption = Len(txtCity.Text) + Len(txtName.Text) ' txtCity",
        "End Sub", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Write(Form({"txt", "txt_Name", "txtCity"}, "", c.code));
    Set("Options", "SAD93ol168", "True");
    const std::string from = c.from, to = c.to;
    ASSERT_EQ(run.Run("designer frmMain\nselect-controls " + from + "\nmenu 21 \"Copy " + from +
                          " Code\"\nselect-controls " + to + "\nmenu 21 \"Paste " + from + " Code\"\nsave\n",
                      "P.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    Text code = c.code;
    code.insert(code.end(), c.pasted.begin(), c.pasted.end());
    EXPECT_EQ(Saved("frmMain.frm"), Form({"txt", "txt_Name", "txtCity"}, "", code));
    ExpectOthersUnchanged();
  }
}

}  // namespace
}  // namespace qvide::testing
