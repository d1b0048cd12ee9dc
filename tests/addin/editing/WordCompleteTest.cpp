// Word Complete on a code pane, and the Word Complete Setup window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/BuildersTest.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/modGeneral.h"
#include "editing/frmWordCompleteSetup.h"
#include "editing/modWordComplete.h"
#include "forms/Automation.h"
#include "registry/Settings.h"
#include "support/CodePageInForce.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

class WordCompleteTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    gobjVBInstance = &vbe;
  }
  void TearDown() override {
    gobjVBInstance = nullptr;
    BuildersTest::TearDown();
  }

  // Completes the word in front of (line, column) of a module holding `lines`; the module's
  // lines afterwards and the caret.
  struct Result {
    Text lines;
    long line = 0, column = 0;
  };
  Result Complete(vbide::vbext_ComponentType type, const Text& lines, long line, long column) {
    auto component = Component(type, "modWC", lines);
    auto pane = vbe.OpenCodeWindow(component);
    vbe.SetSelectedVBComponent(component);
    pane->SetSelection(line, vb::Column(column), line, vb::Column(column));
    Complete_Word();
    Result r;
    r.lines = LinesOf(*component->CodeModule());
    long endLine = 0;
    vb::Column caret, endColumn;
    pane->GetSelection(r.line, caret, endLine, endColumn);
    r.column = caret.Number();
    project->VBComponents().Remove(component);
    return r;
  }
  void Pair(const std::string& typed, const std::string& code) {
    vb::SaveSetting(gstrAppName, SectionWordComplete, typed, code);
  }
};

TEST_F(WordCompleteTest, TheWordInFrontOfTheCaretExpands) {
  CreateDefaultsWordComplete();
  Pair("fr", "For i = 1 To 10\r\n\t<Cursor Position>\r\nNext");
  struct Case {
    std::string line;
    long column;
    Text expanded;
    long caretLine, caretColumn;
  };
  const std::vector<Case> cases{
      {"    ms", 7, {"    MsgBox \"\", vbOkOnly"}, 1, 13},
      {"    MS", 7, {"    MsgBox \"\", vbOkOnly"}, 1, 13},
      {"x = ms + y", 7, {"x = MsgBox \"\", vbOkOnly + y"}, 1, 13},
      {"    (ms)", 8, {"    (ms)"}, 1, 8},          // the caret stands inside the word
      {"    do", 7, {"    DoEvents"}, 1, 4},        // no marker: before the expansion
      {"ms = ms", 8, {"ms = MsgBox \"\", vbOkOnly"}, 1, 14},
      {"\tms", 4, {"\tms"}, 1, 4},                  // a tab belongs to the word
      {"    fr", 7, {"    For i = 1 To 10", "    \t", "    Next"}, 2, 9},
  };
  for (const Case& c : cases) {
    Result r = Complete(vbide::vbext_ct_StdModule, {c.line}, 1, c.column);
    EXPECT_EQ(r.lines, c.expanded) << c.line;
    EXPECT_EQ(r.line, c.caretLine) << c.line;
    EXPECT_EQ(r.column, c.caretColumn) << c.line;
  }
  EXPECT_TRUE(reports.empty());
}

// The typed text is compared as Search compares words: a letter typed whole finds the code's
// spelling of it as a base and a mark. Columns count characters, double-byte ones too.
TEST_F(WordCompleteTest, TheWordIsMatchedAsSearchMatchesItAndPlacedByCharacter) {
  {
    const qvtest::CodePageInForce vietnamese(1258);
    Pair(vb::Utf8ToAnsi("mà"), "MsgBox \"<Cursor Position>\"");
    Pair(vb::Utf8ToAnsi("TÍNH"), "Total = 0");
    // ma and a combining grave (CC); ti, a combining acute (EC), nh.
    Result r = Complete(vbide::vbext_ct_StdModule, {"    ma\xCC"}, 1, 8);
    EXPECT_EQ(r.lines, (Text{"    MsgBox \"\""}));
    EXPECT_EQ(r.column, 13);
    r = Complete(vbide::vbext_ct_StdModule, {"    ti\xECnh + 1"}, 1, 10);
    EXPECT_EQ(r.lines, (Text{"    Total = 0 + 1"}));
  }
  const qvtest::CodePageInForce shiftJis(932);
  CreateDefaultsWordComplete();
  for (const char* before : {"xx", "\x95\x5C\x83\x61"}) {  // 表ヂ: second bytes "\" and "a"
    Result r = Complete(vbide::vbext_ct_StdModule, {std::string(before) + " ms + y"}, 1, 6);
    EXPECT_EQ(r.lines, (Text{std::string(before) + " MsgBox \"\", vbOkOnly + y"}));
    EXPECT_EQ(r.column, 12);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(WordCompleteTest, StandardElementsAreFilledInTheirOwnCaseOnly) {
  Pair("pn", "<Procedure Name>|<Current Control>|<date>|<Control Name>|<Project Name>");
  Result r = Complete(vbide::vbext_ct_ClassModule, {"Private Sub txtName_Change()", "    pn", "End Sub"}, 2, 7);
  EXPECT_EQ(r.lines[1], "    txtName_Change|txtName|<date>|<Control Name>|" + project->Name());

  // A standard module gets its name constant, and the word's line is still the one expanded.
  Pair("mn", "Err.Raise 5, VB_MODULE_NAME & \"<Module Name>\"<Cursor Position>");
  r = Complete(vbide::vbext_ct_StdModule, {"Option Explicit", "Public Sub Go()", "    mn", "End Sub"}, 3, 7);
  EXPECT_EQ(r.lines, (Text{"Option Explicit", "Private Const VB_MODULE_NAME = \".modWC\" '* Used in Error Handling",
                           "Public Sub Go()", "    Err.Raise 5, VB_MODULE_NAME & \"VB_MODULE_NAME\"", "End Sub"}));
  EXPECT_EQ(r.line, 4);
  r = Complete(vbide::vbext_ct_ClassModule, {"Public Sub Go()", "    mn", "End Sub"}, 2, 7);
  EXPECT_EQ(r.lines[1], "    Err.Raise 5, VB_MODULE_NAME & \"TypeName(Me)\"");

  // Form properties only while the option is on; a module without the property keeps it.
  Pair("cp", "<Caption>");
  r = Complete(vbide::vbext_ct_ClassModule, {"cp"}, 1, 3);
  EXPECT_EQ(r.lines[0], "<Caption>");
  Options::WriteText("wfdg356fgdsfgafdfsderb", "1");
  r = Complete(vbide::vbext_ct_ClassModule, {"cp"}, 1, 3);
  EXPECT_EQ(r.lines[0], "<Caption>");
  EXPECT_TRUE(reports.empty());
}

TEST_F(WordCompleteTest, RefusalsAndTheEmptyStore) {
  driver.Button(vb::vbOK);
  Complete_Word();  // no code window
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] You need to open a code window! -> OK"}));
  Result r = Complete(vbide::vbext_ct_StdModule, {"    ms"}, 1, 7);
  EXPECT_EQ(r.lines, (Text{"    ms"}));

  CreateDefaultsWordComplete();
  auto component = Component(vbide::vbext_ct_StdModule, "modLocked", {"    ms"});
  MakeReadOnly(*component);
  auto pane = vbe.OpenCodeWindow(component);
  vbe.SetSelectedVBComponent(component);
  pane->SetSelection(1, 7, 1, 7);
  driver.Button(vb::vbOK);
  Complete_Word();
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] Either the file modLocked is readonly or it's checked in "
                                    "within Source Code control. -> OK");
  EXPECT_EQ(LinesOf(*component->CodeModule()), (Text{"    ms"}));
  EXPECT_TRUE(reports.empty());
}

// An expansion whose lines would pass VB's line limit, as filled and with each further line
// indented to the word's column, writes nothing, not even a standard module's name constant, and
// says why; one that just fits is written. The limit counts characters, whatever the code page
// spells them with: a line of 1023 double-byte characters (2046 bytes in 932 or 949) is one VB
// reads, and the message names the characters it counts.
TEST_F(WordCompleteTest, ExpansionsKeepToVbsLineLength) {
  const struct {
    unsigned codePage;
    std::string unit;  // one character
  } pages[] = {{1252, "r"}, {932, "\x95\x5C"}, {949, "\xC7\xD1"}};
  for (const auto& page : pages) {
    const qvtest::CodePageInForce inForce(page.codePage);
    SCOPED_TRACE(page.codePage);
    const auto r = [&](std::size_t n) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) text += page.unit;
      return text;
    };
    Pair("lo", "x = \"<Module Name>" + r(1000) + "\"");                  // 4 + 5 + 14 + 1000 + 1 = 1024
    Pair("ok", "Debug.Print 1\r\n" + r(1019) + "<Cursor Position>");  // 4 + 1019 = 1023 on its second line
    Pair("no", "Debug.Print 1\r\n" + r(1020));                         // 4 + 1020 = 1024
    struct Case {
      std::string word;
      Text expanded;
      bool refused;
    };
    const std::vector<Case> cases{
        {"lo", {"Option Explicit", "Sub Go()", "    lo", "End Sub"}, true},
        {"ok", {"Option Explicit", "Sub Go()", "    Debug.Print 1", "    " + r(1019), "End Sub"}, false},
        {"no", {"Option Explicit", "Sub Go()", "    no", "End Sub"}, true},
    };
    for (const Case& c : cases) {
      transcript.clear();
      driver.Button(vb::vbOK);
      Result result = Complete(vbide::vbext_ct_StdModule, {"Option Explicit", "Sub Go()", "    " + c.word, "End Sub"}, 3, 7);
      EXPECT_EQ(result.lines, c.expanded) << c.word;
      EXPECT_EQ(Lines("msgbox"), c.refused ? Text{"msgbox [Qorvanette] Word Complete changed nothing: it would write a "
                                                  "line of 1024 characters, and VB takes at most 1023. -> OK"}
                                           : Text{})
          << c.word;
    }
  }
  EXPECT_TRUE(reports.empty());
}

class WordCompleteSetupTest : public WordCompleteTest {
 protected:
  frmWordCompleteSetup& Open() {
    auto& window = vb::FormInstance<frmWordCompleteSetup>();
    window.Show();
    return window;
  }
};

TEST_F(WordCompleteSetupTest, AnEmptyStoreGetsTheDefaultsAndNewPairsAreStoredWhole) {
  frmWordCompleteSetup& window = Open();
  ASSERT_EQ(window.grdWords.Rows(), 10);
  EXPECT_EQ(window.grdWords.TextMatrix(1, 0), "do");
  EXPECT_EQ(window.grdWords.TextMatrix(8, 0), "or");
  EXPECT_EQ(window.txtTypedText.Text(), "do");
  EXPECT_EQ(Section(SectionWordComplete).size(), 8u);

  va::Click("frmWordCompleteSetup.cmdNew");
  va::SetValue("frmWordCompleteSetup.txtTypedText", " x ");
  va::SetValue("frmWordCompleteSetup.txtCode", "Stop");
  driver.Button(vb::vbOK);
  va::Click("frmWordCompleteSetup.cmdSave");
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] 'Typed Text' should be 2 or more characters long! -> OK"}));
  EXPECT_EQ(Section(SectionWordComplete).size(), 8u);

  va::SetValue("frmWordCompleteSetup.txtTypedText", "fl");
  va::SetValue("frmWordCompleteSetup.txtCode", "For\r\n\tx\r\nNext");
  va::Click("frmWordCompleteSetup.cmdSave");
  const auto pairs = Section(SectionWordComplete);
  ASSERT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"fl", "For\r\n\tx\r\nNext"}));
  // The new empty last row is current: both boxes empty and read-only.
  EXPECT_EQ(window.grdWords.Row(), 10);
  EXPECT_TRUE(window.txtTypedText.Locked());
  EXPECT_FALSE(window.cmdNew.Enabled());
  EXPECT_TRUE(window.cmdDelete.Enabled());

  // Add puts the element at the caret and leaves it on the clipboard.
  va::Pick("frmWordCompleteSetup.grdWords", "1,0");
  window.txtCode.SelStart(2);
  va::Pick("frmWordCompleteSetup.imgcboStandardElements", "Cursor");
  va::Click("frmWordCompleteSetup.cmdAdd");
  EXPECT_EQ(window.txtCode.Text(), "Do<Cursor Position>Events");
  EXPECT_EQ(vb::Clipboard().GetText(), "<Cursor Position>");
}

TEST_F(WordCompleteSetupTest, TheLastPairCannotBeDeleted) {
  Pair("aa", "A");
  Pair("bb", "B");
  frmWordCompleteSetup& window = Open();
  va::Pick("frmWordCompleteSetup.grdWords", "1,0");
  driver.Button(vb::vbYes);
  va::Keys("frmWordCompleteSetup.grdWords", "{DEL}");
  EXPECT_EQ(Section(SectionWordComplete), (std::vector<std::pair<std::string, std::string>>{{"bb", "B"}}));
  va::Pick("frmWordCompleteSetup.grdWords", "1,0");
  va::Click("frmWordCompleteSetup.cmdDelete");
  EXPECT_EQ(Section(SectionWordComplete).size(), 1u);
  EXPECT_FALSE(window.cmdDelete.Enabled());
  EXPECT_TRUE(Lines("msgbox").size() == 1);
}

}  // namespace
}  // namespace qv::test
