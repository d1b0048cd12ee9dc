/*
 * Implements a list control and a tree control: the order and selection of their entries, check
 * marks, label editing, actions taken as a person would, and the reading of state by name. List
 * items stand in display order in their collection, while tree nodes are owned by a flat
 * collection and get their shape from parent and sibling pointers. focused_ and selected_ are raw
 * pointers into those collections, so removing entries resets them before the entries are
 * destroyed. The User methods mostly run one path: find the entry, refuse if there is none,
 * require that the control is reachable, take the focus, change the state, then raise the events.
 */
#include "forms/ListView.h"

#include <algorithm>

#include "forms/Form.h"
#include "forms/Internal.h"
#include "forms/NoItem.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Is;

namespace {

std::vector<std::string> Texts(const ListView::ListItemsCollection& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item->Text);
  return texts;
}

// A named object, because SubItems and SortText return references and need something that outlives
// the call when a text was never set.
const std::string kEmpty;

}  // namespace

// ---------------------------------------------------------------------------------------------
// ListItem

const std::string& ListItem::SubItems(int index) const {
  // Column 0 is the item's own Text, so valid indexes run from 1 to Count - 1: with three columns,
  // 1 and 2. A valid index that was never set reads as empty.
  if (index < 1 || index >= owner_->ColumnHeaders().Count()) Raise(vbErrInvalidPropertyValue, "SubItems");
  return static_cast<size_t>(index) <= subItems_.size() ? subItems_[index - 1] : kEmpty;
}

void ListItem::SubItems(int index, std::string v) {
  if (index < 1 || index >= owner_->ColumnHeaders().Count()) Raise(vbErrInvalidPropertyValue, "SubItems");
  // Grows only as far as needed: setting index 3 on a new item makes three slots, the first two
  // empty. The list is not sorted again here, even when this column is the sort key.
  if (subItems_.size() < static_cast<size_t>(index)) subItems_.resize(index);
  subItems_[index - 1] = std::move(v);
}

void ListItem::Selected(bool v) {
  // Without MultiSelect at most one item may carry the flag, so it is taken off every item, this
  // one included, before being set below. With MultiSelect the others keep theirs.
  if (v && !owner_->MultiSelect())
    for (const auto& other : owner_->ListItems()) other->selected_ = false;
  selected_ = v;
  // The item selected last becomes the focused one. Deselecting another item leaves the focus
  // alone; deselecting the focused one leaves SelectedItem to search for a remaining selected
  // item.
  if (v)
    owner_->focused_ = this;
  else if (owner_->focused_ == this)
    owner_->focused_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// ListView

ListView::ListView(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement), items_(this) {}

ColumnHeader& ListView::ColumnHeadersCollection::Add(int index, std::string key, std::string text, long width,
                                                     int alignment) {
  ColumnHeader& c = Insert(index, std::move(key), std::make_unique<ColumnHeader>());
  c.Text = std::move(text);
  c.Width = width;
  c.Alignment = alignment;
  return c;
}

ListItem& ListView::ListItemsCollection::Add(int index, std::string key, std::string text, int icon, int smallIcon) {
  auto item = std::make_unique<ListItem>();
  item->owner_ = owner_;
  item->Text = std::move(text);
  item->Icon = icon;
  item->SmallIcon = smallIcon;
  // An explicit index wins over sorting; only index 0 is replaced by the sorted place. The new
  // item has no subitems yet, so with a SortKey above 0 it is placed as an empty text.
  if (index == 0 && owner_->sorted_) {
    // Binary search for the place after every item that sorts before or equal to it.
    int lo = 0, hi = Count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (owner_->Before(*item, Item(mid + 1)))
        hi = mid;
      else
        lo = mid + 1;
    }
    // lo counts from 0 and the collection from 1. Adding "C" to "A", "C", "E" in ascending order:
    // mid 1 gives lo = 2, mid 2 gives hi = 2, so the index is 3, after the equal item.
    index = lo + 1;
  }
  // Must be read before Insert, after which the count is no longer 0.
  const bool first = Count() == 0;
  ListItem& added = Insert(index, std::move(key), std::move(item));
  // The list control selects the first item it receives, so SelectedItem is that item from
  // then on until code or the person selects another (or sets SelectedItem to Nothing). It
  // raises no ItemClick or Click for this; Clear empties the selection with the list.
  if (first) added.Selected(true);
  return added;
}

void ListView::ListItemsCollection::Remove(int index) {
  // The comparison is by address and has to come before the removal, or focused_ would point to a
  // destroyed item. No other item is selected in its place.
  if (&Item(index) == owner_->focused_) owner_->focused_ = nullptr;
  KeyedItems::Remove(index);
}

void ListView::ListItemsCollection::Remove(std::string_view key) { Remove(Item(key).Index()); }

void ListView::ListItemsCollection::Clear() {
  owner_->focused_ = nullptr;
  KeyedItems::Clear();
}

const std::string& ListView::SortText(const ListItem& item) const {
  // Sort key 0 is the item's Text and key n is subitem n, kept at n - 1. Unlike SubItems, a key
  // beyond the stored subitems raises no error and gives an empty text.
  if (sortKey_ == 0) return item.Text;
  return static_cast<size_t>(sortKey_) <= item.subItems_.size() ? item.subItems_[sortKey_ - 1] : kEmpty;
}

bool ListView::Before(const ListItem& a, const ListItem& b) const {
  int c = ICompare(SortText(a), SortText(b));
  // Descending tests c > 0 rather than negating the ascending result, so equal texts are never
  // "before" each other in either direction. The stable sort and the search in Add both depend on
  // that.
  return sortOrder_ == lvwDescending ? c > 0 : c < 0;
}

void ListView::Sort() {
  // Does nothing while Sorted is off, so SortKey and SortOrder can be set in advance. Turning
  // Sorted off keeps the present order.
  if (sorted_) items_.StableSort([this](const ListItem& a, const ListItem& b) { return Before(a, b); });
}

void ListView::Sorted(bool v) {
  sorted_ = v;
  Sort();
}

void ListView::SortKey(int v) {
  // There is no upper limit: a key past every subitem makes all texts compare equal, and the
  // stable sort then leaves the order as it is.
  if (v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  sortKey_ = v;
  Sort();
}

void ListView::SortOrder(int v) {
  if (v != lvwAscending && v != lvwDescending) Raise(vbErrInvalidPropertyValue, FullName());
  sortOrder_ = v;
  Sort();
}

ListItem* ListView::SelectedItem() const {
  // The focused item wins. Without one, as after deselecting or removing it in a multi-select
  // list, the first selected item in list order is returned.
  if (focused_) return focused_;
  for (const auto& item : items_)
    if (item->selected_) return item.get();
  return nullptr;
}

// Nothing clears the selection as well as the focus.
void ListView::SelectedItem(ListItem* item) {
  if (item) {
    // In a multi-select list this adds to the selection; the other items stay selected.
    item->Selected(true);
    return;
  }
  for (const auto& each : items_) each->selected_ = false;
  focused_ = nullptr;
}

ListItem* ListView::FindItem(std::string_view text) const {
  for (const auto& item : items_)
    if (IEquals(item->Text, text)) return item.get();
  return nullptr;
}

bool ListView::StartLabelEdit() {
  // The handler gets cancel by reference, and any value other than 0 stops the edit.
  int cancel = 0;
  BeforeLabelEdit(cancel);
  return cancel == 0;
}

ListItem* ListView::Lookup(std::string_view key) const {
  // The order decides ambiguous names: a key comes before a text, and FindIndex is tried last, so
  // an item whose text is "2" is found before FindIndex gets to interpret "2".
  if (ListItem* item = items_.Find(key)) return item;
  if (ListItem* item = FindItem(key)) return item;
  return items_.FindIndex(key);
}

void ListView::UserPick(const std::string& key) {
  ListItem* item = Lookup(key);
  // The code below uses item without another test, so it relies on Refuse not returning.
  if (!item) Refuse(NoItem(key, Texts(items_)));
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  // Selected before the events are raised, so that handlers already see the new SelectedItem.
  item->Selected(true);
  ItemClick(*item);
  // The ItemClick handler may have unloaded the form; Click is raised only while it is still
  // loaded.
  if (Parent().Loaded()) Click();
}

void ListView::UserTick(const std::string& key) {
  if (!checkboxes_) Refuse("the list has no check boxes");
  ListItem* item = Lookup(key);
  if (!item) Refuse(NoItem(key, Texts(items_)));
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  // Ticking flips the mark and leaves the selection as it was, so no ItemClick or Click is raised
  // here.
  item->checked_ = !item->checked_;
  ItemCheck(*item);
}

void ListView::UserClick() {
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Click();
}

void ListView::UserDblClick(const std::string& key) {
  // The pick comes first, so the handlers run in the order ItemClick, Click, DblClick.
  UserPick(key);
  if (Parent().Loaded()) DblClick();
}

// Editing a label in place: BeforeLabelEdit may cancel, AfterLabelEdit may cancel or change
// the new text; the item's text changes only when neither cancelled.
bool ListView::UserEditLabel(const std::string& key, std::string text) {
  ListItem* item = Lookup(key);
  if (!item) Refuse(NoItem(key, Texts(items_)));
  // Refused before the pick, so a list with manual label editing raises no events and keeps its
  // selection.
  if (labelEdit_ != lvwAutomatic) Refuse("its labels are edited only from code");
  UserPick(key);
  DispatchScope scope;
  if (!StartLabelEdit()) return false;
  int cancel = 0;
  // text is passed to the handler and then stored, so the label becomes whatever the handler left
  // in it.
  AfterLabelEdit(cancel, text);
  if (cancel) return false;
  item->Text = std::move(text);
  return true;
}

// Space ticks the selected item's box.
void ListView::CharAction(int ascii) {
  if (ascii != ' ' || !checkboxes_) return;
  // Only the one item SelectedItem returns is ticked, even when several are selected.
  if (ListItem* item = SelectedItem()) {
    item->checked_ = !item->checked_;
    ItemCheck(*item);
  }
}

std::optional<std::string> ListView::Property(std::string_view name) const {
  if (Is(name, "ListItems.Count")) return std::to_string(items_.Count());
  if (Is(name, "ColumnHeaders.Count")) return std::to_string(columns_.Count());
  if (Is(name, "Sorted")) return BoolText(sorted_);
  if (Is(name, "SortKey")) return std::to_string(sortKey_);
  if (Is(name, "SortOrder")) return std::to_string(sortOrder_);
  if (Is(name, "Checkboxes")) return BoolText(checkboxes_);
  if (Is(name, "MultiSelect")) return BoolText(multiSelect_);
  if (Is(name, "View")) return std::to_string(view_);
  if (Is(name, "LabelEdit")) return std::to_string(labelEdit_);
  std::string arg, rest;
  const ListItem* item = nullptr;
  if (IStartsWith(name, "SelectedItem")) {
    item = SelectedItem();
    // "SelectedItem" has 12 characters, so "SelectedItem.Text" leaves ".Text", and dropping the
    // dot gives "Text".
    rest = std::string(name.substr(12));
    if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    // With nothing selected, plain "SelectedItem" reads as an empty text, while a member such as
    // "SelectedItem.Key" has no value at all.
    if (!item) return rest.empty() ? std::optional<std::string>("") : std::nullopt;
  } else if (MatchIndexed(name, "ListItems", arg, rest)) {
    item = Lookup(arg);
    if (!item) return std::nullopt;
  } else if (MatchIndexed(name, "ColumnHeaders", arg, rest)) {
    const ColumnHeader* c = columns_.Find(arg);
    // Columns are found by key first and by position only when the argument is all digits; the
    // heading text is not searched.
    if (!c && AllDigits(arg)) c = &columns_.Item(DigitsIndex(arg));
    if (!c) return std::nullopt;
    if (rest.empty() || Is(rest, "Text")) return c->Text;
    if (Is(rest, "Width")) return std::to_string(c->Width);
    if (Is(rest, "Key")) return c->Key();
    return std::nullopt;
  }
  if (item) {
    std::string sub, subRest;
    if (rest.empty() || Is(rest, "Text")) return item->Text;
    if (Is(rest, "Key")) return item->Key();
    if (Is(rest, "Index")) return std::to_string(item->Index());
    if (Is(rest, "Checked")) return BoolText(item->Checked());
    if (Is(rest, "Selected")) return BoolText(item->Selected());
    if (Is(rest, "Tag")) return item->Tag;
    if (Is(rest, "SmallIcon")) return std::to_string(item->SmallIcon);
    // An index outside the columns raises the error from SubItems instead of returning nullopt.
    if (MatchIndexed(rest, "SubItems", sub, subRest)) return item->SubItems(ParseIndex(sub));
    // A member unknown for an item ends here; only names that matched none of the forms above go
    // on to Control.
    return std::nullopt;
  }
  return Control::Property(name);
}

std::string ListView::Describe() const {
  std::string out = std::to_string(items_.Count()) + " items";
  if (const ListItem* s = SelectedItem()) out += ", selected " + Quote(s->Text);
  // The checked part appears only when the list has check boxes, and reads "checked none" when no
  // box is ticked.
  if (checkboxes_) {
    std::string checked;
    for (const auto& item : items_)
      if (item->Checked()) checked += (checked.empty() ? "" : ", ") + Quote(item->Text);
    out += ", checked " + (checked.empty() ? std::string("none") : checked);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Node

bool Node::Selected() const { return tree_->selected_ == this; }

// The tree holds one selected node, so selecting a node replaces the previous one without touching
// it. Deselecting a node that is not the selected one does nothing.
void Node::Selected(bool v) {
  if (v)
    tree_->selected_ = this;
  else if (tree_->selected_ == this)
    tree_->selected_ = nullptr;
}

void Node::Sorted(bool v) {
  sorted_ = v;
  // Sorts the direct children only, not the levels below them. Setting false keeps the present
  // order.
  if (v) tree_->SortChildren(this);
}

// Top-level nodes have no parent; the tree itself holds the two ends of their chain.
Node* Node::FirstSibling() const { return parent_ ? parent_->first_ : tree_->firstRoot_; }
Node* Node::LastSibling() const { return parent_ ? parent_->last_ : tree_->lastRoot_; }

Node* Node::Root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}

// Collects the texts from this node up to the root, then joins them in reverse: node C under B
// under A gives A, B, C with PathSeparator between them. No separator is written while the result
// is still empty, so a root with an empty text adds no leading one.
std::string Node::FullPath() const {
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += tree_->pathSeparator_;
    out += (*it)->Text;
  }
  return out;
}

void Node::EnsureVisible() {
  // Starts at the parent: the ancestors are expanded, while the node's own state stays as it is.
  // The flags are set directly, without raising an event.
  for (Node* n = parent_; n; n = n->parent_) n->expanded_ = true;
}

// ---------------------------------------------------------------------------------------------
// TreeView

TreeView::TreeView(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement), nodes_(this) {}

Node* TreeView::Resolve(std::string_view relative) const {
  // The address of a reference, so the result is never null and callers need no test.
  return &nodes_.ItemOf(relative);
}

// Puts node among parent's children before `before` (nullptr: last).
void TreeView::Link(Node* node, Node* parent, Node* before) {
  // node must not be linked anywhere yet, and before must be null or a child of parent. Linking B
  // before C in A, C gives B the neighbours A and C, points both at B and raises the child count
  // by one.
  node->parent_ = parent;
  Node*& first = FirstOf(parent);
  Node*& last = LastOf(parent);
  node->next_ = before;
  node->prev_ = before ? before->prev_ : last;
  if (node->prev_)
    node->prev_->next_ = node;
  else
    first = node;
  if (before)
    before->prev_ = node;
  else
    last = node;
  if (parent) ++parent->children_;
}

// Takes the node out of its sibling chain and its parent's count. Its own children stay attached,
// so a whole branch comes loose with one call; parent_ is left set.
void TreeView::Unlink(Node* node) {
  Node*& first = FirstOf(node->parent_);
  Node*& last = LastOf(node->parent_);
  if (node->prev_)
    node->prev_->next_ = node->next_;
  else
    first = node->next_;
  if (node->next_)
    node->next_->prev_ = node->prev_;
  else
    last = node->prev_;
  if (node->parent_) --node->parent_->children_;
  node->prev_ = node->next_ = nullptr;
}

void TreeView::SortChildren(Node* parent) {
  std::vector<Node*> children;
  // The chain is copied first because Link rewrites the next_ pointers this loop follows.
  for (Node* n = FirstOf(parent); n; n = n->next_) children.push_back(n);
  std::stable_sort(children.begin(), children.end(), [](Node* a, Node* b) { return ICompare(a->Text, b->Text) < 0; });
  FirstOf(parent) = LastOf(parent) = nullptr;
  // Reset because Link counts each child again; otherwise the count would double.
  if (parent) parent->children_ = 0;
  for (Node* n : children) Link(n, parent, nullptr);
}

void TreeView::Sorted(bool v) {
  sorted_ = v;
  // Sorts the top level only; a node's children follow that node's own Sorted.
  if (v) SortChildren(nullptr);
}

Node& TreeView::NodesCollection::Add(std::string_view relative, int relationship, std::string key, std::string text,
                                     int image, int selectedImage) {
  // An empty relative means none, which puts the node at the top level.
  return Add(relative.empty() ? nullptr : tree_->Resolve(relative), relationship, std::move(key), std::move(text),
             image, selectedImage);
}

Node& TreeView::NodesCollection::Add(Node* relative, int relationship, std::string key, std::string text, int image,
                                     int selectedImage) {
  if (relationship < tvwFirst || relationship > tvwChild) Raise(vbErrInvalidProcedureCall, "Nodes");
  // A null parent means the top level and a null before means the last place, which is why tvwLast
  // and tvwChild set no before.
  Node* parent = nullptr;
  Node* before = nullptr;
  if (relative) {
    switch (relationship) {
      case tvwFirst:
        parent = relative->parent_;
        before = relative->FirstSibling();
        break;
      case tvwLast:
        parent = relative->parent_;
        break;
      case tvwNext:
        parent = relative->parent_;
        before = relative->next_;
        break;
      case tvwPrevious:
        parent = relative->parent_;
        before = relative;
        break;
      case tvwChild:
        parent = relative;
        break;
    }
  } else if (relationship == tvwFirst) {
    // Without a relative, tvwFirst goes in front of all the top-level nodes; the other
    // relationships append to them.
    before = tree_->firstRoot_;
  }
  auto node = std::make_unique<Node>();
  node->tree_ = tree_;
  node->Text = std::move(text);
  node->Image = image;
  node->SelectedImage = selectedImage;
  // Inserted before it is linked, so an error raised by Insert leaves the tree's pointers
  // untouched.
  Node& ref = Insert(0, std::move(key), std::move(node));
  if (tree_->SortedUnder(parent)) {
    // In a sorted branch the text decides the place and the relationship only the parent. Adding C
    // to B, D stops at D even with tvwFirst; equal texts are passed, so the new node follows them.
    before = tree_->FirstOf(parent);
    while (before && ICompare(before->Text, ref.Text) <= 0) before = before->next_;
  }
  tree_->Link(&ref, parent, before);
  return ref;
}

void TreeView::NodesCollection::Remove(int index) {
  Node* top = &Item(index);
  // Collects the node and everything below it with a stack of its own instead of recursion, so a
  // deep tree does not use up the call stack.
  std::vector<Node*> stack{top};
  std::vector<Node*> doomed;
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    doomed.push_back(n);
    for (Node* c = n->first_; c; c = c->next_) stack.push_back(c);
  }
  // Only the top needs unlinking: the other nodes hang below it and are removed along with it.
  tree_->Unlink(top);
  for (Node* n : doomed)
    if (tree_->selected_ == n) tree_->selected_ = nullptr;
  // Sorted by address for the binary search. The test compares addresses only and never looks
  // inside a node, so it does not matter which ones are already gone.
  std::sort(doomed.begin(), doomed.end());
  RemoveIf([&](const Node& n) { return std::binary_search(doomed.begin(), doomed.end(), &n); });
}

void TreeView::NodesCollection::Remove(std::string_view key) { Remove(Item(key).Index()); }

void TreeView::NodesCollection::Clear() {
  // The tree's own pointers are dropped before the nodes they point to are destroyed.
  tree_->firstRoot_ = tree_->lastRoot_ = tree_->selected_ = nullptr;
  KeyedItems::Clear();
}

namespace {

// A key no node of the tree answers to, with the nodes there are.
template <class Nodes>
std::string NoNode(const std::string& key, const Nodes& nodes) {
  std::vector<std::string> texts;
  for (const auto& n : nodes) texts.push_back(n->Text);
  return NoneNamed("node", key, texts, "the tree is empty");
}

}  // namespace

Node* TreeView::Lookup(std::string_view key) const {
  // Tried in order: key, text, full path, then FindIndex. Each is a separate pass, so a matching
  // text anywhere in the tree comes before a matching path.
  if (Node* n = nodes_.Find(key)) return n;
  for (const auto& n : nodes_)
    if (IEquals(n->Text, key)) return n.get();
  for (const auto& n : nodes_)
    if (IEquals(n->FullPath(), key)) return n.get();
  return nodes_.FindIndex(key);
}

void TreeView::UserPick(const std::string& key) {
  Node* node = Lookup(key);
  if (!node) Refuse(NoNode(key, nodes_));
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  // The ancestors are expanded so that the picked node is in view, and the selection is set before
  // NodeClick so that the handler sees it.
  node->EnsureVisible();
  selected_ = node;
  NodeClick(*node);
  if (Parent().Loaded()) Click();
}

bool TreeView::StartLabelEdit() {
  int cancel = 0;
  BeforeLabelEdit(cancel);
  return cancel == 0;
}

bool TreeView::UserEditLabel(const std::string& key, std::string text) {
  Node* node = Lookup(key);
  if (!node) Refuse(NoNode(key, nodes_));
  if (labelEdit_ != lvwAutomatic) Refuse("its labels are edited only from code");
  // Picking the node first means NodeClick and Click run before BeforeLabelEdit. If that is
  // cancelled the result is false and the text stays.
  UserPick(key);
  DispatchScope scope;
  if (!StartLabelEdit()) return false;
  node->Text = std::move(text);
  return true;
}

void TreeView::UserTick(const std::string& key) {
  if (!checkboxes_) Refuse("the tree has no check boxes");
  Node* node = Lookup(key);
  if (!node) Refuse(NoNode(key, nodes_));
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  // Flips this node alone; its parent, its children and the selection are not changed.
  node->checked_ = !node->checked_;
  NodeCheck(*node);
}

void TreeView::UserClick() {
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Click();
}

void TreeView::CharAction(int ascii) {
  // Needs a selected node as well as check boxes; without either the space is ignored.
  if (ascii == ' ' && checkboxes_ && selected_) {
    selected_->checked_ = !selected_->checked_;
    NodeCheck(*selected_);
  }
}

std::optional<std::string> TreeView::Property(std::string_view name) const {
  if (Is(name, "Nodes.Count")) return std::to_string(nodes_.Count());
  if (Is(name, "Checkboxes")) return BoolText(checkboxes_);
  if (Is(name, "Sorted")) return BoolText(sorted_);
  if (Is(name, "PathSeparator")) return pathSeparator_;
  std::string arg, rest;
  const Node* node = nullptr;
  if (IStartsWith(name, "SelectedItem")) {
    node = selected_;
    rest = std::string(name.substr(12));
    if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    if (!node) return rest.empty() ? std::optional<std::string>("") : std::nullopt;
  } else if (MatchIndexed(name, "Nodes", arg, rest)) {
    node = Lookup(arg);
    if (!node) return std::nullopt;
  }
  if (node) {
    if (rest.empty() || Is(rest, "Text")) return node->Text;
    if (Is(rest, "Key")) return node->Key();
    if (Is(rest, "Index")) return std::to_string(node->Index());
    if (Is(rest, "Checked")) return BoolText(node->Checked());
    if (Is(rest, "Expanded")) return BoolText(node->Expanded());
    if (Is(rest, "Selected")) return BoolText(node->Selected());
    if (Is(rest, "Children")) return std::to_string(node->Children());
    if (Is(rest, "FullPath")) return node->FullPath();
    if (Is(rest, "Tag")) return node->Tag;
    // For a top-level node this is an empty text rather than nullopt, so the property exists on
    // every node.
    if (Is(rest, "Parent")) return node->Parent() ? node->Parent()->Text : std::string();
    return std::nullopt;
  }
  return Control::Property(name);
}

std::string TreeView::Describe() const {
  std::string out = std::to_string(nodes_.Count()) + " nodes";
  // The selected node is shown by its full path, the checked ones below by their text alone.
  if (selected_) out += ", selected " + Quote(selected_->FullPath());
  if (checkboxes_) {
    std::string checked;
    for (const auto& n : nodes_)
      if (n->Checked()) checked += (checked.empty() ? "" : ", ") + Quote(n->Text);
    out += ", checked " + (checked.empty() ? std::string("none") : checked);
  }
  return out;
}

}  // namespace vb
