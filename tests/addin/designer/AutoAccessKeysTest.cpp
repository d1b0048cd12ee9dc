// Auto Access Keys: keys read from captions with their duplicates marked, chosen automatically,
// by hand and from the standard table, cleared, and written back to the designer; and the
// standard access keys dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DesignerToolTest.h"
#include "designer/frmAutoAccessKeys.h"
#include "designer/frmAutoAccessKeysOptions.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

// Builds one control block of form text. An empty caption leaves the Caption line out altogether,
// which is how the text boxes here come to have none. `extra` holds raw property lines and `inner`
// nested blocks, so properties come before children; both must bring their own line ends.
std::string Ctl(const std::string& cls, const std::string& name, const std::string& caption,
                const std::string& inner = "", const std::string& extra = "") {
  return "   Begin VB." + cls + " " + name + " \r\n" +
         (caption.empty() ? std::string() : "      Caption         =   \"" + caption + "\"\r\n") + extra + inner +
         "   End\r\n";
}

// Every test works on one default instance of the window, reached through window(), so the steps
// of a test build on the state the earlier ones left in its list and buttons.
class AutoAccessKeysTest : public DesignerToolTest {
 protected:
  static frmAutoAccessKeys& window() { return vb::FormInstance<frmAutoAccessKeys>(); }
  // VBInstance has to be set before LoadControls, which reads the selected component through it.
  // The result is false when the window refuses the component, and a reload after Apply goes the
  // same way.
  bool LoadWindow() {
    window().VBInstance = vbe.get();
    return window().LoadControls();
  }
  // Each entry as "key|caption".
  static std::vector<std::string> Entries() {
    // Column 0 is the key, with "*" added when it is marked as a duplicate, and SubItems(1) is the
    // caption. The order is that of the list, so comparisons also check the sequence of entries.
    std::vector<std::string> out;
    for (const auto& e : window().lvwControls.ListItems()) out.push_back(e->Text + "|" + e->SubItems(1));
    return out;
  }
  // Counts from 1, unlike the vector from Entries(): Entry(5) is the row seen as Entries()[4].
  static vb::ListItem& Entry(int i) { return window().lvwControls.ListItems().Item(i); }
  static std::vector<std::string> Choices() {
    std::vector<std::string> out;
    for (int i = 0; i < window().cboKeys.ListCount(); ++i) out.push_back(window().cboKeys.List(i));
    return out;
  }
  // Hides the base fixture's Open, which it calls with a fixed set of three components before
  // loading the window. frmOther has a cmdA of its own, so a write that lands on the wrong form
  // can be seen. Only `file` varies, for the test that spells the file name in another case.
  bool Open(const std::string& controls, const std::string& file = "frmKeys.frm") {
    DesignerToolTest::Open({{file, FormFile("frmKeys", controls)},
                            {"frmOther.frm", FormFile("frmOther", Ctl("CommandButton", "cmdA", "Other"))},
                            {"modPlain.bas", "Attribute VB_Name = \"modPlain\"\r\n"}});
    return LoadWindow();
  }
};

TEST(AccessKeyRules, KeysAreReadFromTheLastSingleMarker) {
  // A single "&" before a blank or at the end is the user's plain ampersand, never a marker.
  struct Case {
    const char* caption;
    const char* key;
    const char* cleared;
  };
  // Pairs are taken from the left: in "Save &&&Exit" the first two stand for a plain ampersand and
  // the third marks E, so clearing leaves "Save &&Exit". In "&Save & E&xit" both markers are
  // removed but only the last gives the key, x. In "&&&" a pair is followed by a single one at the
  // end, which marks nothing.
  for (const Case& c : {Case{"&File", "F", "File"}, Case{"Save && Exit", "", "Save && Exit"},
                        Case{"Save &&&Exit", "E", "Save &&Exit"}, Case{"Save&", "", "Save&"},
                        Case{"Save & Exit", "", "Save & Exit"}, Case{"&Save & Exit", "S", "Save & Exit"},
                        Case{"&Save & E&xit", "x", "Save & Exit"}, Case{"&Save&", "S", "Save&"},
                        Case{"&&&", "", "&&&"}, Case{"-", "", "-"}}) {
    EXPECT_EQ(ExtractAccessKey(c.caption), c.key) << c.caption;
    EXPECT_EQ(RemoveAccessKeyMarkers(c.caption), c.cleared) << c.caption;
  }
  // The position counts from 1 and names the character the marker is put in front of.
  EXPECT_EQ(InsertAccessKeyMarker("Exit", 1), "&Exit");
  EXPECT_EQ(InsertAccessKeyMarker("Exit", 2), "E&xit");
  // ASCII letters of either case and digits qualify. The byte E9 is refused although it is a
  // letter in Western code pages.
  for (const char* c : {"a", "Z", "7"}) EXPECT_TRUE(KeyValid(c)) << c;
  for (const char* c : {"_", " ", "&", ":", "\xE9"}) EXPECT_FALSE(KeyValid(c)) << c;
}

// Only the second holder of a letter gets the star: Open keeps a plain O and Options shows "O*".
// The digit 1 may repeat unmarked, and F on the form does not clash with F under the Edit menu.
// The text box has no caption and so no entry.
TEST_F(AutoAccessKeysTest, LoadingMarksLettersHeldTwiceButNotSubmenusOrDigits) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdOpen", "&Open") + Ctl("CommandButton", "cmdOptions", "&Options") +
                   Ctl("CommandButton", "cmdFirst", "&1st") + Ctl("CommandButton", "cmdMore", "&1 more") +
                   Ctl("CommandButton", "cmdFind", "&Find") + Ctl("TextBox", "txtName", "") +
                   Ctl("Label", "lblSave", "Save & Exit") + Ctl("Label", "lblPlain", "Save && Exit") +
                   Ctl("OptionButton", "optKind", "&Retail", "", "      Index           =   2\r\n") +
                   Ctl("Menu", "mnuEdit", "&Edit", Ctl("Menu", "mnuFindItem", "&Find"))));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"O|&Open", "O*|&Options", "1|&1st", "1|&1 more", "F|&Find",
                                                 "|Save & Exit", "|Save && Exit", "R|&Retail", "E|&Edit",
                                                 "F|&Find"}));
  // An element of a control array carries its index in the name column, which tells apart elements
  // that share a name.
  EXPECT_EQ(Entry(8).SubItems(2), "optKind(2)");
  EXPECT_EQ(Entry(8).SubItems(3), "OptionButton");
  // SmallIcon refers to an image in the list; looking it up there and comparing the key checks the
  // picture by the control's class.
  EXPECT_EQ(window().ilsControlIcons.ListImages().Item(Entry(10).SmallIcon).Key(), "Menu");
  EXPECT_TRUE(reports.empty());
}

// The items under one menu are a key space of their own: a letter held twice there is marked,
// whatever the form's controls and the other menus hold.
TEST_F(AutoAccessKeysTest, LoadingMarksALetterHeldTwiceUnderOneMenu) {
  // Four entries hold C, yet only mnuCut is starred, as the second C under mnuEdit. cmdCut is on
  // the form and mnuCode under another menu, so neither counts against it.
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdCut", "&Cut") +
                   Ctl("Menu", "mnuEdit", "&Edit", Ctl("Menu", "mnuCopy", "&Copy") + Ctl("Menu", "mnuCut", "&Cut")) +
                   Ctl("Menu", "mnuView", "&View", Ctl("Menu", "mnuCode", "&Code"))));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"C|&Cut", "E|&Edit", "C|&Copy", "C*|&Cut", "V|&View", "C|&Code"}));
}

TEST_F(AutoAccessKeysTest, OpeningRefusesWhatHasNoCaptions) {
  DesignerToolTest::Open({{"frmText.frm", FormFile("frmText", Ctl("TextBox", "txtA", "") + Ctl("TextBox", "txtB", ""))},
                          {"ctlBare.ctl", FormFile("ctlBare", Ctl("TextBox", "txtC", ""), "UserControl")},
                          {"modPlain.bas", "Attribute VB_Name = \"modPlain\"\r\n"}});
  const std::pair<const char*, const char*> cases[] = {{"frmText", "No suitable controls on Form!"},
                                                       {"ctlBare", "No suitable controls on User Control!"},
                                                       {"modPlain", "Select a valid module type!"},
                                                       {"", "Select a module!"}};
  // The messages are emptied on each pass so that the comparison proves exactly one message per
  // refusal. The empty name stands for no selection and is passed as a null component.
  for (const auto& [component, message] : cases) {
    vbe->SetSelectedVBComponent(*component ? Component(component) : nullptr);
    driver.Messages.clear();
    EXPECT_FALSE(LoadWindow()) << component;
    EXPECT_EQ(driver.Messages, std::vector<std::string>{message});
  }
}

TEST_F(AutoAccessKeysTest, AutomaticKeysFollowTheListOrderAndTheKeySpace) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdFile", "File") + Ctl("CommandButton", "cmdFind", "Find") +
                   Ctl("CommandButton", "cmdFax", "Fax") + Ctl("CommandButton", "cmdKept", "Kept") +
                   Ctl("CommandButton", "cmdCancel", "&Cancel") + Ctl("Label", "lblDots", " -- ") +
                   Ctl("Menu", "mnuEdit", "Edit", Ctl("Menu", "mnuCopy", "Copy") + Ctl("Menu", "mnuSep", "-"))));
  // A check mark shields an entry from the automatic run: Kept has free letters but stays without
  // a key.
  Entry(4).Checked(true);
  window().cmdAutoAccessKeys.Click();
  // Each caption takes its first free letter in list order: File gets F, Find falls to i, Fax to
  // a. Cancel keeps the C it came with, and Copy may still take C because it sits under a menu.
  // Captions of dashes and blanks offer no letter and stay as they are.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"F|&File", "i|F&ind", "a|F&ax", "|Kept", "C|&Cancel", "| -- ",
                                                 "E|&Edit", "C|&Copy", "|-"}));
  EXPECT_TRUE(window().cmdApply.Enabled());

  // The check mark moves from Kept to Cancel, so clearing the unchecked entries strips File and
  // spares Cancel. Clear All then ignores the mark and strips Cancel too.
  Entry(4).Checked(false);
  Entry(5).Checked(true);
  window().cmdClearUnchecked.Click();
  EXPECT_EQ(Entries()[0], "|File");
  EXPECT_EQ(Entries()[4], "C|&Cancel");
  window().cmdClearAll.Click();
  EXPECT_EQ(Entries()[4], "|Cancel");
  EXPECT_TRUE(reports.empty());
}

// A double-byte caption: the key is a letter of its own, never the second byte of a character
// (カ 834A, ウ 8345, ク 834E in 932), and "&" stands between characters.
TEST_F(AutoAccessKeysTest, DoubleByteCaptionsTakeKeysBetweenCharacters) {
  // Must be in force before the form is opened, since captions are split into characters by the
  // code page. As a local it lasts until the end of the test.
  qvtest::CodePageInForce japanese(932);
  // Read byte by byte, the second bytes would pass for J, E, N and a backslash. A scan that did
  // not step over whole characters would offer J as the key of the first caption.
  const std::string ka = "\x83\x4A", u = "\x83\x45", ku = "\x83\x4E", hyo = "\x95\x5C";
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdCount", ka + u + "nt") + Ctl("CommandButton", "cmdShow", hyo + ku + "x") +
                   Ctl("CommandButton", "cmdAll", ka + u + ku)));
  window().cmdAutoAccessKeys.Click();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"n|" + ka + u + "&nt", "x|" + hyo + ku + "&x", "|" + ka + u + ku}));
  // The position counts characters, not bytes: n is the third character but the fifth byte, and
  // the marker goes in after four bytes.
  EXPECT_EQ(InsertAccessKeyMarker(ka + u + "nt", 3), ka + u + "&nt");
  // Reading is wider than choosing: a marker before a double-byte character yields that whole
  // character, although the automatic run leaves a caption made only of such characters without a
  // key.
  EXPECT_EQ(ExtractAccessKey(ka + "&" + u + "x"), u);
  EXPECT_EQ(RemoveAccessKeyMarkers(hyo + "&x"), hyo + "x");
}

// Each menu's items pick among themselves; the menu-bar titles share the form's key space.
// Keys compare without case. A label that shows its "&" as it stands is left out.
TEST_F(AutoAccessKeysTest, AutomaticKeysKeepOneKeySpacePerMenu) {
  ASSERT_TRUE(Open(
      Ctl("CommandButton", "cmdSave", "Save") + Ctl("CommandButton", "cmdExit", "Exit") +
      Ctl("CommandButton", "cmdFile", "&File") + Ctl("CommandButton", "cmdFax", "fax") +
      Ctl("CommandButton", "cmdOpen", "open") + Ctl("CommandButton", "cmdOther", "Other") +
      Ctl("Label", "lblRates", "Rates && Fees", "", "      UseMnemonic     =   0   'False\r\n") +
      Ctl("Label", "lblRaw", "&Rates", "", "      UseMnemonic     =   0   'False\r\n") +
      Ctl("CommandButton", "cmdRates", "Rates") +
      Ctl("Menu", "mnuFile", "Files",
          Ctl("Menu", "mnuSave", "Save") + Ctl("Menu", "mnuSaveAs", "Save as") + Ctl("Menu", "mnuSaveCopy", "Save copy") +
              Ctl("Menu", "mnuClose", "Close")) +
      Ctl("Menu", "mnuEdit", "Edit",
          Ctl("Menu", "mnuCopy", "Copy") + Ctl("Menu", "mnuCut", "Cut") + Ctl("Menu", "mnuClear", "Clear") +
              Ctl("Menu", "mnuSelect", "Select"))));
  window().cmdAutoAccessKeys.Click();
  // On the form, fax loses f to &File and takes a; Other loses O to open's lowercase o and takes
  // t. Rates gets R because the label with "&Rates" is left out and holds nothing. The titles
  // Files and Edit find F and E gone and take i and d. Under Files the count starts afresh: Save
  // S, Save as a, Save copy v.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"S|&Save", "E|&Exit", "F|&File", "a|f&ax", "o|&open", "t|O&ther",
                                                 "R|&Rates", "i|F&iles", "S|&Save", "a|S&ave as", "v|Sa&ve copy",
                                                 "C|&Close", "d|E&dit", "C|&Copy", "u|C&ut", "l|C&lear",
                                                 "S|&Select"}));

  // A menu item is offered what its own menu leaves free, not what the form holds.
  for (const auto& [entry, choices] : {std::pair{15, std::vector<std::string>{" ", "t"}},
                                       std::pair{12, std::vector<std::string>{" ", "l", "o", "e"}}}) {
    Entry(entry).Selected(true);
    window().lvwControls.ItemClick(Entry(entry));
    EXPECT_EQ(Choices(), choices) << entry;
  }
  EXPECT_TRUE(reports.empty());
}

// Captions with an ampersand of the user's keep the one marker the tool gives them, read back as
// the tool wrote it: a second run over what it wrote and applied changes nothing.
TEST_F(AutoAccessKeysTest, ASecondRunOverCaptionsItWroteChangesNothing) {
  // The captions cover an ampersand before a blank, one at the end, a doubled one, and a plain one
  // beside a real marker. A reader that took any of the plain ones for the marker would move or
  // lose the key on the second run.
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdSave", "Save & Exit") + Ctl("CommandButton", "cmdQuit", "Quit&") +
                   Ctl("CommandButton", "cmdRD", "R&&D") + Ctl("CommandButton", "cmdDone", "&Done & Dusted")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"|Save & Exit", "|Quit&", "|R&&D", "D|&Done & Dusted"}));
  const std::vector<std::string> given{"S|&Save & Exit", "Q|&Quit&", "R|&R&&D", "D|&Done & Dusted"};
  window().cmdAutoAccessKeys.Click();
  EXPECT_EQ(Entries(), given);
  window().cmdApply.Click();
  // Loading again reads the captions back from the designer, so the second run starts from what
  // Apply wrote and not from what the list still held.
  ASSERT_TRUE(LoadWindow());
  EXPECT_EQ(Entries(), given);
  window().cmdAutoAccessKeys.Click();
  EXPECT_EQ(Entries(), given);

  window().cmdClearAll.Click();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"|Save & Exit", "|Quit&", "|R&&D", "|Done & Dusted"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(AutoAccessKeysTest, ChoicesLeaveOutKeysHeldElsewhereAndTheBlankOneClears) {
  // No entry is clicked here: loading alone leaves the first entry current and its choices in the
  // box. Both e and E are offered, since each marks a different place in the caption.
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdSave", "&Save && Exit") + Ctl("CommandButton", "cmdStop", "S&top")));
  // S is its own key and t the other button's.
  EXPECT_EQ(Choices(), (std::vector<std::string>{" ", "a", "v", "e", "E", "x", "i"}));
  // Switched off by hand so that finding it enabled afterwards can only come from the pick.
  window().cmdApply.Enabled(false);
  window().cboKeys.ListIndex(0);
  EXPECT_EQ(Entries()[0], "|Save && Exit");
  EXPECT_TRUE(window().cmdApply.Enabled());
  // The case of the choice decides the place: E marks Exit, where e would have marked the end of
  // Save.
  window().cboKeys.ListIndex(4);  // "E"
  EXPECT_EQ(Entries()[0], "E|Save && &Exit");
}

TEST_F(AutoAccessKeysTest, StandardKeysComeFromTheTableWithoutAFreeTest) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdExit", "Exit") + Ctl("CommandButton", "cmdClose", "&Xtra") +
                   Ctl("CommandButton", "cmdHelp", "Help")));
  // With no row stored yet, the run reports that nothing was found and leaves Apply disabled.
  window().cmdStandardKeys.Click();
  EXPECT_EQ(driver.Messages, std::vector<std::string>{"No standard access keys found!"});
  EXPECT_FALSE(window().cmdApply.Enabled());

  vb::SaveSetting(gstrAppName, SectionAccessKeys, "help", "q");
  // Matches the caption "Exit" despite the leading blank and the case. It is met before the "EXIT"
  // row, so x wins over E.
  vb::SaveSetting(gstrAppName, SectionAccessKeys, " exit", "x");
  vb::SaveSetting(gstrAppName, SectionAccessKeys, "EXIT", "E");
  window().cmdStandardKeys.Click();
  // The first matching row counts; a key not in the caption goes in front.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"x|E&xit", "X|&Xtra", "q|&Help"}));
  EXPECT_TRUE(window().cmdApply.Enabled());
}

TEST_F(AutoAccessKeysTest, ApplyWritesEveryEntryToItsElementOfTheFormShown) {
  // The two option buttons share a name and differ only in Index, so each caption must find its
  // element by both. The file name is given in capitals to show that its case does not matter when
  // the form is found again.
  ASSERT_TRUE(Open(Ctl("OptionButton", "optKind", "Retail", "", "      Index           =   0\r\n") +
                   Ctl("OptionButton", "optKind", "Wholesale", "", "      Index           =   1\r\n") +
                   Ctl("CommandButton", "cmdA", "Apply"),
                   "FRMKEYS.FRM"));
  window().cmdAutoAccessKeys.Click();
  // Selecting another form between loading and applying shows that Apply writes to the form the
  // list was read from, not to the one now selected.
  Select("frmOther");
  window().cmdApply.Click();
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(reports.empty()) << reports.front().Description;
  EXPECT_EQ(Value("frmKeys", "optKind", "Caption", 0), "&Retail");
  EXPECT_EQ(Value("frmKeys", "optKind", "Caption", 1), "&Wholesale");
  EXPECT_EQ(Value("frmKeys", "cmdA", "Caption"), "&Apply");
  EXPECT_EQ(Value("frmOther", "cmdA", "Caption"), "Other");
  EXPECT_FALSE(window().cmdApply.Enabled());
}

TEST_F(AutoAccessKeysTest, AReadOnlyFormIsNotWrittenAndOKStillHides) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdGo", "Go")));
  // The file is made read-only after loading, so the refusal comes from the write and not from
  // opening the form.
  ASSERT_EQ(chmod((dir_ / "frmKeys.frm").c_str(), 0444), 0);
  // The window has to be visible first, or the later check that OK hid it would prove nothing.
  // Apply stays enabled because the changes were not written.
  window().Show();
  window().cmdAutoAccessKeys.Click();
  window().cmdSet.Click();
  EXPECT_EQ(driver.Messages, std::vector<std::string>{
                                 "Either the file frmKeys is readonly or it's checked in within Source Code control."});
  EXPECT_EQ(Value("frmKeys", "cmdGo", "Caption"), "Go");
  EXPECT_FALSE(window().Visible());
  EXPECT_TRUE(window().cmdApply.Enabled());
}

TEST_F(AutoAccessKeysTest, TheFileMenuOpensWithStandardAccessKeysAndEndsWithExit) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdGo", "Go")));
  std::string shown;
  // Controls() covers the whole window, so the loop keeps only visible children of the File menu,
  // in order. The cast holds as long as that menu contains nothing but menus.
  for (vb::Control* c : window().Controls())
    if (c->Container() == &window().menus.mnuFile && c->Visible())
      shown += static_cast<vb::Menu*>(c)->Caption() + "|";
  EXPECT_EQ(shown, "&Standard Access Keys|-|E&xit|");
}

TEST_F(AutoAccessKeysTest, EntriesMoveWithinTheListAndDeletingTheLastDisablesTheTools) {
  ASSERT_TRUE(Open(Ctl("CommandButton", "cmdA", "&Alpha") + Ctl("CommandButton", "cmdB", "Beta")));
  auto& w = window();
  Entry(2).Checked(true);
  Entry(2).Selected(true);
  // Beta is already last, so moving down changes nothing. Moving up swaps it with Alpha and takes
  // its check mark, name column and selection along; a second move up stops at the top.
  w.cmdDown.Click();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A|&Alpha", "|Beta"}));
  w.cmdUp.Click();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"|Beta", "A|&Alpha"}));
  EXPECT_TRUE(Entry(1).Checked());
  EXPECT_EQ(Entry(1).SubItems(2), "cmdB");
  EXPECT_TRUE(Entry(1).Selected());
  w.cmdUp.Click();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"|Beta", "A|&Alpha"}));
  // Order in the list is not a change to any caption, so there is nothing to apply.
  EXPECT_FALSE(w.cmdApply.Enabled());

  // The list closes up after each deletion, so the next entry to delete is again the first.
  for (int i = 0; i < 2; ++i) {
    Entry(1).Selected(true);
    int key = vb::vbKeyDelete;
    w.lvwControls.KeyDown(key, 0);
  }
  EXPECT_EQ(w.lvwControls.ListItems().Count(), 0);
  for (vb::Control* c : std::initializer_list<vb::Control*>{&w.cmdSet, &w.cmdUp, &w.cmdDown, &w.cmdClearAll,
                                                            &w.cmdAutoAccessKeys, &w.cboKeys})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(w.cmdCancel.Enabled());
}

class StandardKeysDialogTest : public DesignerToolTest {
 protected:
  // Options and rows a test wants the dialog to start from must be stored before this call, as
  // showing it is what brings them in.
  frmAutoAccessKeysOptions& Dialog() {
    auto& d = vb::FormInstance<frmAutoAccessKeysOptions>();
    d.Show();
    return d;
  }
  // Rows are what the dialog displays and Stored what the settings hold; the two may differ until
  // Save is clicked.
  static std::vector<std::string> Rows(frmAutoAccessKeysOptions& d) {
    std::vector<std::string> out;
    for (const auto& row : d.lvwStandardAccessKeys.ListItems()) out.push_back(row->Text + "=" + row->SubItems(1));
    return out;
  }
  static std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const auto& [caption, key] : ReadList(SectionAccessKeys)) out.push_back(caption + "=" + key);
    return out;
  }
};

TEST_F(StandardKeysDialogTest, UpdateRefusesWhatCannotBeAKeyAndReplacesARowWithoutCase) {
  vb::SaveSetting(gstrAppName, SectionAccessKeys, "Exit", "x");
  SetOption(AutoAccessKeysEditable.Key, "1");
  auto& d = Dialog();
  EXPECT_FALSE(d.cmdSave.Enabled());
  struct Case {
    const char* caption;
    const char* key;
    const char* message;
  };
  // A blank counts as no entry in either box. The last case fails on case alone: "File" has an F
  // but no f.
  for (const Case& c : {Case{" ", "F", "You need to enter a menu caption!"},
                        Case{"File", " ", "You need to enter an access key!"},
                        Case{"File", "f", "Access key is not in the caption!"}}) {
    driver.Messages.clear();
    d.txtMenuItem.Text(c.caption);
    d.txtAccessKey.Text(c.key);
    d.cmdUpdate.Click();
    EXPECT_EQ(driver.Messages, std::vector<std::string>{c.message});
  }
  // The caption box still holds "File" from the last refused case, so only the key needs
  // correcting.
  d.txtAccessKey.Text("F");
  d.cmdUpdate.Click();
  // "EXIT" finds the existing "Exit" row: its key turns from x to E while the row keeps its place
  // and spelling.
  d.txtMenuItem.Text("EXIT");
  d.txtAccessKey.Text("E");
  d.cmdUpdate.Click();
  EXPECT_EQ(Rows(d), (std::vector<std::string>{"Exit=E", "File=F"}));
  EXPECT_TRUE(d.cmdSave.Enabled());
  d.cmdSave.Click();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Exit=E", "File=F"}));
  EXPECT_FALSE(d.cmdSave.Enabled());

  // Typing keeps to the characters a caption and a key may hold.
  d.txtAccessKey.Text("");
  // SendKeys types into the control with the focus, so the box must have it first. The ampersand
  // is dropped as it is typed and only a arrives.
  d.txtAccessKey.SetFocus();
  vb::SendKeys("&a");
  EXPECT_EQ(d.txtAccessKey.Text(), "a");
}

TEST_F(StandardKeysDialogTest, RowsStoredWhileEditingWasOffSurviveTickingAndSaving) {
  vb::SaveSetting(gstrAppName, SectionAccessKeys, "Exit", "x");
  // The editing option is not set here, so the stored row is shown but its list is disabled until
  // the box is ticked.
  auto& d = Dialog();
  EXPECT_EQ(Rows(d), std::vector<std::string>{"Exit=x"});
  EXPECT_FALSE(d.lvwStandardAccessKeys.Enabled());
  d.chkStandardKeys.Value(1);
  EXPECT_TRUE(d.lvwStandardAccessKeys.Enabled());
  // One Save stores both the rows and the tick, and the row loaded while editing was off must come
  // through unchanged.
  d.cmdSave.Click();
  EXPECT_EQ(Stored(), std::vector<std::string>{"Exit=x"});
  EXPECT_EQ(vb::GetSetting(gstrAppName, SectionOptions, AutoAccessKeysEditable.Key), "1");

  d.cmdClear.Click();
  SetOption("CCAMC19", "1");
  // The answer is queued before the click because the question is asked and answered inside it.
  // With No the dialog stays open, and the emptied list can still be saved, which removes the
  // stored row.
  driver.Answers.push_back(vb::vbNo);
  d.cmdClose.Click();
  EXPECT_EQ(driver.Messages.back(), "You have made changes, Are you sure?");
  EXPECT_TRUE(d.Visible());
  d.cmdSave.Click();
  EXPECT_TRUE(Stored().empty());
}

// The editing option is a check box's state: any number but 0, or "True", ticks it; missing, the
// box stays clear as a fresh store leaves it.
TEST_F(StandardKeysDialogTest, TheEditingOptionReadsAsACheckBoxState) {
  const std::pair<const char*, int> cases[] = {{"1", vb::vbChecked},  {"-1", vb::vbChecked}, {"2", vb::vbChecked},
                                               {" 1", vb::vbChecked}, {"True", vb::vbChecked}, {"0", vb::vbUnchecked},
                                               {nullptr, vb::vbUnchecked}};
  for (const auto& [stored, state] : cases) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    // The missing case deletes the option, or the value from the pass before would still be there.
    if (stored) SetOption(AutoAccessKeysEditable.Key, stored);
    else vb::DeleteSetting(gstrAppName, SectionOptions, AutoAccessKeysEditable.Key);
    auto& d = Dialog();
    EXPECT_EQ(d.chkStandardKeys.Value(), state);
    // Unloading makes the next pass load the dialog afresh and read the option again; otherwise
    // the same instance would keep its earlier tick.
    vb::Unload(d);
  }
}

}  // namespace
}  // namespace qv::test
