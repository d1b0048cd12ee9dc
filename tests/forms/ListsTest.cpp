// ListView and TreeView: building, keys, sorting, selection and the events of ticks and clicks.
#include "SampleForm.h"
#include "support/ErrorOf.h"

namespace sample {
namespace {

using vb::VbError;

using qvtest::ErrorOf;

// Joins the Text of the items in the order the list hands them out, so a whole sort is compared as
// one string. An empty out stands for no item yet, which is why no comma comes first.
std::string Order(const vb::ListView& lv) {
  std::string out;
  for (const auto& item : lv.ListItems()) out += (out.empty() ? "" : ",") + item->Text;
  return out;
}

// Puts three keyed rows in the list of a form already shown, then empties the log, so a test sees
// just the events it causes. lv points into that form and must not be used once the form is gone.
class ListViewTest : public FormsTest {
 protected:
  void SetUp() override {
    // The base goes first: it installs the driver and the transcript before a form is shown.
    FormsTest::SetUp();
    frmSample& f = Shown();
    lv = &f.lvwItems;
    lv->ColumnHeaders().Add(0, "Name", "Name", 2000);
    lv->ColumnHeaders().Add(0, "Type", "Type", 1200);
    lv->Checkboxes(true);
    const char* rows[][3] = {{"k1", "beta", "Long"}, {"k2", "Alpha", "string"}, {"k3", "gamma", "Boolean"}};
    // Index 0 appends, so k1, k2 and k3 get Index 1, 2 and 3. SubItems(1) is the second column;
    // the first shows Text.
    for (auto& r : rows) lv->ListItems().Add(0, r[0], r[1]).SubItems(1, r[2]);
    f.log.clear();
  }
  vb::ListView* lv = nullptr;
};

TEST_F(ListViewTest, ItemsByIndexAndKeyWithSubItemsInTheirColumns) {
  // Inserting at 2 gives k1, k4, k2, k3, so k2 goes from Index 2 to 3.
  vb::ListItem& inserted = lv->ListItems().Add(2, "k4", "delta");
  EXPECT_EQ(inserted.Index(), 2);
  EXPECT_EQ(lv->ListItems()(3).Key(), "k2");  // the ones after it moved down
  EXPECT_EQ(lv->ListItems()("k3").SubItems(1), "Boolean");
  EXPECT_EQ(inserted.SubItems(1), "");
  // With two column headers, 1 is the highest sub-item; 2 would need a third column.
  EXPECT_EQ(ErrorOf([&] { inserted.SubItems(2, "x"); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { lv->ListItems().Add(0, "k1", "again"); }), vb::vbErrKeyNotUnique);
  EXPECT_EQ(ErrorOf([&] { lv->ListItems()("nope"); }), vb::vbErrElementNotFound);
  // The list holds four items here, the refused k1 not among them, so 9 lies past the end.
  EXPECT_EQ(ErrorOf([&] { lv->ListItems().Add(9); }), 35600);
  lv->ListItems().Remove("k4");
  EXPECT_EQ(lv->ListItems()("k2").Index(), 2);
  EXPECT_EQ(lv->ColumnHeaders()("Type").Width, 1200);
}

TEST_F(ListViewTest, SortingBySortKeyAndOrderWithoutCase) {
  lv->SortKey(0);
  lv->Sorted(true);
  EXPECT_EQ(Order(*lv), "Alpha,beta,gamma");
  // The list is already Sorted, so a new order takes effect at once, without another call to
  // Sorted.
  lv->SortOrder(vb::lvwDescending);
  EXPECT_EQ(Order(*lv), "gamma,beta,Alpha");
  lv->SortKey(1);
  lv->SortOrder(vb::lvwAscending);
  EXPECT_EQ(Order(*lv), "gamma,beta,Alpha");  // Boolean, Long, string
  // Index is the place in the sorted list: k2 was added second but now stands third.
  EXPECT_EQ(lv->ListItems()("k2").Index(), 3);
  lv->SortKey(0);
  // This row shows that case is ignored: by character code "Beta" would come before "beta".
  lv->ListItems().Add(0, "k5", "Beta");  // an equal key goes after the one there
  EXPECT_EQ(Order(*lv), "Alpha,beta,Beta,gamma");
  // Turning sorting off leaves the items where they are, and the next one is appended: aardvark
  // becomes the fifth instead of the first.
  lv->Sorted(false);
  lv->ListItems().Add(0, "k6", "aardvark");
  EXPECT_EQ(lv->ListItems()(5).Text, "aardvark");
}

TEST_F(ListViewTest, CheckedFromCodeIsSilentATickRaisesItemCheck) {
  frmSample& f = Sample();
  lv->ListItems()("k1").Checked(true);
  EXPECT_TRUE(f.log.empty());
  // The focus leaves txtName for the list on this first tick, hence Validate and LostFocus ahead
  // of ItemCheck. The second tick finds the focus already there and adds neither.
  vb::automation::Tick("frmSample.lvwItems", "k2");
  vb::automation::Tick("frmSample.lvwItems", "beta");  // by text too
  // A tick toggles: k1 was checked from code, so ticking it clears the box, and ItemCheck is
  // raised for that too.
  EXPECT_FALSE(lv->ListItems()("k1").Checked());
  EXPECT_TRUE(lv->ListItems()("k2").Checked());
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "ItemCheck k2", "ItemCheck k1"}));
}

TEST_F(ListViewTest, PickSelectsThenItemClickThenClick) {
  frmSample& f = Sample();
  vb::automation::Pick("frmSample.lvwItems", "k3");
  EXPECT_EQ(lv->SelectedItem(), &lv->ListItems()("k3"));
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "ItemClick k3", "lvwItems_Click"}));
  lv->ListItems()("k1").Selected(true);  // single-select: the other goes
  EXPECT_FALSE(lv->ListItems()("k3").Selected());
  EXPECT_EQ(lv->SelectedItem()->Key(), "k1");
  // Removing the selected item selects no neighbour in its place.
  lv->ListItems().Remove("k1");
  EXPECT_EQ(lv->SelectedItem(), nullptr);
  f.log.clear();
  // The list still has the focus from Pick, so the key reaches it, but with no selected item there
  // is nothing to tick.
  vb::SendKeys(" ");  // the space bar ticks only a selected item
  EXPECT_TRUE(f.log.empty());
}

TEST_F(ListViewTest, TheFirstItemAnEmptyListReceivesIsSelectedWithoutEvents) {
  frmSample& f = Sample();
  EXPECT_EQ(lv->SelectedItem(), &lv->ListItems()("k1"));
  EXPECT_TRUE(lv->ListItems()("k1").Selected());
  EXPECT_EQ(vb::automation::Read("frmSample.lvwItems.SelectedItem.Key"), "k1");
  // Index 1 puts k0 ahead of k1, yet the selection stays with the item and does not follow the
  // first position.
  lv->ListItems().Add(1, "k0", "first");  // put first, but not the first received
  EXPECT_EQ(lv->SelectedItem()->Key(), "k1");

  lv->SelectedItem(nullptr);  // Nothing deselects as well
  EXPECT_EQ(lv->SelectedItem(), nullptr);
  EXPECT_FALSE(lv->ListItems()("k1").Selected());
  lv->ListItems().Add(0, "k9", "more");  // the list was not empty: still nothing
  EXPECT_EQ(lv->SelectedItem(), nullptr);

  // Clearing makes the list empty again, so the next item added is selected once more.
  lv->ListItems().Clear();
  EXPECT_EQ(lv->SelectedItem(), nullptr);
  lv->Sorted(true);
  lv->ListItems().Add(0, "z", "zeta");
  // alpha sorts ahead of zeta, but zeta was received first and keeps the selection.
  lv->ListItems().Add(0, "a", "alpha");
  EXPECT_EQ(Order(*lv), "alpha,zeta");
  EXPECT_EQ(lv->SelectedItem()->Key(), "z");
  EXPECT_FALSE(lv->ListItems()("a").Selected());
  EXPECT_TRUE(f.log.empty());  // no ItemClick, no Click
}

TEST_F(ListViewTest, LabelEditCanBeCancelledBeforeOrAfter) {
  int refuse = 1;
  // Both handlers hold references to this test's locals or arguments, and a nonzero cancel refuses
  // the edit.
  lv->BeforeLabelEdit.Bind([&](int& cancel) { cancel = refuse; });
  lv->AfterLabelEdit.Bind([&](int& cancel, std::string& text) {
    if (text.empty()) cancel = 1;
    // text is passed by reference, so what the handler leaves in it becomes the label: "renamed"
    // is stored as "RENAMED".
    text = vb::UCase(text);
  });
  EXPECT_FALSE(lv->UserEditLabel("k1", "renamed"));
  refuse = 0;
  EXPECT_FALSE(lv->UserEditLabel("k1", ""));
  EXPECT_TRUE(lv->UserEditLabel("k1", "renamed"));
  EXPECT_EQ(lv->ListItems()("k1").Text, "RENAMED");
}

TEST_F(FormsTest, TreeViewNodesByRelationship) {
  frmSample& f = Sample();
  vb::TreeView tree{&f, "treItems"};
  auto& nodes = tree.Nodes();
  // An empty relative makes a root node.
  nodes.Add("", vb::tvwNext, "form", "frmMain");
  nodes.Add("form", vb::tvwChild, "fra", "fraOptions");
  nodes.Add("form", vb::tvwChild, "cmd", "cmdOK");
  nodes.Add("fra", vb::tvwChild, "opt", "optA");
  // Previous and First place a node among the siblings of the relative, not below it: lbl goes
  // just before cmd, and first goes ahead of fra, all under form.
  nodes.Add("cmd", vb::tvwPrevious, "lbl", "lblName");
  nodes.Add("fra", vb::tvwFirst, "first", "txtFirst");
  nodes.Add("", vb::tvwFirst, "top", "Project");

  vb::Node& form = nodes("form");
  EXPECT_EQ(tree.FirstRoot()->Key(), "top");
  EXPECT_EQ(form.Children(), 4);
  std::string order;
  for (vb::Node* n = form.Child(); n; n = n->Next()) order += n->Key() + " ";
  EXPECT_EQ(order, "first fra lbl cmd ");
  EXPECT_EQ(nodes("opt").Parent(), &nodes("fra"));
  EXPECT_EQ(nodes("cmd").Previous()->Key(), "lbl");
  EXPECT_EQ(nodes("lbl").LastSibling()->Key(), "cmd");
  // The path joins the texts, not the keys, from the root down.
  EXPECT_EQ(nodes("opt").FullPath(), "frmMain\\fraOptions\\optA");
  EXPECT_EQ(nodes("opt").Root(), &form);
  EXPECT_EQ(nodes(4).Key(), "opt");  // Index counts in the order added
  EXPECT_EQ(ErrorOf([&] { nodes.Add("missing", vb::tvwChild, "x", "x"); }), vb::vbErrElementNotFound);

  // Selecting opt shows that the selection is dropped when a parent of the selected node is
  // removed.
  nodes("opt").Selected(true);
  nodes.Remove("fra");  // with what is below it
  // Seven nodes less fra and its child opt leave five.
  EXPECT_EQ(nodes.Count(), 5);
  EXPECT_EQ(nodes.Find("opt"), nullptr);
  EXPECT_EQ(tree.SelectedItem(), nullptr);
  EXPECT_EQ(form.Children(), 3);
  // Indexes close up after a removal: cmd was third, after form and fra.
  EXPECT_EQ(nodes("cmd").Index(), 2);
}

TEST_F(FormsTest, TreeViewSortsChildrenAndTicksRaiseNodeCheck) {
  frmSample& f = Shown();
  vb::TreeView tree{&f, "treItems"};
  tree.Checkboxes(true);
  auto& nodes = tree.Nodes();
  vb::Node& root = nodes.Add("", vb::tvwNext, "r", "Controls");
  // The relative may be given as a node as well as by key; these children have no key and are
  // found by text, path or index.
  for (const char* t : {"txtB", "cmdZ", "Lbla"}) nodes.Add(&root, vb::tvwChild, "", t);
  root.Sorted(true);
  // Added after Sorted, chkM is still put in its sorted place. With case counted, Lbla would come
  // first.
  nodes.Add(&root, vb::tvwChild, "", "chkM");
  std::string order;
  for (vb::Node* n = root.Child(); n; n = n->Next()) order += n->Text + " ";
  EXPECT_EQ(order, "chkM cmdZ Lbla txtB ");

  Log events;
  tree.NodeCheck.Bind([&](vb::Node& n) { events.push_back("check " + n.Text); });
  tree.NodeClick.Bind([&](vb::Node& n) { events.push_back("click " + n.Text); });
  root.Child()->Checked(true);  // from code: silent
  vb::automation::Tick("frmSample.treItems", "cmdZ");
  // A node can be named by its full path as well as by its text alone.
  vb::automation::Pick("frmSample.treItems", "Controls\\txtB");
  EXPECT_EQ(events, (Log{"check cmdZ", "click txtB"}));
  // Sorting leaves Index alone: cmdZ was the third node added, after the root and txtB, and is
  // still nodes(3) though it is now the second child.
  EXPECT_TRUE(nodes(3).Checked());
  EXPECT_TRUE(root.Expanded());  // picking a node shows it
}

}  // namespace
}  // namespace sample
