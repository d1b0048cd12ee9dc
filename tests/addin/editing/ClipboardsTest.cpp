// The clipboards' rules and the custom utilities' runner and store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builders/BuildersTest.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "editing/frmCustomUtilities.h"
#include "editing/modCustomUtilities.h"
#include "editing/modEnhancedClipboard.h"
#include "editing/modMultiClipboard.h"
#include "forms/Automation.h"
#include "registry/Settings.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/Shell.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

class ClipboardsTest : public BuildersTest {
 protected:
  void TearDown() override {
    mstrEnhancedClipboard.clear();
    BuildersTest::TearDown();
  }
};

TEST_F(ClipboardsTest, CaptionsAreShortenedAsTheMenuShowsThem) {
  const std::string line35(35, 'x'), line36(36, 'y');
  for (const auto& [text, caption] : std::vector<std::pair<std::string, std::string>>{
           {line35, line35},
           {line36, std::string(32, 'y') + "..."},
           {"abc\r\ndef", "abc..."},
           {"\r\nabc\r\ndef", "abc\r\ndef"},
           {"a\r\nb", "\nb"},
       })
    EXPECT_EQ(ShortenClipCaption(text), caption) << text;
}

TEST_F(ClipboardsTest, CopiesAppendWithOrWithoutABlankLineAndPasteGoesInAtTheCursor) {
  Options::WriteText("sfdSGRT45frsdfgstr", "1");
  EnhancedClipboardCopy("t1");
  EnhancedClipboardCopy("t2");
  EXPECT_EQ(mstrEnhancedClipboard, "\r\nt1\r\n\r\nt2");
  mstrEnhancedClipboard = "  ";  // blanks count as empty
  Options::WriteText("sfdSGRT45frsdfgstr", "0");
  EnhancedClipboardCopy("t1");
  EnhancedClipboardCopy("t2");
  EXPECT_EQ(mstrEnhancedClipboard, "t1\r\nt2");

  // Whole lines above the statement at the cursor, wherever in its line the cursor stands.
  Options::WriteText("ergrb4345cF4c", "0");
  auto component = Component(vbide::vbext_ct_StdModule, "modPaste", {"Sub S()", "x = ab", "y", "End Sub"});
  auto pane = vbe.OpenCodeWindow(component);
  auto& cm = *component->CodeModule();
  bool stillFilled = false;
  mstrEnhancedClipboard = "Z";
  pane->SetSelection(2, 6, 2, 6);
  EnhancedClipboardPaste(&cm, stillFilled);
  pane->SetSelection(4, 1, 4, 1);
  EnhancedClipboardPaste(&cm, stillFilled);
  EXPECT_EQ(LinesOf(cm), (Text{"Sub S()", "Z", "x = ab", "Z", "y", "End Sub"}));
  EXPECT_TRUE(stillFilled);
  Options::WriteText("ergrb4345cF4c", "1");
  EnhancedClipboardPaste(&cm, stillFilled);
  EXPECT_FALSE(stillFilled);
  EXPECT_EQ(mstrEnhancedClipboard, "");
  EXPECT_TRUE(reports.empty());
}

// Whole lines go in before the statement the cursor is in, never between a continued statement's
// lines; nor between a Select Case and its first Case.
TEST_F(ClipboardsTest, EnhancedPasteKeepsStatementsWhole) {
  Options::WriteText("ergrb4345cF4c", "0");  // keep the buffer after a paste
  auto component = Component(vbide::vbext_ct_StdModule, "modPaste",
                             {"Sub Go()", "    a = 1 + _", "        2", "    Select Case a", "    Case 3", "    End Select",
                              "End Sub"});
  auto pane = vbe.OpenCodeWindow(component);
  auto& cm = *component->CodeModule();
  bool stillFilled = false;
  mstrEnhancedClipboard = "    Z";
  pane->SetSelection(3, 1, 3, 1);
  EnhancedClipboardPaste(&cm, stillFilled);
  pane->SetSelection(6, 1, 6, 1);
  EnhancedClipboardPaste(&cm, stillFilled);
  EXPECT_EQ(LinesOf(cm), (Text{"Sub Go()", "    Z", "    a = 1 + _", "        2", "    Z", "    Select Case a",
                               "    Case 3", "    End Select", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// Statements VB runs go only into a procedure's body; declarations may go into the declarations.
TEST_F(ClipboardsTest, EnhancedPasteOfStatementsKeepsOutOfTheDeclarations) {
  Options::WriteText("ergrb4345cF4c", "0");  // keep the buffer after a paste
  auto component =
      Component(vbide::vbext_ct_StdModule, "modPaste", {"Option Explicit", "Dim m As Long", "Sub Go()", "End Sub"});
  auto pane = vbe.OpenCodeWindow(component);
  auto& cm = *component->CodeModule();
  bool stillFilled = false;
  mstrEnhancedClipboard = "Z\r\nm = 2";
  pane->SetSelection(2, 1, 2, 1);
  driver.Button(vb::vbOK);  // "... changed nothing: there is no place for a statement at the cursor ..."
  EnhancedClipboardPaste(&cm, stillFilled);
  EXPECT_TRUE(stillFilled);
  EXPECT_EQ(LinesOf(cm), (Text{"Option Explicit", "Dim m As Long", "Sub Go()", "End Sub"}));
  mstrEnhancedClipboard = "Private Const K = 1\r\nPrivate Type T\r\n    a As Long\r\nEnd Type";
  EnhancedClipboardPaste(&cm, stillFilled);
  EXPECT_EQ(LinesOf(cm), (Text{"Option Explicit", "Private Const K = 1", "Private Type T", "    a As Long", "End Type",
                               "Dim m As Long", "Sub Go()", "End Sub"}));
}

// Each kind of block where VB takes it, wherever the cursor stands in its line: declarations in
// the declarations (never between procedures nor inside a Type), a procedure between procedures
// (never in a body nor above Option), statements whole above the statement at the cursor. A block
// no place takes, or with a line longer than VB loads, is refused and the buffer kept.
TEST_F(ClipboardsTest, EnhancedPastePutsEachKindOfBlockWhereVbTakesIt) {
  Options::WriteText("ergrb4345cF4c", "0");
  const Text base{"Option Explicit", "Private Type Rec", "    a As Long", "End Type", "",
                  "Sub A()",         "    Debug.Print 1", "End Sub",   "", "Sub B()", "End Sub"};
  const std::string declaration = "Private mlngX As Long", procedure = "Private Sub C()\r\n    Debug.Print 3\r\nEnd Sub";
  const std::string event = "Public Event Changed()\r\nImplements IThing";
  const struct {
    std::string buffer;
    long line, column;
    long place;  // 0: refused
    vbide::vbext_ComponentType type = vbide::vbext_ct_StdModule;
  } cases[] = {
      {declaration, 9, 1, 5},  // the blank line between two procedures
      {declaration, 3, 5, 2},  // a Type's member line
      {procedure, 7, 5, 9},    // another procedure's body: below its End
      {procedure, 1, 1, 5},    // line 1: below the declarations
      {"    Debug.Print 3", 7, 10, 7},  // past column 1: above the statement, the line left whole
      {"Dim n As Long", 1, 1, 2},
      {declaration + "\r\n    Debug.Print 3", 7, 5, 0},
      {"    Debug.Print 3", 3, 5, 0},  // a statement in a declaration line: no body near
      {"    Debug.Print \"" + std::string(1100, 'x') + "\"", 7, 1, 0},
      {event, 7, 5, 0},                                  // a standard module takes no Event nor Implements
      {event, 7, 5, 5, vbide::vbext_ct_ClassModule},     // a class takes them in its declarations
      {"Private WithEvents mSrc As clsSrc", 4, 1, 5, vbide::vbext_ct_ClassModule},  // a Type's End line: below it
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffer.substr(0, 40));
    auto component = Component(c.type, "modKinds" + std::to_string(++n), base);
    auto pane = vbe.OpenCodeWindow(component);
    auto& cm = *component->CodeModule();
    mstrEnhancedClipboard = c.buffer;
    pane->SetSelection(c.line, vb::Column(c.column), c.line, vb::Column(c.column));
    if (c.place == 0) driver.Button(vb::vbOK);
    bool stillFilled = false;
    EnhancedClipboardPaste(&cm, stillFilled);
    Text expected = base;
    if (c.place != 0) {
      const std::vector<std::string> lines = vb::Split(c.buffer, "\r\n");
      expected.insert(expected.begin() + (c.place - 1), lines.begin(), lines.end());
    }
    EXPECT_EQ(LinesOf(cm), expected);
    EXPECT_TRUE(stillFilled);
  }
  const Text told = Lines("msgbox");
  ASSERT_EQ(told.size(), 4u);
  EXPECT_NE(told[0].find("The Enhanced Clipboard changed nothing: the lines mix declarations with statements, and "
                         "no one place in a module takes both. Paste each kind on its own."),
            std::string::npos);
  EXPECT_NE(told[1].find("The Enhanced Clipboard changed nothing: there is no place"), std::string::npos);
  EXPECT_NE(told[2].find("The Enhanced Clipboard changed nothing: it would write a line of 1118 characters"),
            std::string::npos);
  EXPECT_NE(told[3].find("The Enhanced Clipboard changed nothing: a standard module takes no Event, Implements or "
                         "WithEvents line."),
            std::string::npos);
  EXPECT_TRUE(reports.empty());
}

// What the clipboards copy is the selection character for character: whole lines dragged down to
// column 1 of the line below (a blank one too) are those lines whole, with their line break.
TEST_F(ClipboardsTest, ASelectionIsCopiedCharacterForCharacter) {
  auto component = Component(vbide::vbext_ct_StdModule, "modSelect",
                             {"Option Explicit", "Private mlngX As Long", "", "Sub S()", "End Sub"});
  auto pane = vbe.OpenCodeWindow(component);
  const struct {
    long sl, sc, el, ec;
    std::string text;
  } cases[] = {
      {2, 1, 3, 1, "Private mlngX As Long\r\n"},
      {2, 3, 3, 1, "ivate mlngX As Long\r\n"},
      {1, 8, 2, 3, "Explicit\r\nPr"},
      {2, 9, 2, 14, "mlngX"},
      {3, 1, 5, 1, "\r\nSub S()\r\n"},
  };
  for (const auto& c : cases) {
    pane->SetSelection(c.sl, vb::Column(c.sc), c.el, vb::Column(c.ec));
    EXPECT_EQ(Get_Selected_Code_Text(vbe), c.text) << c.sl << "," << c.sc << " - " << c.el << "," << c.ec;
  }
}

TEST_F(ClipboardsTest, AUtilityStartsItsProgramWithOneArgumentAndNoShell) {
  auto component = Component(vbide::vbext_ct_StdModule, "modTool", {"x"});
  MakeReadOnly(*component);  // gives the module a file
  vbe.SetSelectedVBComponent(component);
  const std::string module = component->FileNames(1);
  RunCustomUtility(vbe, "C:\\Tools\\Check.exe", "{Active Module};{active module}", true);
  RunCustomUtility(vbe, "C:\\Tools\\Check.exe", "", false);
  vbe.SetSelectedVBComponent(nullptr);
  RunCustomUtility(vbe, "C:\\Tools\\Other.exe", "--all", false);  // needs no component
  EXPECT_EQ(vb::RecordedPrograms(), (std::vector<Text>{{"C:\\Tools\\Check.exe", module + ";{active module}"},
                                                       {"C:\\Tools\\Check.exe"},
                                                       {"C:\\Tools\\Other.exe", "--all"}}));
  EXPECT_EQ(vb::RecordedProgramStyles(), (std::vector<int>{3, 1, 1}));

  // A program that cannot start is reported: one missing as not found, one there without the right
  // to run it as denied.
  const std::filesystem::path notRunnable =
      vb::TempFolder() / ("qv-utility-" + std::to_string(::getpid()) + ".sh");
  std::ofstream(notRunnable) << "#!/bin/sh\n";
  std::filesystem::permissions(notRunnable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  vb::RecordPrograms(false);
  RunCustomUtility(vbe, "/no/such/program", "", false);
  RunCustomUtility(vbe, notRunnable.string(), "", false);
  vb::RecordPrograms(true);
  std::filesystem::remove(notRunnable);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Number, vb::vbErrFileNotFound);
  EXPECT_NE(reports[0].Source.find(".Connect.RunCustomUtility"), std::string::npos);
  EXPECT_EQ(reports[1].Number, vb::vbErrPermissionDenied);
  EXPECT_EQ(reports[1].Description, "Permission denied: " + notRunnable.string());
}

// The placeholders are found by character: double-byte text in front of one is copied whole, and
// a character whose second byte is "{" (ボ, 83 7B) starts none.
TEST_F(ClipboardsTest, AUtilitysPlaceholdersAreFilledByCharacter) {
  const qvtest::CodePageInForce shiftJis(932);
  auto component = Component(vbide::vbext_ct_StdModule, "modTool", {"x"});
  MakeReadOnly(*component);
  vbe.SetSelectedVBComponent(component);
  const std::string module = component->FileNames(1);
  const std::string project = vbe.ActiveVBProject()->FileName();
  RunCustomUtility(vbe, "tool", vb::Utf8ToAnsi("--title=表示ファイル {Active Module} end ボActive Module}{Active Project}"),
                   false);
  EXPECT_EQ(vb::RecordedPrograms(),
            (std::vector<Text>{{"tool", "--title=表示ファイル " + module + " end ボActive Module}" + project}}));
}

TEST_F(ClipboardsTest, APathWithASemicolonIsRefused) {
  const std::string folder = (vb::TempFolder()).string();
  auto& window = vb::FormInstance<frmCustomUtilities>();
  window.Show();
  va::SetValue("frmCustomUtilities.txtName", "Check");
  va::SetValue("frmCustomUtilities.txtPath", folder + "/a;b.exe");
  driver.Button(vb::vbOK);
  va::Click("frmCustomUtilities.cmdUpdate");
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] You must enter a valid path! -> OK"}));
  va::SetValue("frmCustomUtilities.txtPath", folder + "/check.exe");
  va::Click("frmCustomUtilities.cmdUpdate");
  va::Click("frmCustomUtilities.cmdSave");
  EXPECT_EQ(Section(SectionCustomUtilities),
            (std::vector<std::pair<std::string, std::string>>{{"Check", folder + "/check.exe;False;"}}));
  EXPECT_FALSE(window.cmdSave.Enabled());
}

}  // namespace
}  // namespace qv::test
