// The MsgBox Builder: the statements it copies and pastes, and the rules of its window.
#include <gtest/gtest.h>

#include "BuildersTest.h"
#include "builders/frmMsgboxBuilder.h"
#include "core/modGeneral.h"
#include "forms/Automation.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

class MsgBoxBuilderTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CreateDefaultSettings();
    w = &vb::FormInstance<frmMsgboxBuilder>();
    w->VBInstance = &vbe;
    w->Show();
  }

  static void Set(const std::string& control, const std::string& value) {
    va::SetValue("frmMsgboxBuilder." + control, value);
  }
  static void Click(const std::string& control) { va::Click("frmMsgboxBuilder." + control); }

  // The worked choices: Are you sure? / Delete, Yes and No, the question icon.
  void AreYouSure() {
    Set("txtCaption", "Are you sure?");
    Set("txtTitle", "Delete");
    Set("imgcboButtons", "X4");
    Click("cmdQuestion");
  }

  std::string Copied(const std::string& form) {
    Set("cboOptions", form);
    Click("cmdCopyToClipboard");
    return vb::Clipboard().GetText();
  }

  frmMsgboxBuilder* w = nullptr;
};

TEST_F(MsgBoxBuilderTest, CopyPutsEachFormOfTheStatementOnTheClipboard) {
  AreYouSure();
  const std::string args = "\"Are you sure?\", vbYesNo + vbQuestion, \"Delete\"";
  EXPECT_EQ(Copied(""), "MsgBox " + args);
  EXPECT_EQ(Copied("Use Variable"), "intMsgBox = MsgBox(" + args + ")");
  EXPECT_EQ(Copied("Use If"), "If MsgBox(" + args + ") = vbYes then\r\n\r\nEnd if");
  EXPECT_EQ(Copied("Select Case"),
            "Select case msgbox(" + args + ")\r\n\r\n\tcase vbYes: \r\n\r\n\tcase vbNo: \r\n\r\nEnd Select");
  Set("imgcboModal", "System");
  EXPECT_EQ(Copied(""), "MsgBox \"Are you sure?\", vbYesNo + vbSystemModal + vbQuestion, \"Delete\"");
  Click("cmdQuestion");
  Set("imgcboModal", "");
  Set("imgcboButtons", "X0");
  EXPECT_EQ(Copied("Select Case"), "Select case msgbox(\"Are you sure?\", vbOKOnly, \"Delete\")\r\n\r\n\tcase vbok: \r\n\r\nEnd Select");

  // A name typed with blanks keeps them, and Copy stores it for the next opening.
  Set("cboOptions", "Use Variable");
  Set("txtVariable", " intAnswer ");
  EXPECT_EQ(Copied("Use Variable"), " intAnswer  = MsgBox(\"Are you sure?\", vbOKOnly, \"Delete\")");
  EXPECT_EQ(Options::ReadText("asdfsdfsdfsdf378asdfdfsdf"), " intAnswer ");

  // A prompt or title holding a double quote is written as VB reads it back: the quote doubled.
  Set("txtCaption", "Say \"yes\"");
  Set("txtTitle", "\"");
  EXPECT_EQ(Copied(""), "MsgBox \"Say \"\"yes\"\"\", vbOKOnly, \"\"\"\"");
  EXPECT_TRUE(reports.empty());
}

TEST_F(MsgBoxBuilderTest, TheWindowsRulesForFormsIconsButtonsAndSize) {
  // After loading: OK only, no icon, the plain statement, variable and return list hidden.
  EXPECT_EQ(w->imgcboButtons.SelectedItem()->Key(), "X0");
  EXPECT_FALSE(w->txtVariable.Visible());
  EXPECT_FALSE(w->imgcboEquals.Visible());
  EXPECT_EQ(w->ImageList1.ListImages().Count(), 27);
  EXPECT_EQ(w->iltEquals.ListImages().Count(), 21);
  EXPECT_EQ(w->ImageList1.ListImages().Item("AbortRetryIgnoreXP").Picture->Width, 237);
  EXPECT_EQ(w->iltEquals.ListImages().Item("Ignore2000").Picture->Height, 23);

  Set("imgcboButtons", "X3");
  Set("cboOptions", "Use If");
  ASSERT_TRUE(w->imgcboEquals.Visible());
  Text keys;
  for (const auto& item : w->imgcboEquals.ComboItems()) keys.push_back(item->Key());
  EXPECT_EQ(keys, (Text{"XYes95", "XNo95", "XCancel95"}));
  EXPECT_EQ(w->imgcboEquals.SelectedItem()->Key(), "XYes95");
  Set("imgcboButtons", "X2");
  EXPECT_EQ(w->imgcboEquals.SelectedItem()->Key(), "XAbort95");

  Click("cmdQuestion");
  Click("cmdQuestion");
  EXPECT_EQ(w->picSelectedIcon.Picture(), nullptr);
  Click("cmdCritical");
  Click("cmdQuestion");
  EXPECT_EQ(w->picSelectedIcon.Picture()->Name, "Question95");

  // An empty variable name disables Copy and Paste until another form is chosen.
  Set("cboOptions", "Use Variable");
  Set("txtVariable", "  ");
  EXPECT_FALSE(w->cmdCopyToClipboard.Enabled());
  EXPECT_FALSE(w->cmdPasteCode.Enabled());
  Set("cboOptions", "Select Case");
  EXPECT_TRUE(w->cmdPasteCode.Enabled());

  w->Move(0, 0, 9000, 2000);
  EXPECT_EQ(w->Width(), 5310);
  EXPECT_EQ(w->Height(), 4620);
}

TEST_F(MsgBoxBuilderTest, PasteWritesAtTheCaretKeepingTheLinesText) {
  AreYouSure();
  auto module = Component(vbide::vbext_ct_StdModule, "modAsk", {"Sub Ask()", "        ", "    Beep", "End Sub"});
  vbe.SetSelectedVBComponent(module);
  auto pane = module->CodeModule()->CodePane();
  const std::string args = "\"Are you sure?\", vbYesNo + vbQuestion, \"Delete\"";
  struct Case {
    const char* form;
    long line, column;
    Text expected;
  };
  const Case cases[] = {
      {"Use If", 2, 9,
       {"Sub Ask()", "        If MsgBox(" + args + ") = vbYes then", "", "        End if", "    Beep", "End Sub"}},
      {"Select Case", 2, 9,
       {"Sub Ask()", "        Select case msgbox(" + args + ")", "", "        \tcase vbYes: ", "", "        \tcase vbNo: ",
        "", "        End Select", "    Beep", "End Sub"}},
      // At column 1 of a line of code the statement goes above it, never joined to it; the
      // module's last line is treated like any other.
      {"", 3, 1, {"Sub Ask()", "        ", "MsgBox " + args, "    Beep", "End Sub"}},
      {"", 4, 1, {"Sub Ask()", "        ", "    Beep", "MsgBox " + args, "End Sub"}},
  };
  const Text original = LinesOf(*module->CodeModule());
  for (const Case& c : cases) {
    module->CodeModule()->DeleteLines(1, module->CodeModule()->CountOfLines());
    module->CodeModule()->InsertLines(1, vb::Join(original, "\r\n"));
    pane->SetSelection(c.line, vb::Column(c.column), c.line, vb::Column(c.column));
    Set("cboOptions", c.form);
    Click("cmdPasteCode");
    EXPECT_EQ(LinesOf(*module->CodeModule()), c.expected) << c.form << " " << c.line;
  }

  // A read-only module stays as it was; a component without code is refused.
  const Text before = LinesOf(*module->CodeModule());
  MakeReadOnly(*module);
  driver.Button(vb::vbOK);
  Click("cmdPasteCode");
  EXPECT_EQ(LinesOf(*module->CodeModule()), before);
  vb::WriteFileAtomic(dir_ / "Notes.txt", "notes");
  vbe.SetSelectedVBComponent(project->VBComponents().AddFile(vb::PathText(dir_ / "Notes.txt")));
  driver.Button(vb::vbOK);
  Click("cmdPasteCode");
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] Either the file modAsk is readonly or it's checked in within "
                                   "Source Code control. -> OK",
                                   "msgbox [Qorvanette] Select a valid module type! -> OK"}));
  EXPECT_TRUE(reports.empty());
}

// A caption, title or variable set past its box's MaxLength, as a paste does, keeps whole
// characters in every double-byte page: the statement pasted into the module reads in the page.
TEST_F(MsgBoxBuilderTest, ABoxSetPastItsLengthPastesWholeCharacters) {
  int made = 0;
  ForEachValuePastItsLength({"txtTitle", "txtCaption", "txtVariable"}, [&](const char* box, const std::string& value) {
    AreYouSure();
    Set("cboOptions", "Use Variable");
    Set("txtVariable", "intAnswer");
    Set(box, value);
    auto module = Component(vbide::vbext_ct_StdModule, "modAsk" + std::to_string(++made), {"Sub Ask()", "", "End Sub"});
    vbe.SetSelectedVBComponent(module);
    module->CodeModule()->CodePane()->SetSelection(2, 1, 2, 1);
    Click("cmdPasteCode");
    EXPECT_EQ(module->CodeModule()->CountOfLines(), 3);
    for (const std::string& line : LinesOf(*module->CodeModule())) EXPECT_TRUE(ReadsWhole(line)) << line;
  });
  EXPECT_TRUE(reports.empty());
}

// The caret far out on a blank line: the statement there would pass what VB loads, so nothing is
// pasted, and the person is told why.
TEST_F(MsgBoxBuilderTest, PasteRefusesAStatementLongerThanVbLoads) {
  AreYouSure();
  const Text lines{"Sub Ask()", std::string(990, ' '), "End Sub"};
  auto module = Component(vbide::vbext_ct_StdModule, "modAsk", lines);
  vbe.SetSelectedVBComponent(module);
  module->CodeModule()->CodePane()->SetSelection(2, 991, 2, 991);
  driver.Button(vb::vbOK);
  Click("cmdPasteCode");
  EXPECT_EQ(LinesOf(*module->CodeModule()), lines);
  const Text shown = Lines("msgbox");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("msgbox [Qorvanette] The MsgBox Builder changed nothing: it would write a line of ", 0), 0u)
      << shown[0];
}

// The caret in a continued statement, a literal or a comment: the statement goes above or below
// the whole statement, which keeps every character; an End line keeps the procedure's code above it.
TEST_F(MsgBoxBuilderTest, PasteNeverCutsTheStatementTheCaretIsIn) {
  AreYouSure();
  const Text original = {"Sub Ask()", "    s = Format$(a, _", "        \"hello world\") ' say hi", "End Sub"};
  auto module = Component(vbide::vbext_ct_StdModule, "modAsk", original);
  vbe.SetSelectedVBComponent(module);
  auto pane = module->CodeModule()->CodePane();
  const std::string plain = "MsgBox \"Are you sure?\", vbYesNo + vbQuestion, \"Delete\"";
  const Text below = {original[0], original[1], original[2], "    " + plain, original[3]};
  const Text above = {original[0], "    " + plain, original[1], original[2], original[3]};
  struct Case {
    long line, column;
    const Text& expected;
  } cases[] = {
      {2, 21, below},  // the end of the continued line
      {2, 12, below},  // its middle
      {3, 1, below},   // column 1 of the continuation
      {3, 16, below},  // inside "hello world"
      {3, 31, below},  // inside the comment
      {2, 5, above},   // before the statement's code
  };
  for (const Case& c : cases) {
    auto& cm = *module->CodeModule();
    cm.DeleteLines(1, cm.CountOfLines());
    cm.InsertLines(1, vb::Join(original, "\r\n"));
    pane->SetSelection(c.line, vb::Column(c.column), c.line, vb::Column(c.column));
    Click("cmdPasteCode");
    EXPECT_EQ(LinesOf(cm), c.expected) << c.line << " " << c.column;
  }
  // On the End line the statement stays inside the procedure.
  auto& cm = *module->CodeModule();
  cm.DeleteLines(1, cm.CountOfLines());
  cm.InsertLines(1, vb::Join(original, "\r\n"));
  pane->SetSelection(4, 8, 4, 8);
  Click("cmdPasteCode");
  EXPECT_EQ(LinesOf(cm), (Text{original[0], original[1], original[2], plain, original[3]}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(MsgBoxBuilderTest, ThePreviewShowsTheComposedBox) {
  AreYouSure();
  Set("imgcboModal", "System");
  driver.Button(vb::vbYes);
  Click("cmdView");
  EXPECT_EQ(Lines("msgbox"), Text{"msgbox [Delete] Are you sure? -> Yes"});
}

// Carets where VB takes no statement: the statement goes to the nearest place in the procedure
// that holds the caret, or nothing is pasted and the person is told why.
TEST_F(MsgBoxBuilderTest, PasteWritesOnlyWhereAStatementMayStart) {
  const Text original = {"Option Explicit",                // 1
                         "Private Enum E",                 // 2
                         "    A",                          // 3
                         "End Enum",                       // 4
                         "Sub Ask()",                      // 5
                         "    Select Case k",              // 6
                         "    Case 1",                     // 7
                         "    End Select",                 // 8
                         "End Sub",                        // 9
                         "Public Sub Reset(): End Sub",    // 10
                         "#If VBA7 Then",                  // 11
                         "Sub Hook(ByVal h As LongPtr)",   // 12
                         "#Else",                          // 13
                         "Sub Hook(ByVal h As Long)",      // 14
                         "#End If",                        // 15
                         "    h = 0",                      // 16
                         "End Sub"};                       // 17
  auto module = Component(vbide::vbext_ct_StdModule, "modAsk", original);
  vbe.SetSelectedVBComponent(module);
  auto& cm = *module->CodeModule();
  const std::string plain = "    MsgBox \"\", vbOKOnly, \"\"";
  auto with = [&](long at) {
    Text lines = original;
    lines.insert(lines.begin() + at - 1, plain);
    return lines;
  };
  struct Case {
    long line, column;
    long at;  // where the statement lands; 0: nothing is pasted
  } cases[] = {
      {2, 1, 0},  {3, 5, 0}, {4, 1, 0},     // the declarations, an Enum's members
      {6, 18, 6},                           // behind Select Case: not before its first Case
      {5, 1, 6},                            // column 1 of a title: in its body, not after the previous End
      {10, 1, 0}, {10, 20, 0},              // a procedure written on one line
      {12, 1, 16}, {13, 1, 16}, {14, 3, 16},  // the two titles of an #If pair and the #Else between them
  };
  int refusals = 0;
  for (const Case& c : cases) {
    cm.DeleteLines(1, cm.CountOfLines());
    cm.InsertLines(1, vb::Join(original, "\r\n"));
    cm.CodePane()->SetSelection(c.line, vb::Column(c.column), c.line, vb::Column(c.column));
    if (c.at == 0) {
      driver.Button(vb::vbOK);
      ++refusals;
    }
    Click("cmdPasteCode");
    EXPECT_EQ(LinesOf(cm), c.at == 0 ? original : with(c.at)) << c.line << " " << c.column;
  }
  const Text shown = Lines("msgbox");
  ASSERT_EQ(static_cast<int>(shown.size()), refusals);
  EXPECT_EQ(shown[0], "msgbox [Qorvanette] The MsgBox Builder changed nothing: there is no place for a statement at "
                      "the cursor. Put the cursor inside the body of a procedure. -> OK");
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
