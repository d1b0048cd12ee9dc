// Reading designers: the sample form's controls, containers, arrays, menus, fonts and defaults,
// byte-identical round trips and clear errors for blocks that are not designers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DesignerTestSupport.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "support/CodePageInForce.h"
#include "support/ErrorOf.h"

using namespace vbide;
using designer_test::SampleBlock;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> Names(const std::vector<VBControlRef>& controls) {
  std::vector<std::string> names;
  for (const auto& c : controls) names.push_back(c->Name());
  return names;
}

using qvtest::ErrorOf;

class SampleForm : public ::testing::Test {
 protected:
  std::string text = SampleBlock("App/frmMain.frm");
  std::shared_ptr<VBForm> form = ParseDesigner(text, DesignerKind::Form, "frmMain.frm");
  VBControlRef Control(const char* name) { return form->VBControls().Item(name); }
};

TEST_F(SampleForm, ListsEveryControlInFileOrderWithMenus) {
  std::vector<VBControlRef> all(form->VBControls().begin(), form->VBControls().end());
  EXPECT_THAT(Names(all), ElementsAre("fraCustomer", "txtName", "optKind", "optKind", "lblName", "lvwOrders", "cmdOK",
                                      "cmdCancel", "tmrClock", "mnuFile", "mnuFileOpen", "mnuFileSep1", "mnuFileExit",
                                      "mnuHelp", "mnuHelpAbout"));
  EXPECT_EQ(form->VBControls().Count(), 15);
  EXPECT_EQ(form->VBControls().Item(1)->Name(), "fraCustomer");
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Item(16); }), vb::vbErrSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { form->VBControls().Item(0); }), vb::vbErrSubscriptOutOfRange);
  EXPECT_EQ(form->Name(), "frmMain");
}

TEST_F(SampleForm, ClassNamesProgIDsAndIndexes) {
  struct Row {
    int item;
    const char* className;
    const char* progID;
    long index;
  };
  for (const Row& row : {Row{1, "Frame", "VB.Frame", -1}, Row{2, "TextBox", "VB.TextBox", -1},
                         Row{3, "OptionButton", "VB.OptionButton", 0}, Row{4, "OptionButton", "VB.OptionButton", 1},
                         Row{6, "ListView", "MSComctlLib.ListViewCtrl", -1}, Row{9, "Timer", "VB.Timer", -1},
                         Row{10, "Menu", "VB.Menu", -1}}) {
    auto c = form->VBControls().Item(row.item);
    EXPECT_EQ(c->ClassName(), row.className) << c->Name();
    EXPECT_EQ(c->ProgID(), row.progID) << c->Name();
    EXPECT_EQ(c->Index(), row.index) << c->Name();
    EXPECT_EQ(c->Properties("Index").Value().AsLong(), row.index) << c->Name();
  }
  EXPECT_TRUE(Control("mnuFileExit")->IsMenu());
  EXPECT_FALSE(Control("cmdOK")->IsMenu());
}

TEST_F(SampleForm, ContainersAndContainedControls) {
  EXPECT_THAT(Names(form->ContainedVBControls()),
              ElementsAre("fraCustomer", "lvwOrders", "cmdOK", "cmdCancel", "tmrClock", "mnuFile", "mnuHelp"));
  EXPECT_THAT(Names(Control("fraCustomer")->ContainedVBControls()),
              ElementsAre("txtName", "optKind", "optKind", "lblName"));
  EXPECT_EQ(Control("txtName")->Container()->Name(), "fraCustomer");
  EXPECT_EQ(Control("mnuFileOpen")->Container()->Name(), "mnuFile");
  // On the form itself there is no container control: the IDE raises an error.
  EXPECT_EQ(ErrorOf([&] { Control("cmdOK")->Container(); }), vb::vbErrObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { Control("mnuFile")->Container(); }), vb::vbErrObjectNotSet);
}

TEST_F(SampleForm, PropertyValuesAsTheIDEGivesThem) {
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), "Sample Orders");
  EXPECT_EQ(form->Properties("StartUpPosition").Value().AsLong(), 3);
  EXPECT_EQ(form->Properties("ClientWidth").Value().Number(), 7485);

  auto ok = Control("cmdOK")->Properties("Default").Value();
  EXPECT_EQ(ok.GetType(), PropertyValue::Type::Boolean);
  EXPECT_EQ(ok.ToText(), "True");
  EXPECT_EQ(Control("cmdOK")->Properties("Name").Value().AsString(), "cmdOK");
  EXPECT_EQ(Control("txtName")->Properties("MaxLength").Value().ToText(), "40");
  EXPECT_EQ(Control("lvwOrders")->Properties("View").Value().AsLong(), 3);
  EXPECT_EQ(Control("mnuFileOpen")->Properties("Shortcut").Value().AsString(), "^O");

  // Left out of the file: the class default.
  EXPECT_EQ(Control("txtName")->Properties("Text").Value().AsString(), "");
  EXPECT_TRUE(Control("txtName")->Properties("Enabled").Value().AsBoolean());
  EXPECT_TRUE(Control("txtName")->Properties("TabStop").Value().AsBoolean());
  EXPECT_EQ(Control("cmdCancel")->Properties("Default").Value().ToText(), "False");
  EXPECT_EQ(Control("lblName")->Properties("Alignment").Value().AsLong(), 0);
  EXPECT_EQ(Control("mnuFile")->Properties("Visible").Value().ToText(), "True");

  // Properties the class does not have.
  EXPECT_EQ(ErrorOf([&] { Control("fraCustomer")->Properties("TabStop"); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { Control("lblName")->Properties("TabStop"); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { Control("tmrClock")->Properties("TabIndex"); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { Control("mnuFile")->Properties("Left"); }), vb::vbErrMethodNotSupported);
  EXPECT_EQ(ErrorOf([&] { Control("txtName")->Properties("Nonsense"); }), vb::vbErrMethodNotSupported);
}

TEST_F(SampleForm, FontsFromTheFileAndByDefault) {
  auto tahoma = Control("txtName")->Properties("Font").Object();
  EXPECT_EQ(tahoma->Name(), "Tahoma");
  EXPECT_DOUBLE_EQ(tahoma->Size(), 9.75);
  EXPECT_TRUE(tahoma->Bold());
  EXPECT_FALSE(tahoma->Italic());
  EXPECT_FALSE(tahoma->Underline());
  // The font object's default member is its name.
  EXPECT_EQ(Control("txtName")->Properties("Font").Value().ToText(), "Tahoma");

  auto system = Control("cmdOK")->Properties("Font").Object();
  EXPECT_EQ(system->Name(), "MS Sans Serif");
  EXPECT_DOUBLE_EQ(system->Size(), 8.25);
  EXPECT_FALSE(system->Bold());
  EXPECT_EQ(ErrorOf([&] { Control("cmdOK")->Properties("Caption").Object(); }), vb::vbErrObjectRequired);
}

TEST_F(SampleForm, PropertiesCollectionIsEnumerable) {
  auto& props = Control("cmdOK")->Properties();
  std::vector<std::string> names;
  for (auto& p : props) names.push_back(p.Name());
  EXPECT_EQ(static_cast<long>(names.size()), props.Count());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](auto& a, auto& b) { return vb::ICompare(a, b) < 0; }));
  for (const char* expected : {"Caption", "Default", "Font", "Index", "Name", "TabIndex", "TabStop", "Visible"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  EXPECT_EQ(props.Item(1).Name(), names.front());
  // ActiveX controls list what their lines hold, besides the extender.
  EXPECT_EQ(Control("lvwOrders")->Properties("_Version").Value().AsLong(), 393217);
}

TEST(DesignerRoundTrip, UnchangedDesignersAreByteIdentical) {
  for (const char* file : {"App/frmMain.frm", "App/ctlBadge.ctl"}) {
    std::string text = SampleBlock(file);
    auto kind = std::string(file).ends_with(".ctl") ? DesignerKind::UserControl : DesignerKind::Form;
    auto form = ParseDesigner(text, kind, file);
    EXPECT_FALSE(form->IsDirty());
    EXPECT_EQ(form->Text(), text) << file;
    // Reading every property and selecting controls changes nothing.
    for (const auto& c : form->VBControls()) {
      for (auto& p : c->Properties()) (void)p.Value();
      c->SetInSelection(true);
    }
    EXPECT_FALSE(form->IsDirty());
    EXPECT_EQ(form->Text(), text) << file;
  }
}

TEST(DesignerRoundTrip, LineFeedEndsAreKept) {
  std::string text = SampleBlock("App/frmMain.frm");
  std::string lf;
  for (char ch : text)
    if (ch != '\r') lf += ch;
  auto form = ParseDesigner(lf, DesignerKind::Form);
  EXPECT_EQ(form->Text(), lf);
  form->VBControls().Item("cmdOK")->Properties("Caption").SetValue("Go");
  EXPECT_EQ(form->Text().find('\r'), std::string::npos);
  EXPECT_NE(form->Text().find("   Caption         =   \"Go\"\n"), std::string::npos);
}

// List and ItemData are reached by index in the IDE: without one, reading or setting them raises
// 450, whether the file has their line (kept as read) or not.
TEST(DesignerRoundTrip, ListPropertiesNeedAnIndexAndTheirLinesStay) {
  const std::string text =
      "VERSION 5.00\r\n"
      "Begin VB.Form Form1 \r\n"
      "   Begin VB.ListBox lstItems \r\n"
      "      Height          =   450\r\n"
      "      ItemData        =   \"Form1.frx\":0000\r\n"
      "      List            =   \"Form1.frx\":0004\r\n"
      "      TabIndex        =   0\r\n"
      "   End\r\n"
      "   Begin VB.ComboBox cboKinds \r\n"
      "      TabIndex        =   1\r\n"
      "   End\r\n"
      "End\r\n";
  auto form = ParseDesigner(text, DesignerKind::Form);
  for (const char* control : {"lstItems", "cboKinds"})
    for (const char* name : {"List", "ItemData"}) {
      auto& property = form->VBControls().Item(control)->Properties(name);
      EXPECT_EQ(qvtest::ErrorOf([&] { (void)property.Value(); }), 450) << control << "." << name;
      EXPECT_EQ(qvtest::ErrorOf([&] { property.SetValue(PropertyValue(std::string("a"))); }), 450);
    }
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->Text(), text);
}

TEST(DesignerErrors, MalformedBlocksNameFileAndLine) {
  struct Case {
    std::string text;
    DesignerKind kind;
    const char* where;
  };
  const std::string head = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n";
  for (const Case& c : {
           Case{"Begin VB.Form Form1 \r\nEnd\r\n", DesignerKind::Form, "line 1"},
           Case{head + "   Caption         =   \"x\"\r\n", DesignerKind::Form, "line 2"},
           Case{head + "   Begin VB.TextBox Text1 \r\n   End\r\n   this is no property\r\nEnd\r\n", DesignerKind::Form,
                "line 5"},
           Case{head + "   Begin VB.TextBox\r\n   End\r\nEnd\r\n", DesignerKind::Form, "line 3"},
           Case{head + "   BeginProperty Font \r\n      Name = \"Arial\"\r\nEnd\r\n", DesignerKind::Form, "line 3"},
           Case{head + "End\r\n", DesignerKind::UserControl, "line 2"},
           Case{"VERSION 5.00\r\n", DesignerKind::Form, "line 1"},
           // Two controls of one name load only as elements of one array, each with its Index.
           Case{head + "   Begin VB.CommandButton mnuEdit \r\n   End\r\n   Begin VB.Menu MNUEDIT \r\n   End\r\nEnd\r\n",
                DesignerKind::Form, "line 5"},
           Case{head + "   Begin VB.Frame fraA \r\n      Begin VB.Label lblA \r\n         Index  = 0\r\n      End\r\n"
                       "   End\r\n   Begin VB.Label lblA \r\n   End\r\nEnd\r\n",
                DesignerKind::Form, "line 8"},
       }) {
    try {
      ParseDesigner(c.text, c.kind, "Bad.frm");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, vb::vbErrInvalidProcedureCall);
      EXPECT_THAT(e.Description, ::testing::HasSubstr("Bad.frm, " + std::string(c.where))) << c.text;
    }
  }
}

}  // namespace

namespace {

// How deep controls nest is the reader's own count: a thousand levels read, one more is refused by
// its line, however the levels are written. Property blocks between them, whose own lines the
// reader skips whole (an End among them included), neither count nor hide a level.
TEST(DesignerErrors, ControlsNestedBeyondAThousandLevelsAreRefusedByTheirLine) {
  const std::string head = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n";
  auto nested = [&](int levels, bool behindPropertyBlocks) {
    std::string text = head;
    for (int i = 1; i < levels; ++i) {
      text += "Begin VB.PictureBox Picture" + std::to_string(i) + "\r\n";
      if (behindPropertyBlocks) text += "BeginProperty Font\r\nEnd\r\nEndProperty\r\n";
    }
    for (int i = 1; i < levels; ++i)
      text += behindPropertyBlocks ? "BeginProperty Font\r\nBegin VB.Label lblHidden\r\nEndProperty\r\nEnd\r\n" : "End\r\n";
    return text + "End\r\n";
  };
  for (bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "behind property blocks" : "plain");
    auto form = ParseDesigner(nested(1000, blocks), DesignerKind::Form, "Deep.frm");
    EXPECT_EQ(form->VBControls().Count(), 999);
    const int lastLine = blocks ? 2 + 4 * 999 + 1 : 2 + 1000;  // the Begin of level 1001
    for (int levels : {1001, 20000}) {
      try {
        ParseDesigner(nested(levels, blocks), DesignerKind::Form, "Deep.frm");
        ADD_FAILURE() << levels << " levels accepted";
      } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number, vb::vbErrInvalidProcedureCall);
        EXPECT_EQ(e.Description, "Deep.frm, line " + std::to_string(lastLine) + ": controls nested deeper than 1000 levels");
      }
    }
  }
}

// Every line pointing into the companion reads and keeps its own copy of the text: lines that
// point at one large record again and again are refused by name once their texts pass 16 MB in
// all, before they cost gigabytes.
TEST(DesignerErrors, TextsKeptInTheCompanionAreBoundedInAll) {
  std::string record(4, '\0');
  record[2] = '\x10';  // a 1 MB $ text
  record += std::string(std::size_t{1} << 20, 'x');
  DesignerCompanion companion{"Form1.frx", [&](const std::string&) { return companion::FromBytes(record); }};
  auto form = [&](int labels) {
    std::string text = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n";
    for (int i = 0; i < labels; ++i)
      text += "   Begin VB.Label lblA \r\n      Caption         =   $\"Form1.frx\":0000\r\n      Index           =   " +
              std::to_string(i) + "\r\n   End\r\n";
    return ParseDesigner(text + "End\r\n", DesignerKind::Form, "Form1.frm", companion);
  };
  EXPECT_EQ(form(16)->VBControls().Item(16)->Properties("Caption").Value().AsString().size(), std::size_t{1} << 20);
  for (int labels : {17, 3000}) {
    try {
      form(labels);
      ADD_FAILURE() << labels << " labels accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, vb::vbErrInvalidProcedureCall);
      EXPECT_EQ(e.Description, "Form1.frm, line " + std::to_string(2 + 16 * 4 + 2) +
                                   ": the texts its lines point at come to more than 16 MB at $\"Form1.frx\":0000; "
                                   "no designer VB writes keeps that much");
    }
  }
}

// In 1258 a name's letter is written whole (á) or as its base and a mark (a and an acute): VB takes
// both as one name. Two controls so named load only as elements of one array, and a control added
// is named past every spelling of the names taken.
TEST(DesignerNames, ANameIsOneWhateverTheSpellingOfItsLetters) {
  const qvtest::CodePageInForce vietnamese(1258);
  const std::string head = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n";
  try {
    ParseDesigner(head + "   Begin VB.Label lblKh\xE1" "ch \r\n   End\r\n   Begin VB.Label lblKha\xEC" "ch \r\n   End\r\n"
                  "End\r\n", DesignerKind::Form, "Bad.frm");
    ADD_FAILURE() << "two controls of one name accepted";
  } catch (const vb::VbError& e) {
    EXPECT_THAT(e.Description, ::testing::HasSubstr("Bad.frm, line 5"));
  }
  const auto form = ParseDesigner(head + "   Begin Project1.Kh\xE1" "ch Kha\xEC" "ch1 \r\n   End\r\nEnd\r\n",
                                  DesignerKind::Form, "Good.frm");
  EXPECT_EQ(form->VBControls().Add("Project1.Kh\xE1" "ch")->Name(), "Kh\xE1" "ch2");
}

// A form whose name holds a character with "\\" for its second byte (表, ソ, 十 in 932) keeps its
// texts in a .frx beside it like any other: its lines are read from there.
TEST(DesignerCompanionNames, AFormNamedInADoubleByteCodePageReadsItsTexts) {
  vb::SetCodePage(932);
  std::string record("\x05\0\0\0Hello", 9);
  for (const std::string name : {"\x93\xfa\x96\x7b", "\x95\x5c\x8e\xa6", "\x83\x5c\x83\x74\x83\x67", "\x8f\x5c"}) {
    SCOPED_TRACE(name);
    std::string opened;
    DesignerCompanion companion{name + ".frx", [&](const std::string& file) {
                                  opened = file;
                                  return companion::FromBytes(record);
                                }};
    const auto form = ParseDesigner("VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Begin VB.Label lblA \r\n"
                                    "      Caption         =   $\"" + name + ".frx\":0000\r\n   End\r\nEnd\r\n",
                                    DesignerKind::Form, name + ".frm", companion);
    EXPECT_EQ(form->VBControls().Item(1)->Properties("Caption").Value().AsString(), "Hello");
    EXPECT_EQ(opened, name + ".frx");
  }
  vb::SetCodePage(0);
}

}  // namespace
