// ListView (the report view the tools use) and TreeView.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"
#include "forms/KeyedItems.h"

namespace vb {

class ListView;
class TreeView;

enum ListViewConstants : int {
  lvwIcon = 0,
  lvwSmallIcon = 1,
  lvwList = 2,
  lvwReport = 3,
  lvwAscending = 0,
  lvwDescending = 1,
  lvwAutomatic = 0,
  lvwManual = 1,
};

struct ColumnHeader : KeyedItem {
  std::string Text;
  long Width = 1440;
  int Alignment = 0;
  std::string Tag;
};

class ListItem : public KeyedItem {
 public:
  std::string Text;
  std::string Tag;
  int Icon = 0;
  int SmallIcon = 0;
  bool Ghosted = false;

  // SubItems(1 .. ColumnHeaders.Count - 1); another index is error 380.
  const std::string& SubItems(int index) const;
  void SubItems(int index, std::string v);
  bool Checked() const { return checked_; }
  // From code: no ItemCheck.
  void Checked(bool v) { checked_ = v; }
  bool Selected() const { return selected_; }
  // Selecting an item in a single-select list clears the others; no event.
  void Selected(bool v);
  void EnsureVisible() {}
  ListView& Owner() const { return *owner_; }

 private:
  friend class ListView;
  ListView* owner_ = nullptr;
  std::vector<std::string> subItems_;
  bool checked_ = false;
  bool selected_ = false;
};

class ListView : public Control {
 public:
  ListView(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "ListView"; }

  class ColumnHeadersCollection : public KeyedItems<ColumnHeader> {
   public:
    ColumnHeadersCollection() : KeyedItems("ColumnHeaders") {}
    ColumnHeader& Add(int index = 0, std::string key = {}, std::string text = {}, long width = 1440, int alignment = 0);
  };
  class ListItemsCollection : public KeyedItems<ListItem> {
   public:
    explicit ListItemsCollection(ListView* owner) : KeyedItems("ListItems"), owner_(owner) {}
    // Add at a 1-based index (0: at the end, or in sort order while Sorted).
    ListItem& Add(int index = 0, std::string key = {}, std::string text = {}, int icon = 0, int smallIcon = 0);
    void Remove(int index);
    void Remove(std::string_view key);
    void Clear();

   private:
    ListView* owner_;
  };

  ColumnHeadersCollection& ColumnHeaders() { return columns_; }
  const ColumnHeadersCollection& ColumnHeaders() const { return columns_; }
  ListItemsCollection& ListItems() { return items_; }
  const ListItemsCollection& ListItems() const { return items_; }

  int View() const { return view_; }
  void View(int v) { view_ = v; }
  bool Checkboxes() const { return checkboxes_; }
  void Checkboxes(bool v) { checkboxes_ = v; }
  bool MultiSelect() const { return multiSelect_; }
  void MultiSelect(bool v) { multiSelect_ = v; }
  bool FullRowSelect() const { return fullRowSelect_; }
  void FullRowSelect(bool v) { fullRowSelect_ = v; }
  bool HideSelection() const { return hideSelection_; }
  void HideSelection(bool v) { hideSelection_ = v; }
  bool GridLines() const { return gridLines_; }
  void GridLines(bool v) { gridLines_ = v; }
  int LabelEdit() const { return labelEdit_; }
  void LabelEdit(int v) { labelEdit_ = v; }

  // While Sorted, the items are in order of SortKey (0 the text, n SubItems(n)), ascending or
  // descending, compared without regard to case; setting any of the three sorts again. The sort
  // is stable. An item added while Sorted goes to its place by the key it has when added.
  bool Sorted() const { return sorted_; }
  void Sorted(bool v);
  int SortKey() const { return sortKey_; }
  void SortKey(int v);
  int SortOrder() const { return sortOrder_; }
  void SortOrder(int v);

  // The selected (focused) item, or nullptr; the first item added to an empty list becomes it.
  // Nothing deselects.
  ListItem* SelectedItem() const;
  void SelectedItem(ListItem* item);
  // The first item whose text is the given one (without case), or nullptr.
  ListItem* FindItem(std::string_view text) const;
  // StartLabelEdit: BeforeLabelEdit may cancel; true when editing may go on.
  bool StartLabelEdit();

  Event<ListItem&> ItemClick;
  Event<ListItem&> ItemCheck;
  Event<ColumnHeader&> ColumnClick;
  Event<> Click;
  Event<> DblClick;
  Event<int&> BeforeLabelEdit;               // (Cancel)
  Event<int&, std::string&> AfterLabelEdit;  // (Cancel, NewString)

  // The person: a click on an item (ItemClick, then Click), a tick of its box (ItemCheck), a
  // click on a column header, a label edited in place.
  void UserPick(const std::string& key) override;
  void UserTick(const std::string& key) override;
  void UserClick() override;
  void UserDblClick(const std::string& key) override;
  bool UserEditLabel(const std::string& key, std::string text);
  void CharAction(int ascii) override;

  // An item by key, else by text, else by 1-based index; nullptr when none.
  ListItem* Lookup(std::string_view key) const;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  friend class ListItem;
  friend class ListItemsCollection;
  void Sort();
  bool Before(const ListItem& a, const ListItem& b) const;
  const std::string& SortText(const ListItem& item) const;

  ColumnHeadersCollection columns_;
  ListItemsCollection items_;
  int view_ = lvwReport;
  bool checkboxes_ = false;
  bool multiSelect_ = false;
  bool fullRowSelect_ = false;
  bool hideSelection_ = true;
  bool gridLines_ = false;
  int labelEdit_ = lvwAutomatic;
  bool sorted_ = false;
  int sortKey_ = 0;
  int sortOrder_ = lvwAscending;
  ListItem* focused_ = nullptr;
};

enum TreeRelationshipConstants : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

class Node : public KeyedItem {
 public:
  std::string Text;
  std::string Tag;
  int Image = 0;
  int SelectedImage = 0;

  bool Checked() const { return checked_; }
  void Checked(bool v) { checked_ = v; }  // from code: no NodeCheck
  bool Expanded() const { return expanded_; }
  void Expanded(bool v) { expanded_ = v; }
  bool Selected() const;
  void Selected(bool v);
  // Children kept in order of their text (without case); setting it sorts them.
  bool Sorted() const { return sorted_; }
  void Sorted(bool v);

  Node* Parent() const { return parent_; }
  Node* Child() const { return first_; }
  Node* Next() const { return next_; }
  Node* Previous() const { return prev_; }
  Node* FirstSibling() const;
  Node* LastSibling() const;
  Node* Root() const;
  int Children() const { return children_; }
  // The texts from the root down, joined by the tree's PathSeparator.
  std::string FullPath() const;
  // Expands every node above it.
  void EnsureVisible();
  TreeView& Owner() const { return *tree_; }

 private:
  friend class TreeView;
  TreeView* tree_ = nullptr;
  Node* parent_ = nullptr;
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  Node* next_ = nullptr;
  Node* prev_ = nullptr;
  int children_ = 0;
  bool checked_ = false;
  bool expanded_ = false;
  bool sorted_ = false;
};

class TreeView : public Control {
 public:
  TreeView(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "TreeView"; }

  class NodesCollection : public KeyedItems<Node> {
   public:
    explicit NodesCollection(TreeView* tree) : KeyedItems("Nodes"), tree_(tree) {}
    // Nodes.Add(Relative, Relationship, Key, Text, Image, SelectedImage). Relative names a node
    // by key or 1-based index; empty puts the node at the root level. tvwNext is the default.
    Node& Add(std::string_view relative = {}, int relationship = tvwNext, std::string key = {}, std::string text = {},
              int image = 0, int selectedImage = 0);
    Node& Add(Node* relative, int relationship, std::string key = {}, std::string text = {}, int image = 0,
              int selectedImage = 0);
    // Removes the node with every node below it.
    void Remove(int index);
    void Remove(std::string_view key);
    void Clear();

   private:
    TreeView* tree_;
  };

  NodesCollection& Nodes() { return nodes_; }
  const NodesCollection& Nodes() const { return nodes_; }
  bool Checkboxes() const { return checkboxes_; }
  void Checkboxes(bool v) { checkboxes_ = v; }
  bool Sorted() const { return sorted_; }
  void Sorted(bool v);
  const std::string& PathSeparator() const { return pathSeparator_; }
  void PathSeparator(std::string v) { pathSeparator_ = std::move(v); }
  int LabelEdit() const { return labelEdit_; }
  void LabelEdit(int v) { labelEdit_ = v; }
  bool HideSelection() const { return hideSelection_; }
  void HideSelection(bool v) { hideSelection_ = v; }
  // How far each level is indented, in twips.
  long Indentation() const { return indentation_; }
  void Indentation(long v) { indentation_ = v; }
  Node* SelectedItem() const { return selected_; }
  void SelectedItem(Node* node) { selected_ = node; }
  Node* FirstRoot() const { return firstRoot_; }
  // StartLabelEdit: BeforeLabelEdit may cancel; true when editing may go on.
  bool StartLabelEdit();

  Event<Node&> NodeClick;
  Event<Node&> NodeCheck;
  Event<> Click;
  Event<> DblClick;
  Event<int&> BeforeLabelEdit;  // (Cancel)

  void UserPick(const std::string& key) override;
  // A person edits a node's label in place: the node is picked, BeforeLabelEdit may cancel, and
  // only then does the text change. True when it changed.
  bool UserEditLabel(const std::string& key, std::string text);
  void UserTick(const std::string& key) override;
  void UserClick() override;
  void CharAction(int ascii) override;

  // A node by key, else by text, else by full path, else by 1-based index; nullptr when none.
  Node* Lookup(std::string_view key) const;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  friend class Node;
  Node* Resolve(std::string_view relative) const;
  void Link(Node* node, Node* parent, Node* before);
  void Unlink(Node* node);
  void SortChildren(Node* parent);
  Node*& FirstOf(Node* parent) { return parent ? parent->first_ : firstRoot_; }
  Node*& LastOf(Node* parent) { return parent ? parent->last_ : lastRoot_; }
  bool SortedUnder(Node* parent) const { return parent ? parent->sorted_ : sorted_; }

  NodesCollection nodes_;
  Node* firstRoot_ = nullptr;
  Node* lastRoot_ = nullptr;
  Node* selected_ = nullptr;
  bool checkboxes_ = false;
  bool sorted_ = false;
  std::string pathSeparator_ = "\\";
  int labelEdit_ = lvwAutomatic;
  bool hideSelection_ = true;
  long indentation_ = 570;
};

}  // namespace vb
