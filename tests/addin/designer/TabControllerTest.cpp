// The Tab Controller: the containment tree in tab order, moves past a neighbour, and the order
// written back to the designer or copied as code lines.
#include <gtest/gtest.h>

#include "DesignerToolTest.h"
#include "designer/frmTabController.h"
#include "designer/frmTabControllerOptions.h"

namespace qv::test {
namespace {

// Writes small VB forms as text, loads them into a designer session, and checks what the Tab
// Controller window makes of them. The text builders nest: a frame takes its children's text as
// its last argument, and each property value is copied in as given. A test opens a form through
// the fixture, calls LoadControls to fill the tree, and then clicks, picks or swaps nodes. Results
// are read back as a one-line tree shape, as clipboard text, or as property values in the
// designer. Tree moves stay in the window until Set is clicked, so the order of those calls
// matters.
std::string Ctl(const std::string& cls, const std::string& name, const std::string& props,
                const std::string& inner = "") {
  return "   Begin VB." + cls + " " + name + " \r\n" + props + inner + "   End\r\n";
}
// Pads the indented name to column 22 before the equals sign. The resize also cuts, so a name of
// more than 16 characters would lose its end. The value is written raw: a string must bring its
// own quotes.
std::string P(const std::string& name, const std::string& value) {
  std::string line = "      " + name;
  line.resize(22, ' ');
  return line + "=   " + value + "\r\n";
}

// Every way a control is listed or left out, and a container that gets no node of its own.
const std::string kTree = FormFile(
    "frmTab",
    Ctl("CommandButton", "cmdOK", P("Caption", "\"Save && E&xit\"") + P("TabIndex", "5")) +
        Ctl("Frame", "fraOpts", P("Caption", "\"&Options\"") + P("TabIndex", "1"),
            Ctl("OptionButton", "optA", P("TabIndex", "28")) + Ctl("OptionButton", "optB", P("TabIndex", "3"))) +
        Ctl("TextBox", "txtName", P("TabIndex", "0")) +
        Ctl("TextBox", "txtOff", P("TabIndex", "2") + P("TabStop", "0   'False")) +
        Ctl("PictureBox", "picHolder", P("TabIndex", "4") + P("TabStop", "0   'False"),
            Ctl("TextBox", "txtInPic", P("TabIndex", "6"))) +
        Ctl("Label", "lblName", P("Caption", "\"&Name:\"") + P("TabIndex", "7")) +
        Ctl("DriveListBox", "drvDisk", P("TabIndex", "8")) +
        Ctl("TextBox", "txtLine", P("Index", "2") + P("TabIndex", "10")) +
        Ctl("TextBox", "txtLine", P("Index", "0") + P("TabIndex", "9")) + Ctl("Timer", "tmrClock", "") +
        Ctl("Line", "linTop", "") + Ctl("Menu", "mnuFile", P("Caption", "\"&File\"")));

// The order of the issue's example, with present tab indexes that differ from it.
const std::string kSmall = FormFile(
    "frmSmall", Ctl("CommandButton", "cmdOK", P("Caption", "\"OK\"") + P("TabIndex", "3")) +
                    Ctl("Frame", "fraOpts", P("Caption", "\"Opts\"") + P("TabIndex", "4"),
                        Ctl("OptionButton", "optA", P("TabIndex", "0")) +
                            Ctl("OptionButton", "optB", P("TabIndex", "1"))) +
                    Ctl("TextBox", "txtName", P("TabIndex", "5")));

class TabControllerTest : public DesignerToolTest {
 protected:
  // The form name doubles as the file name, and anything but frmTab gets the text of frmSmall, so
  // pass only those two names. frmOther is opened beside it with a cmdOK of its own, which lets a
  // test see a write that lands on the wrong form. The form is selected before the window is
  // handed the IDE, and the tree is left for the test to load.
  frmTabController& Open(const std::string& form) {
    DesignerToolTest::Open({{form + ".frm", form == "frmTab" ? kTree : kSmall},
                            {"frmOther.frm", FormFile("frmOther", Ctl("TextBox", "txtA", P("TabIndex", "0")) +
                                                             Ctl("TextBox", "cmdOK", P("TabIndex", "1")))}});
    Select(form);
    auto& w = vb::FormInstance<frmTabController>();
    w.VBInstance = vbe.get();
    return w;
  }

  // Each node below the root as "key" and its children in brackets, in display order.
  static std::string Shape(vb::Node* first) {
    // Walks siblings through Next and recurses through Child, so a frame with two buttons reads
    // "fraOpts [optB optA]". A null first node gives an empty string.
    std::string out;
    for (vb::Node* n = first; n; n = n->Next()) {
      out += (out.empty() ? "" : " ") + n->Key();
      if (n->Child()) out += " [" + Shape(n->Child()) + "]";
    }
    return out;
  }
  // Starts below the root, so the "Parent" node never appears in an expected shape.
  static std::string Shape(frmTabController& w) { return Shape(w.treControls.FirstRoot()->Child()); }
  static vb::Node& Node(frmTabController& w, std::string_view key) { return w.treControls.Nodes().Item(key); }
};

// The codes let a text sort follow numeric order, where plain "10" would come before "9". The
// expected pairs count in steps of 27: the first letter is A plus n / 27, the second is the
// character n % 27 places after "@". So 28 gives 1 and 1, "BA", and 53 gives 1 and 26, "BZ". "@"
// stands just before "A" in the character set, which keeps 0 ahead of 1.
TEST(TabControllerCodes, SortCodesFollowTheTabIndexes) {
  const std::pair<const char*, const char*> cases[] = {{"1", "AA"}, {"26", "AZ"}, {"28", "BA"}, {"0", "A@"},
                                                       {"27", "B@"}, {"53", "BZ"}, {"3", "AC"}};
  for (const auto& [n, code] : cases) EXPECT_EQ(GetAlphaCode(n, "TABINDEX"), code) << n;
  // Only the TABINDEX kind is encoded; a text key sorts as it stands.
  EXPECT_EQ(GetAlphaCode("cmdOK (OK)", "TEXT"), "cmdOK (OK)");
  EXPECT_EQ(GetText("<TABINDEX>12</TABINDEX><TEXT>a (b)</TEXT>", "TEXT"), "a (b)");
  EXPECT_EQ(GetText("<TABINDEX>12</TABINDEX><TEXT>a (b)</TEXT>", "TABINDEX"), "12");
}

// Root entries come out by tab index 0, 1, 5, 6, 7, 8, 9, 10, and the frame's children by 3 and
// 28. txtOff is missing because its TabStop is False, and the timer, line and menu are not listed
// either. The two txtLine elements stand in the form as 2 then 0, so their order here comes from
// the tab index and not from the file.
TEST_F(TabControllerTest, ListsTheTabFlowByContainerInTabOrder) {
  auto& w = Open("frmTab");
  ASSERT_TRUE(w.LoadControls());
  EXPECT_TRUE(driver.Messages.empty());
  vb::Node& root = *w.treControls.FirstRoot();
  EXPECT_EQ(root.Key(), "Parent");
  EXPECT_EQ(root.Text, "frmTab");
  // The picture box is out of the flow: the text box inside it goes to the root.
  EXPECT_EQ(Shape(w), "txtName fraOpts [optB optA] cmdOK txtInPic lblName drvDisk txtLine(0) txtLine(2)");
  // The doubled ampersand becomes one and the single access-key mark is dropped: "Save && E&xit"
  // reads "Save & Exit".
  EXPECT_EQ(Node(w, "cmdOK").Text, "cmdOK (Save & Exit)");
  EXPECT_EQ(Node(w, "cmdOK").Tag, "<TABINDEX>5</TABINDEX><TEXT>cmdOK (Save & Exit)</TEXT>");
  EXPECT_EQ(Node(w, "fraOpts").Text, "fraOpts (Options)");
  EXPECT_EQ(Node(w, "lblName").Text, "lblName (Name:)");
  // Without a caption the text is the key alone. The array index is part of the key, since both
  // elements share one name.
  EXPECT_EQ(Node(w, "txtLine(0)").Text, "txtLine(0)");
  auto& images = w.ilsControlIcons.ListImages();
  EXPECT_EQ(images.Item(Node(w, "drvDisk").Image).Key(), "Unknown");
  EXPECT_EQ(images.Item(Node(w, "cmdOK").Image).Key(), "CommandButton");
  EXPECT_EQ(images.Item(root.Image).Key(), "Controls");
  EXPECT_TRUE(reports.empty());

  // Node texts are not for editing.
  w.Show();
  EXPECT_FALSE(w.treControls.UserEditLabel("cmdOK", "renamed"));
  EXPECT_EQ(Node(w, "cmdOK").Text, "cmdOK (Save & Exit)");
}

TEST_F(TabControllerTest, AFormWithoutTabStopsSaysSo) {
  DesignerToolTest::Open({{"frmBare.frm", FormFile("frmBare", Ctl("Timer", "tmrA", "") + Ctl("Line", "linA", "") +
                                                                  Ctl("Shape", "shpA", "") +
                                                                  Ctl("Menu", "mnuA", P("Caption", "\"A\"")))}});
  auto& w = vb::FormInstance<frmTabController>();
  w.VBInstance = vbe.get();
  // False tells the caller there is nothing to order, though the root node has already been added
  // and stays.
  EXPECT_FALSE(w.LoadControls());
  EXPECT_EQ(driver.Messages, std::vector<std::string>{"No suitable controls found!"});
  EXPECT_EQ(w.treControls.Nodes().Count(), 1);
}

// The second argument of SwapNodes is the direction: 0 moves a node up, 1 moves it down.
TEST_F(TabControllerTest, AMoveTakesTheNeighbourWithEverythingBelowIt) {
  auto& w = Open("frmTab");
  ASSERT_TRUE(w.LoadControls());
  w.DoExpand();
  // Collapsed after DoExpand so that its state differs from the frame's; a swap that merely
  // expanded everything again would be noticed.
  Node(w, "optB").Expanded(false);
  // The first child up and the last child down change nothing.
  w.SwapNodes(&Node(w, "txtName"), 0);
  w.SwapNodes(&Node(w, "txtLine(2)"), 1);
  // optA is last inside the frame. The limit is the container's, so it does not step out to stand
  // beside cmdOK.
  w.SwapNodes(&Node(w, "optA"), 1);
  w.SwapNodes(nullptr, 0);
  EXPECT_EQ(Shape(w), "txtName fraOpts [optB optA] cmdOK txtInPic lblName drvDisk txtLine(0) txtLine(2)");

  // Puts the children in an order that disagrees with their tab indexes, 28 before 3. The next
  // swap carries the frame past cmdOK, and rebuilding its children by index would turn them back.
  w.SwapNodes(&Node(w, "optA"), 0);
  w.SwapNodes(&Node(w, "cmdOK"), 0);
  // The frame's children come back in the order shown, with their Tags and expanded states.
  EXPECT_EQ(Shape(w), "txtName cmdOK fraOpts [optA optB] txtInPic lblName drvDisk txtLine(0) txtLine(2)");
  // The Tag still holds the old index 3 although optB is now second: a move changes the position
  // only.
  EXPECT_EQ(Node(w, "optB").Tag, "<TABINDEX>3</TABINDEX><TEXT>optB</TEXT>");
  EXPECT_FALSE(Node(w, "optB").Expanded());
  EXPECT_TRUE(Node(w, "fraOpts").Expanded());
  EXPECT_EQ(Node(w, "fraOpts").Text, "fraOpts (Options)");

  w.SwapNodes(&Node(w, "txtName"), 1);
  EXPECT_EQ(Shape(w), "cmdOK txtName fraOpts [optA optB] txtInPic lblName drvDisk txtLine(0) txtLine(2)");
  EXPECT_TRUE(reports.empty());
}

TEST_F(TabControllerTest, FindsAControlByNameAndArrayIndex) {
  Open("frmTab");
  auto& controls = Component("frmTab")->Designer()->VBControls();
  // Positions count from 1, which leaves 0 free to mean not found. txtLine(2) comes first in the
  // form, so a match on the bare name would give the wrong element for txtLine(0).
  const long found = Find_Control_Index("txtLine(2)", controls);
  ASSERT_GT(found, 0);
  EXPECT_EQ(controls.Item(found)->Index(), 2);
  EXPECT_EQ(controls.Item(Find_Control_Index("txtLine(0)", controls))->Index(), 0);
  EXPECT_EQ(controls.Item(Find_Control_Index("fraOpts", controls))->Name(), "fraOpts");
  EXPECT_EQ(Find_Control_Index("txtGone", controls), 0);
}

TEST_F(TabControllerTest, WriteTabOrderCopiesTheLinesNumberedByTheOption) {
  auto& w = Open("frmSmall");
  ASSERT_TRUE(w.LoadControls());
  // Known text on the clipboard first, so the comparison fails if the click copies nothing.
  vb::Clipboard().SetText("before");
  // Missing, the option takes the present tab indexes.
  w.cmdWriteTabOrder.Click();
  // Lines follow the tree, a container directly before its children, while the numbers are the
  // controls' own. No line break follows the last line.
  EXPECT_EQ(vb::Clipboard().GetText(),
            "cmdOK.TabIndex = 3\r\nfraOpts.TabIndex = 4\r\noptA.TabIndex = 0\r\noptB.TabIndex = 1\r\n"
            "txtName.TabIndex = 5");
  // With "1" the numbers are counted from 0 down the tree instead: the frame takes 1 and its two
  // buttons 2 and 3, before txtName gets 4.
  SetOption(KeyUseCurrentTabOrder, "1");
  w.cmdWriteTabOrder.Click();
  EXPECT_EQ(vb::Clipboard().GetText(),
            "cmdOK.TabIndex = 0\r\nfraOpts.TabIndex = 1\r\noptA.TabIndex = 2\r\noptB.TabIndex = 3\r\n"
            "txtName.TabIndex = 4");
  EXPECT_TRUE(reports.empty());
}

TEST_F(TabControllerTest, SetWritesTheTreeOrderToTheFormItWasBuiltFrom) {
  auto& w = Open("frmSmall");
  ASSERT_TRUE(w.LoadControls());
  // Another form selected in the IDE since: its control of the same name is left alone.
  Select("frmOther");
  w.cmdSet.Click();
  const std::pair<const char*, const char*> expected[] = {
      {"cmdOK", "0"}, {"fraOpts", "1"}, {"optA", "2"}, {"optB", "3"}, {"txtName", "4"}};
  for (const auto& [name, index] : expected) EXPECT_EQ(Value("frmSmall", name, "TabIndex"), index) << name;
  EXPECT_EQ(Value("frmSmall", "txtName", "TabStop"), "True");
  // frmSmall's cmdOK went from 3 to 0; this one still has the 1 it was loaded with.
  EXPECT_EQ(Value("frmOther", "cmdOK", "TabIndex"), "1");
  EXPECT_FALSE(Component("frmOther")->Designer()->IsDirty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(TabControllerTest, RemoveFromFlowIsOfferedForPlainControlsAndRebuildsTheTree) {
  auto& w = Open("frmTab");
  ASSERT_TRUE(w.LoadControls());
  w.DoExpand();
  w.Show();
  struct Case {
    const char* node;
    bool offered;
  };
  // A frame or label has no TabStop; a container holding listed controls stays too.
  for (const Case& c : {Case{"txtName", true}, Case{"fraOpts", false}, Case{"lblName", false}, Case{"Parent", false},
                        Case{"optA", true}}) {
    w.treControls.UserPick(c.node);
    EXPECT_EQ(w.cmdRemoveFromFlow.Enabled(), c.offered) << c.node;
  }
  EXPECT_FALSE(Node(w, "optA").Expanded());
  // Picking nodes only switches the button on or off; nothing is written to the form by it.
  EXPECT_FALSE(Component("frmTab")->Designer()->IsDirty());

  w.SwapNodes(&Node(w, "cmdOK"), 0);  // a move not yet set is dropped by the rebuild
  // The button acts on the picked node, so the pick has to come before the click.
  w.treControls.UserPick("txtName");
  w.cmdRemoveFromFlow.Click();
  EXPECT_EQ(Value("frmTab", "txtName", "TabStop"), "False");
  // txtName now fails the same TabStop test as txtOff. cmdOK is behind the frame again because the
  // rebuild reads the form's indexes, 1 and 5.
  EXPECT_EQ(Shape(w), "fraOpts [optB optA] cmdOK txtInPic lblName drvDisk txtLine(0) txtLine(2)");
  EXPECT_TRUE(reports.empty());
}

TEST_F(TabControllerTest, TheOptionsSubmenuHoldsTheToolsItemThenGeneralOptions) {
  auto& w = Open("frmSmall");
  std::string items;
  // Items are gathered by their container, in the order of the window's control list, so an item
  // under another menu would not show up here. The cast relies on a menu holding nothing but
  // menus.
  for (vb::Control* c : w.Controls())
    if (c->Container() == &w.menus.mnuOptions)
      items += c->Name() + " " + static_cast<vb::Menu*>(c)->Caption() + "; ";
  EXPECT_EQ(items, "mnuTabControllerOptions &Tab Controller...; mnuGeneralOptions &General Options...; ");
}

TEST_F(TabControllerTest, TheOptionsDialogKeepsItsSizeAndWritesTheOptionOnOK) {
  Open("frmSmall");
  auto& options = vb::FormInstance<frmTabControllerOptions>();
  EXPECT_EQ(options.chkUseCurrentTabOrder.Value(), 0);
  // Asks for more than the dialog's size in both directions; the checks below show it going back
  // to its fixed width and height.
  options.Move(0, 0, 9000, 9000);
  EXPECT_EQ(options.Width(), 3285);
  EXPECT_EQ(options.Height(), 2040);
  options.chkUseCurrentTabOrder.Value(1);
  options.cmdOK.Click();
  EXPECT_EQ(vb::GetSetting(gstrAppName, SectionOptions, KeyUseCurrentTabOrder), "1");
}

}  // namespace
}  // namespace qv::test
