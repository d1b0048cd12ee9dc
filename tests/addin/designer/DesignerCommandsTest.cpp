// The form designer's context commands: their entries on the designer's menu, alignment and
// sizing, and the commands over the selected controls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "commands/IdeEventHooks.h"
#include "commands/Launchers.h"
#include "core/ToolIdentity.h"
#include "designer/DesignerCommands.h"
#include "host/HostTest.h"
#include "host/frmTimerForm.h"
#include "vbide/CodeModule.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/Conversions.h"

namespace qv::test {
namespace {

constexpr const char* kForm =
    "VERSION 5.00\r\n"
    "Begin VB.Form Form1 \r\n"
    "   Caption         =   \"Form1\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4680\r\n"
    "   ScaleHeight     =   3000\r\n"
    "   ScaleWidth      =   4680\r\n"
    "   Begin VB.Frame fraBox \r\n"
    "      Caption         =   \"Box\"\r\n"
    "      Height          =   2000\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   3000\r\n"
    "      Begin VB.TextBox txtInner \r\n"
    "         Height          =   315\r\n"
    "         Left            =   200\r\n"
    "         TabIndex        =   1\r\n"
    "         Top             =   400\r\n"
    "         Width           =   1000\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.Label Label1 \r\n"
    "      Caption         =   \"Name\"\r\n"
    "      Height          =   255\r\n"
    "      Left            =   3300\r\n"
    "      TabIndex        =   2\r\n"
    "      Top             =   200\r\n"
    "      Width           =   900\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdOK \r\n"
    "      Caption         =   \"OK\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   2000\r\n"
    "      TabIndex        =   3\r\n"
    "      Top             =   2400\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txtName \r\n"
    "      Height          =   315\r\n"
    "      Index           =   2\r\n"
    "      Left            =   3300\r\n"
    "      TabIndex        =   4\r\n"
    "      Top             =   700\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdCancel \r\n"
    "      Caption         =   \"Cancel\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   3200\r\n"
    "      TabIndex        =   5\r\n"
    "      Top             =   2400\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.CheckBox chkOne \r\n"
    "      TabIndex        =   6\r\n"
    "   End\r\n"
    "   Begin VB.CheckBox chkTwo \r\n"
    "      TabIndex        =   7\r\n"
    "   End\r\n"
    "   Begin VB.Image imgA \r\n"
    "      Height          =   480\r\n"
    "      Left            =   120\r\n"
    "      Top             =   2400\r\n"
    "      Width           =   480\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"Form1\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";

class DesignerCommandsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    WriteFile(dir_ / "Prj.vbp", "Type=Exe\r\nForm=Form1.frm\r\nName=\"Prj\"\r\nExeName32=\"Prj.exe\"\r\n");
    WriteFile(dir_ / "Form1.frm", kForm);
    vbe = std::make_unique<vbide::VBE>();
    vbe->OpenProject((dir_ / "Prj.vbp").string());
    InstallCommandRouting();
    InstallIdeHooks();
    InstallDesignerCommands();
  }

  std::shared_ptr<vbide::VBComponent> Form() { return vbe->VBProjects().Item(1)->VBComponents().Item("Form1"); }
  vbide::VBControl& Control(std::string_view name) { return *Form()->Designer()->VBControls().Item(name); }
  long Value(std::string_view control, std::string_view property) {
    return vb::CLng(Control(control).Properties(property).Value().ToText());
  }
  void Select(const std::vector<std::string>& names) { vbe->SelectControls(Form(), names); }
  void Click(std::string_view caption) { office::Click(*office::FindControl(Bar("21"), caption)); }

  // Connected with every designer entry wanted.
  Connect& ConnectAll(bool separator = true) {
    Disconnect(ConnectAddin());
    for (const char* key : {"sefghbserbgwuergw456erg", "dfghd56456gfhfghdg", "gfhdt345hdgfhdghsdgfh",
                            "rghgft3457hdjsjsfhjsgh", "SCCo128", "SCoDr133", "SSTO152", "fd345sfdghjsga",
                            "sd324srtgseg"})
      SetOption(std::string(key) + "ol168", "True");
    SetOption("greiwuh43hferwc3dsf", separator ? "True" : "False");
    return ConnectAddin();
  }
};

TEST_F(DesignerCommandsTest, EntriesStandInOrderWithOneSeparatorAndLeaveNothingBehind) {
  Connect& addin = ConnectAll();
  auto& bar = Bar("21");
  EXPECT_EQ(Texts(bar), (std::vector<std::string>{"Al&ign Left", "Alig&n Top", "E&xpand Width", "Expand &Height",
                                                  "Cont&rol Coder", "Control De&faulter", "S&et Tab Order"}));
  for (long i = 1; i <= bar.Controls().Count(); ++i)
    EXPECT_EQ(bar.Controls().Item(i)->BeginGroup(), i == 1) << i;
  EXPECT_TRUE(reports.empty());

  // The selection entries follow the selection; their faces leave the user's text in place.
  vb::Clipboard().SetText("the user's text");
  Select({"Label1", "cmdOK"});
  EXPECT_EQ(vb::Clipboard().GetText(), "the user's text");
  EXPECT_EQ(Texts(bar, 8), (std::vector<std::string>{"Se&lected Controls", "S&wap Controls"}));
  Disconnect(addin);
  EXPECT_EQ(bar.Controls().Count(), 0);
}

// A designer entry is its row: each entry of the connection is placed when its flag is on, with
// the row's caption and its sink bound, and runs its routine when clicked.
TEST_F(DesignerCommandsTest, EveryDesignerEntryRowIsPlacedAndBound) {
  Disconnect(ConnectAddin());
  for (const DesignerEntryRow& row : DesignerEntries()) SetOption(PlacementFlag(row.Key, SuffixFormDesigner), "True");
  Connect& addin = ConnectAddin();
  auto& bar = Bar("21");
  for (const DesignerEntryRow& row : DesignerEntries()) {
    SCOPED_TRACE(std::string(row.Caption));
    if (row.Placing == DesignerPlacing::Selection) continue;
    auto entry = office::FindControl(bar, row.Caption);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption(), row.Caption);
    EXPECT_EQ(addin.DesignerSink(row.Command).Control, entry);
    ASSERT_NE(addin.DesignerSink(row.Command).Events, nullptr);
    EXPECT_TRUE(addin.DesignerSink(row.Command).Events->IsBound());
  }
  Disconnect(addin);
  EXPECT_TRUE(reports.empty());
}

// The disconnection takes away the entries it made and nothing else on the designer's menu, not
// even an entry of the same caption that stood there before (another add-in's, or one left over).
TEST_F(DesignerCommandsTest, RemovalTakesExactlyTheEntriesPlaced) {
  Disconnect(ConnectAddin());
  auto& bar = Bar("21");
  std::vector<std::string> before;
  for (const DesignerEntryRow& row : DesignerEntries()) {
    bar.Controls().Add(office::msoControlButton)->Caption(DesignerEntryCaption(row, "cmdOK"));
    before.push_back(DesignerEntryCaption(row, "cmdOK"));
  }
  Connect& addin = ConnectAll();
  SetOption("SAD93ol168", "True");
  Form()->CodeModule()->InsertLines(2, "Private Sub cmdOK_Click()\r\nEnd Sub");
  Select({"Label1", "cmdOK"});
  Select({"cmdOK"});
  EXPECT_GT(bar.Controls().Count(), static_cast<long>(before.size()) + 7);
  Disconnect(addin);
  EXPECT_EQ(Texts(bar), before);
  EXPECT_TRUE(reports.empty());
}

TEST_F(DesignerCommandsTest, AlignmentPlacesTheFirstSelectedControlByItsSurroundings) {
  ConnectAll();
  const long formWidth = vb::CLng(Form()->Properties("Width").Value);
  const long formHeight = vb::CLng(Form()->Properties("Height").Value);
  Select({"cmdOK", "Label1"});
  Click("Expand Width");
  EXPECT_EQ(Value("cmdOK", "Left"), 105);
  EXPECT_EQ(Value("cmdOK", "Width"), formWidth - 350);
  EXPECT_EQ(Value("Label1", "Left"), 3300);  // only the first selected control moves
  Click("Expand Height");
  EXPECT_EQ(Value("cmdOK", "Top"), 300);
  EXPECT_EQ(Value("cmdOK", "Height"), formHeight - 975);

  Select({"txtInner"});
  Click("Expand Width");
  EXPECT_EQ(Value("txtInner", "Width"), 2780);
  Click("Expand Height");
  EXPECT_EQ(Value("txtInner", "Top"), 300);
  EXPECT_EQ(Value("txtInner", "Height"), 1500);

  // Indents of 0; Align Left and Align Top never change the size.
  SetOption("sdfgyhad5673567ukbgfaserg", "0");
  Select({"cmdCancel"});
  Click("Expand Width");
  EXPECT_EQ(Value("cmdCancel", "Width"), formWidth - 140);
  SetOption("asdfgj456ahdfygjsadfgsdfg", "50");
  Click("Align Top");
  Click("Align Left");
  EXPECT_EQ(Value("cmdCancel", "Top"), 50);
  EXPECT_EQ(Value("cmdCancel", "Height"), 375);
  EXPECT_TRUE(reports.empty());
}

TEST_F(DesignerCommandsTest, SelectedControlsListsNamesAndTabOrderFollowsTheSelection) {
  ConnectAll();
  Select({"Label1", "cmdOK", "txtName(2)"});
  Click("Selected Controls");
  EXPECT_EQ(vb::Clipboard().GetText(), "Label1\r\ncmdOK\r\ntxtName(2)\r\n");

  // Tab indexes 5, 1, 3 in the order selected become 5, 6, 7.
  Select({"cmdCancel", "txtInner", "cmdOK"});
  Click("Set Tab Order");
  EXPECT_EQ(Value("cmdCancel", "TabIndex"), 5);
  EXPECT_EQ(Value("txtInner", "TabIndex"), 6);
  EXPECT_EQ(Value("cmdOK", "TabIndex"), 7);
}

// An Image takes no tab index and leaves no gap in the run, wherever it stands in the selection.
TEST_F(DesignerCommandsTest, SetTabOrderNumbersOnlyTheSelectedControlsThatHaveATabIndex) {
  ConnectAll();
  struct Case {
    std::vector<std::string> selection;
    std::vector<std::string> order;  // the form's tab order afterwards
  };
  const Case cases[] = {
      {{"cmdOK", "imgA", "cmdCancel"},
       {"fraBox", "txtInner", "Label1", "cmdOK", "cmdCancel", "txtName", "chkOne", "chkTwo"}},
      {{"imgA", "txtInner", "chkOne"},
       {"fraBox", "txtInner", "chkOne", "Label1", "cmdOK", "cmdCancel", "txtName", "chkTwo"}},
  };
  for (const Case& c : cases) {
    Select(c.selection);
    Click("Set Tab Order");
    for (std::size_t i = 0; i < c.order.size(); ++i)
      EXPECT_EQ(Value(c.order[i], "TabIndex"), static_cast<long>(i)) << c.selection[0] << " " << c.order[i];
  }
  EXPECT_TRUE(reports.empty());
}

// Set Tab Order as the IDE would carry it out write by write: each TabIndex set in turn, every
// other control renumbered by each, a write that fails passed over.
void SetTabOrderOneByOne(const std::vector<vbide::VBControl*>& selection) {
  std::vector<vbide::VBControl*> run;
  for (auto* control : selection)
    if (control->Properties().Find("TabIndex")) run.push_back(control);
  if (run.empty()) return;
  const long base = vb::CLng(run.front()->Properties("TabIndex").Value().ToText());
  auto set = [](vbide::VBControl* control, long tabIndex) {
    try {
      control->Properties("TabIndex").SetValue(vbide::PropertyValue(tabIndex));
    } catch (const vb::VbError&) {
    }
  };
  for (std::size_t i = 1; i < run.size(); ++i) set(run[i], 32767);
  for (std::size_t i = 0; i < run.size(); ++i) set(run[i], base + static_cast<long>(i));
}

// The command ends where writing each TabIndex in turn ends: the numbers, whether the form is
// dirty, and the saved text, in which every control a write moved or passed has its line written
// anew (the file's lines are spelled by hand here, so each one rewritten shows).
TEST_F(DesignerCommandsTest, SetTabOrderEndsAsWritingEachTabIndexInTurn) {
  Connect& addin = ConnectAll();
  struct Case {
    const char* shape;
    std::vector<std::string> selection;
    std::pair<const char*, const char*> edit{};  // the file read with this line changed
    bool readOnly = false;
  };
  const Case cases[] = {
      {"reversed", {"chkTwo", "chkOne", "cmdCancel", "txtName(2)", "cmdOK", "Label1", "txtInner", "fraBox"}},
      {"a container after what it holds", {"txtInner", "fraBox", "cmdOK"}},
      {"a control array's element", {"txtName(2)", "Label1"}},
      {"controls without a tab index among them", {"imgA", "chkTwo", "imgA", "Label1"}},
      {"already in order, so moved away and back", {"cmdOK", "txtName(2)", "cmdCancel"}},
      {"from near the end, past it", {"chkTwo", "fraBox", "txtInner"}},
      {"one control", {"cmdCancel"}},
      {"a read-only form", {"cmdCancel", "cmdOK"}, {}, true},
      {"numbers past an Integer's range", {"cmdCancel", "chkOne", "chkTwo"}, {"TabIndex=5", "TabIndex=32766"}},
      {"a negative number in the file", {"fraBox", "cmdOK", "Label1"}, {"TabIndex=0", "TabIndex=-1"}},
  };
  for (const Case& c : cases) {
    std::string text = kForm;
    for (std::size_t at = 0; (at = text.find("TabIndex        =   ", at)) != std::string::npos;)
      text.replace(at, 20, "TabIndex=");
    if (c.edit.first) text.replace(text.find(c.edit.first), std::string_view(c.edit.first).size(), c.edit.second);
    WriteFile(dir_ / "Form1.frm", text);
    Form()->Reload();
    auto form = Form()->Designer();
    auto expected = vbide::ParseDesigner(text.substr(0, text.find("Attribute VB_Name")), vbide::DesignerKind::Form,
                                         "Form1.frm");
    std::vector<vbide::VBControl*> selection;
    addin.mobjSelectedControls.assign(1, nullptr);
    for (const auto& key : c.selection) {
      const std::string name = key.substr(0, key.find('('));
      const long index = key.find('(') == std::string::npos ? -1 : 2;
      for (const auto& control : form->VBControls())
        if (control->Name() == name && control->Index() == index) addin.mobjSelectedControls.push_back(control);
      for (const auto& control : expected->VBControls())
        if (control->Name() == name && control->Index() == index) selection.push_back(control.get());
    }
    ASSERT_EQ(selection.size(), c.selection.size()) << c.shape;
    form->SetReadOnly(c.readOnly);
    expected->SetReadOnly(c.readOnly);
    SetTabOrder(addin);
    SetTabOrderOneByOne(selection);
    std::string got, want;
    for (const auto& control : form->VBControls())
      if (control->Properties().Find("TabIndex")) got += control->Properties("TabIndex").Value().ToText() + " ";
    for (const auto& control : expected->VBControls())
      if (control->Properties().Find("TabIndex")) want += control->Properties("TabIndex").Value().ToText() + " ";
    EXPECT_EQ(got, want) << c.shape;
    EXPECT_EQ(form->IsDirty(), expected->IsDirty()) << c.shape;
    EXPECT_EQ(form->Text(), expected->Text()) << c.shape;
    form->SetReadOnly(false);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(DesignerCommandsTest, SwapExchangesPositionsOfExactlyTwoAndRefusesAReadOnlyForm) {
  Connect& addin = ConnectAll();
  Select({"Label1", "cmdOK"});
  Click("Swap Controls");
  EXPECT_EQ(Value("Label1", "Left"), 2000);
  EXPECT_EQ(Value("Label1", "Top"), 2400);
  EXPECT_EQ(Value("cmdOK", "Left"), 3300);
  EXPECT_EQ(Value("cmdOK", "Top"), 200);
  EXPECT_EQ(Value("cmdOK", "Width"), 1000);

  // Three selected: the entry goes, and the command would move nothing.
  Select({"Label1", "cmdOK", "cmdCancel"});
  EXPECT_EQ(addin.mobjSwapControlsCommandBar, nullptr);
  SwapControls(addin);
  EXPECT_EQ(Value("Label1", "Left"), 2000);

  ASSERT_EQ(chmod((dir_ / "Form1.frm").c_str(), 0444), 0);
  Select({"chkOne"});
  Select({"Label1", "cmdOK"});
  driver.Button(vb::vbOK);  // the read-only message (its text: the qvide script test)
  Click("Swap Controls");
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(Value("Label1", "Left"), 2000);
  EXPECT_EQ(Value("cmdOK", "Left"), 3300);
}

// A procedure written in both branches of an #If block is copied whole: both copies and the
// directives around them, so that the pasted code compiles as the original does.
TEST_F(DesignerCommandsTest, ControlCodeCopiesEveryCopyOfAProcedureWithItsDirectives) {
  ConnectAll();
  auto& code = *Form()->CodeModule();
  const std::string procedure =
      "#If Tracing Then\r\nPrivate Sub cmdOK_Click()\r\n    Debug.Print 1\r\nEnd Sub\r\n#Else\r\n"
      "Private Sub cmdOK_Click(): End Sub\r\n#End If";
  code.InsertLines(2, procedure + "\r\nPrivate Sub Helper()\r\nEnd Sub ' helper");
  SetOption("SAD93ol168", "True");
  Select({"cmdOK"});
  Click("Copy cmdOK Code");
  EXPECT_EQ(vb::FormInstance<frmTimerForm>().GetControlCodeForClass("CommandButton"), procedure + "\r\n");
  EXPECT_TRUE(reports.empty());
}

TEST_F(DesignerCommandsTest, ControlCodeIsCopiedOnceSwitchedOnAndPastedUnderTheNewName) {
  Connect& addin = ConnectAll();
  auto& code = *Form()->CodeModule();
  code.InsertLines(2, "\r\nPrivate Sub cmdOK_Click()\r\n    cmdOK.Caption = \"cmdOKs\"\r\nEnd Sub\r\n\r\n");
  // Switched on after the connection: the copy is kept all the same.
  SetOption("SAD93ol168", "True");
  Select({"cmdOK"});
  Click("Copy cmdOK Code");
  Select({"cmdCancel"});
  ASSERT_NE(addin.mobjPasteControlCode, nullptr);

  const std::string before = code.Lines(1, code.CountOfLines());
  ASSERT_EQ(chmod((dir_ / "Form1.frm").c_str(), 0444), 0);
  driver.Button(vb::vbOK);
  Click("Paste cmdOK Code");
  EXPECT_EQ(driver.Pending(), 0u);  // the read-only message was shown
  EXPECT_EQ(code.Lines(1, code.CountOfLines()), before);
  ASSERT_EQ(chmod((dir_ / "Form1.frm").c_str(), 0644), 0);

  Click("Paste cmdOK Code");
  // After the last line of code, before the blank lines; the copy was the procedure's whole
  // range (the blank line above it, and as the module's last one the blank lines below it). Only
  // whole names are renamed: the text cmdOKs is no name of the control.
  EXPECT_EQ(code.Lines(1, code.CountOfLines()),
            "Option Explicit\r\n\r\nPrivate Sub cmdOK_Click()\r\n    cmdOK.Caption = \"cmdOKs\"\r\nEnd Sub\r\n"
            "\r\nPrivate Sub cmdCancel_Click()\r\n    cmdCancel.Caption = \"cmdOKs\"\r\nEnd Sub\r\n"
            "\r\n\r\n\r\n\r\n");

  // A control without code: the message, and the copy stays for the next paste.
  Select({"Label1"});
  driver.Button(vb::vbOK);
  CopyControlCode(addin, *Bar("21").Controls().Item(1));
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(gstrCopyControlName, "cmdOK");
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
