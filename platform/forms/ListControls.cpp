/*
 * Implements the combo box, the list box and the drive, folder and file lists. The first two keep
 * their items in a ListItemsData, whose texts, numbers and selection marks are parallel vectors
 * that must change together; the folder and file lists instead read the disk again in Refresh.
 * Choosing an item goes mainly through each control's ListIndex setter, which checks the range,
 * stores the index and then raises Click. The methods for a person's actions call
 * RequireReachable, open a DispatchScope and take the focus before they change anything, and then
 * use the same setters as code does.
 */
#include "forms/ListControls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "forms/Form.h"
#include "forms/Internal.h"
#include "forms/NoItem.h"
#include "vbrt/files/Files.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Is;

namespace {

std::vector<std::string> Texts(const ListItemsData& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list.Item(i));
  return texts;
}

[[noreturn]] void BadArrayIndex(const std::string& source) { Raise(381, source, "Invalid property array index"); }

// Property names with one numeric argument: "List(2)".
bool IndexedNumber(std::string_view name, std::string_view prop, int& index) {
  std::string arg, rest;
  // Text after the brackets, as in "List(2).Key", makes this no match, and index then keeps the
  // caller's value.
  if (!MatchIndexed(name, prop, arg, rest) || !rest.empty()) return false;
  index = ParseIndex(arg);
  return true;
}

std::string Describe(const ListItemsData& list) {
  const int chosen = list.listIndex;
  std::string out = std::to_string(list.Count()) + " items";
  // The current item is named only while listIndex is in range, so -1 leaves just the count.
  if (chosen >= 0 && chosen < list.Count()) out += ", item " + std::to_string(chosen) + " " + Quote(list.Item(chosen));
  return out;
}

// Gives '/' only for a path that has a '/' and no backslash. "/usr/lib" gives '/', while "C:\a/b"
// and a path with no separator give a backslash.
char SeparatorOf(const std::string& path) {
  return vb::FindFirstOfByCharacter(path, "\\") == std::string::npos && path.find('/') != std::string::npos ? '/' : '\\';
}

std::string TrimSeparators(std::string path) {
  // Stops at a root, where the separator carries meaning: "C:\a\" becomes "C:\a", but "C:\" and
  // "/" stay whole.
  while (path.size() > 1 && vb::EndsInPathSeparator(path) &&
         !(path.size() == 3 && path[1] == ':'))
    path.pop_back();
  return path;
}

// A root is its own parent, so repeated calls settle there: "C:\a\b" gives "C:\a", then "C:\",
// then "C:\" again. A name without a separator also comes back unchanged.
std::string ParentPath(const std::string& path) {
  size_t cut = vb::LastPathSeparator(path);
  if (cut == std::string::npos) return path;
  if (cut == 0) return path.substr(0, 1);
  if (cut == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, cut);
}

std::string Join(const std::string& folder, const std::string& name) {
  // A root such as "C:\" already ends in its separator, and a second one must not be added.
  if (vb::EndsInPathSeparator(folder)) return folder + name;
  return folder + SeparatorOf(folder) + name;
}

void SortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ICompare(a, b) < 0; });
}

void RequireFolder(const std::string& path, const std::string& source) {
  // With an error_code a path that can't be examined counts as no folder and ends in the same VB
  // error, instead of a C++ exception. Callers run this check before they change their own state.
  std::error_code ec;
  if (!fs::is_directory(HostPath(path), ec)) Raise(vbErrPathNotFound, source);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int ListItemsData::Add(const std::string& item, int index, bool sorted, const std::string& source) {
  // Index -1 means no position was given, and Count() itself is allowed as the place after the
  // last item.
  if (index < -1 || index > Count()) Raise(vbErrInvalidProcedureCall, source);
  int at = index;
  if (at < 0) {
    at = Count();
    // An explicit index wins over sorting. The binary search needs the items in ICompare order,
    // and upper_bound puts an equal text after those already there: "b" added to "a", "b", "c"
    // lands at 2.
    if (sorted)
      at = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), item,
                                             [](const std::string& a, const std::string& b) { return ICompare(a, b) < 0; }) -
                            items_.begin());
  }
  items_.insert(items_.begin() + at, item);
  data_.insert(data_.begin() + at, 0);
  selected_.insert(selected_.begin() + at, false);
  newIndex = at;
  // The current item must stay the same item after the shift: with listIndex 1, an insert at 1
  // makes it 2. As at is never negative, -1 stays -1.
  if (listIndex >= at) ++listIndex;
  return at;
}

// Returns true when the removed item was the current one, so that the caller can clear what it
// shows of it. Otherwise listIndex follows its item: removing 1 while 3 is current makes it 2.
bool ListItemsData::Remove(int index, const std::string& source) {
  if (index < 0 || index >= Count()) Raise(vbErrInvalidProcedureCall, source);
  items_.erase(items_.begin() + index);
  data_.erase(data_.begin() + index);
  selected_.erase(selected_.begin() + index);
  newIndex = -1;
  if (index == listIndex) {
    listIndex = -1;
    return true;
  }
  if (index < listIndex) --listIndex;
  return false;
}

void ListItemsData::Clear() {
  items_.clear();
  data_.clear();
  selected_.clear();
  newIndex = -1;
  listIndex = -1;
}

// Error 381 for an index that names no item. Callers use it before they index the vectors
// directly.
void ListItemsData::CheckIndex(int index, const std::string& source) const {
  if (index < 0 || index >= Count()) BadArrayIndex(source);
}

std::string ListItemsData::List(int index, const std::string& source) const {
  // Reading is more lenient than writing: -1 and an index past the end give an empty text, and
  // only an index below -1 raises 381.
  if (index < -1) BadArrayIndex(source);
  return index >= 0 && index < Count() ? items_[index] : std::string();
}

void ListItemsData::List(int index, std::string v, const std::string& source) {
  CheckIndex(index, source);
  // The item keeps its place even in a sorted list, since nothing is sorted again here.
  items_[index] = std::move(v);
}

long ListItemsData::ItemData(int index, const std::string& source) const {
  CheckIndex(index, source);
  return data_[index];
}

void ListItemsData::ItemData(int index, long v, const std::string& source) {
  CheckIndex(index, source);
  data_[index] = v;
}

// Compares whole texts without regard to case and returns the first match, or -1.
int ListItemsData::FindExact(std::string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (IEquals(items_[i], text)) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// ComboBox

void ComboBox::AddItem(const std::string& item, int index) { list_.Add(item, index, sorted_, FullName()); }

void ComboBox::RemoveItem(int index) {
  // The item is removed in every style. Only a drop-down list, whose text mirrors its chosen item,
  // is emptied when that item goes; the other styles keep the text in their edit part.
  if (list_.Remove(index, FullName()) && style_ == vbComboDropdownList)
    ReplaceRange(0, static_cast<long>(text_.size()), "");
}

// Clearing a combo empties its edit part too, without Change.
void ComboBox::Clear() {
  list_.Clear();
  ReplaceRange(0, static_cast<long>(text_.size()), "");
  anchor_ = caret_ = 0;
}

// Choosing an item puts its text in the edit part (selected, without Change) and raises Click,
// also when the same item is chosen again.
void ComboBox::ListIndex(int v) {
  if (v < -1 || v >= list_.Count()) Raise(vbErrInvalidPropertyValue, FullName());
  list_.listIndex = v;
  std::string text = v >= 0 ? list_.Item(v) : std::string();
  // With -1 a drop-down list shows nothing, while the other styles keep the text they have, since
  // it need not belong to an item.
  if (v >= 0 || style_ == vbComboDropdownList) {
    ReplaceRange(0, static_cast<long>(text_.size()), text);
    anchor_ = 0;
    caret_ = static_cast<long>(text_.size());
  }
  // Click comes last, so its handlers see the new index and text. It is raised for -1 too.
  Click();
}

void ComboBox::Text(std::string v) {
  // A drop-down list accepts only the text of one of its items, and setting it counts as choosing
  // that item, so Click follows. Other text raises 383.
  if (style_ == vbComboDropdownList) {
    int i = list_.FindExact(v);
    if (i < 0) Raise(383, FullName(), "'Text' property is read-only");
    ListIndex(i);
    return;
  }
  EditControl::Text(std::move(v));
  // The index follows the text without Click and becomes -1 when no item matches. The search uses
  // text_ because v has been moved from.
  int i = list_.FindExact(text_);
  list_.listIndex = i;
}

void ComboBox::KeyAction(const KeyStroke& key) {
  int count = list_.Count();
  // -2 means that the key does not move the choice. A real target is 0 or more, even with nothing
  // chosen: from -1 both Down, min(0, count - 1), and Up, max(-2, 0), give item 0.
  int target = -2;
  if (key.KeyCode == vbKeyDown && count) target = std::min(list_.listIndex + 1, count - 1);
  if (key.KeyCode == vbKeyUp && count) target = std::max(list_.listIndex - 1, 0);
  if (style_ == vbComboDropdownList && count) {
    if (key.KeyCode == vbKeyHome) target = 0;
    if (key.KeyCode == vbKeyEnd) target = count - 1;
  }
  if (target >= -1) {
    // At either end of the list the key is used up but raises no Click. With 3 items, Down on item
    // 2 gives min(3, 2) = 2.
    if (target != list_.listIndex) ListIndex(target);
    return;
  }
  // Home and End in a combo with an edit part come here, as do the arrow keys when its list is
  // empty.
  if (style_ != vbComboDropdownList) EditControl::KeyAction(key);
}

// A drop-down list jumps to the next item starting with the typed letter.
void ComboBox::CharAction(int ascii) {
  if (style_ != vbComboDropdownList) {
    EditControl::CharAction(ascii);
    // Once typing makes the text differ from the current item, even in case only, no item is
    // current. The field is set directly, so no Click is raised.
    if (list_.listIndex >= 0 && list_.Item(list_.listIndex) != text_) list_.listIndex = -1;
    return;
  }
  // Control characters, such as Enter (13) or Backspace (8), start no search.
  if (ascii >= 0 && ascii < 32) return;
  const std::string typed = KeyAsciiText(ascii);
  int count = list_.Count();
  for (int step = 1; step <= count; ++step) {
    // The search starts after the current item and wraps. With 4 items and item 2 current it tries
    // 3, 0, 1 and then 2 itself, so a sole match is chosen again and raises Click. From -1 it
    // starts at item 0.
    int i = (list_.listIndex + step + count) % count;
    if (IEquals(FirstChars(list_.Item(i), 1), typed)) {
      ListIndex(i);
      return;
    }
  }
}

void ComboBox::UserSetValue(const std::string& value) {
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) Refuse("the focus can't leave " + Parent().ActiveControl()->FullName());
  // A value that is an item's text is chosen as that item, with Click, in every style. Only other
  // text meets the checks below: a drop-down list refuses it, and so does a locked combo.
  int i = list_.FindExact(value);
  if (i >= 0) {
    ListIndex(i);
    return;
  }
  if (style_ == vbComboDropdownList) Refuse(NoItem(value, Texts(list_)));
  if (locked_) Refuse("it is locked");
  Text(value);
  // The caret goes to the end with nothing selected, as after typing the text.
  anchor_ = caret_ = static_cast<long>(text_.size());
}

void ComboBox::UserPick(const std::string& key) {
  // Unlike UserSetValue, a pick must name an existing item even where the edit part would take
  // free text.
  if (list_.FindExact(key) < 0) Refuse(NoItem(key, Texts(list_)));
  UserSetValue(key);
}

std::optional<std::string> ComboBox::Property(std::string_view name) const {
  int i = 0;
  if (Is(name, "ListIndex")) return std::to_string(list_.listIndex);
  if (Is(name, "ListCount")) return std::to_string(list_.Count());
  if (Is(name, "Style")) return std::to_string(style_);
  if (Is(name, "Sorted")) return BoolText(sorted_);
  if (Is(name, "NewIndex")) return std::to_string(list_.newIndex);
  if (IndexedNumber(name, "List", i)) return List(i);
  if (IndexedNumber(name, "ItemData", i)) return std::to_string(ItemData(i));
  return EditControl::Property(name);
}

std::string ComboBox::Describe() const {
  // The qualifier is needed because inside the class the plain name finds the member Describe, not
  // the helper above.
  return Quote(text_) + DescribeSelection() + ", " + vb::Describe(list_);
}

// ---------------------------------------------------------------------------------------------
// ListBox

void ListBox::AddItem(const std::string& item, int index) { list_.Add(item, index, sorted_, FullName()); }

// The result of Remove is not needed, as a list box has no edit part to clear. The item's
// selection mark goes with it.
void ListBox::RemoveItem(int index) { list_.Remove(index, FullName()); }

void ListBox::Clear() {
  list_.Clear();
  // The scroll position counted items that are now gone.
  topIndex_ = 0;
}

void ListBox::ListIndex(int v) {
  if (v < -1 || v >= list_.Count()) Raise(vbErrInvalidPropertyValue, FullName());
  list_.listIndex = v;
  // In a plain single-choice list the selection is the current item, so exactly that one mark is
  // set, or none for -1. With check boxes or multiple selection only the current item moves and
  // the marks stay.
  if (style_ == 0 && multiSelect_ == 0) {
    auto& sel = list_.Selected();
    std::fill(sel.begin(), sel.end(), false);
    if (v >= 0) sel[v] = true;
  }
  Click();
}

bool ListBox::Selected(int index) const {
  list_.CheckIndex(index, FullName());
  return list_.Selected()[index];
}

void ListBox::Selected(int index, bool v) {
  list_.CheckIndex(index, FullName());
  auto& sel = list_.Selected();
  // With check boxes a mark is a tick: ItemCheck is raised only when it really changes, and the
  // current item stays where it is.
  if (style_ == 1) {
    if (sel[index] == v) return;
    sel[index] = v;
    ItemCheck(index);
    return;
  }
  if (multiSelect_ == 0) {
    // Selecting in a single-choice list means making the item current, so Click is raised even if
    // it already was. Deselecting the marked item leaves none current and raises nothing.
    if (v)
      ListIndex(index);
    else if (sel[index]) {
      sel[index] = false;
      list_.listIndex = -1;
    }
    return;
  }
  // With multiple selection each item is marked on its own. Click follows only a real change, and
  // listIndex is left alone.
  if (sel[index] == v) return;
  sel[index] = v;
  Click();
}

int ListBox::SelCount() const {
  const auto& sel = list_.Selected();
  return static_cast<int>(std::count(sel.begin(), sel.end(), true));
}

int ListBox::ItemOf(const std::string& key) const {
  int i = list_.FindExact(key);
  // The refusal lists the texts there are, so that the person can see what could have been named.
  if (i < 0) Refuse(NoItem(key, Texts(list_)));
  return i;
}

void ListBox::CharAction(int ascii) {
  const int current = list_.listIndex;
  // In a list with check boxes the space bar flips the current item's tick through Selected, which
  // raises ItemCheck. Other characters do nothing.
  if (ascii == ' ' && style_ == 1 && current >= 0) Selected(current, !list_.Selected()[current]);
}

// Ticking an item's box: ItemCheck, then the item becomes the current one (Click).
void ListBox::UserTick(const std::string& key) {
  if (style_ != 1) Refuse("the list has no check boxes");
  int i = ItemOf(key);
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  Selected(i, !list_.Selected()[i]);
  // The ItemCheck handler may have unloaded the form, and an unloaded form must get no Click.
  if (Parent().Loaded()) ListIndex(i);
}

void ListBox::UserPick(const std::string& key) {
  int i = ItemOf(key);
  RequireReachable();
  DispatchScope scope;
  if (!TakeFocus()) return;
  if (style_ == 0 && multiSelect_ == 1) {
    // The index is set directly because Selected raises the Click for the flipped mark; going
    // through ListIndex would raise a second one.
    list_.listIndex = i;
    Selected(i, !list_.Selected()[i]);
    return;
  }
  ListIndex(i);
}

std::optional<std::string> ListBox::Property(std::string_view name) const {
  int i = 0;
  if (Is(name, "ListIndex")) return std::to_string(list_.listIndex);
  if (Is(name, "ListCount")) return std::to_string(list_.Count());
  if (Is(name, "Text")) return Text();
  if (Is(name, "Style")) return std::to_string(style_);
  if (Is(name, "MultiSelect")) return std::to_string(multiSelect_);
  if (Is(name, "Sorted")) return BoolText(sorted_);
  if (Is(name, "SelCount")) return std::to_string(SelCount());
  if (Is(name, "NewIndex")) return std::to_string(list_.newIndex);
  if (IndexedNumber(name, "List", i)) return List(i);
  if (IndexedNumber(name, "ItemData", i)) return std::to_string(ItemData(i));
  // An index that names no item raises 381 here instead of giving nullopt, which stands for an
  // unknown property.
  if (IndexedNumber(name, "Selected", i)) return BoolText(Selected(i));
  return Control::Property(name);
}

std::string ListBox::Describe() const {
  std::string out = vb::Describe(list_);
  // Only these lists can have marks that differ from the current item, so a plain list is
  // described by its current item alone. With no marks the text ends in "checked none" or
  // "selected none".
  if (style_ == 1 || multiSelect_ != 0) {
    std::string marked;
    for (int i = 0; i < list_.Count(); ++i)
      if (list_.Selected()[i]) marked += (marked.empty() ? "" : ", ") + Quote(list_.Item(i));
    out += (style_ == 1 ? ", checked " : ", selected ") + (marked.empty() ? std::string("none") : marked);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// File system lists

DriveListBox::DriveListBox(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement) {}

void DriveListBox::Drive(const std::string& v) {
  // Only the first character counts, so "D:\work" selects "d:". An empty text or one that does not
  // start with a letter raises 68.
  if (v.empty() || !std::isalpha(static_cast<unsigned char>(v[0]))) Raise(68, FullName(), "Device unavailable");
  std::string drive = std::string(1, LowerChar(v[0])) + ":";
  // A drive not seen before joins the sorted list. It is added before it becomes current, so that
  // ListIndex can find it.
  if (std::find(drives_.begin(), drives_.end(), drive) == drives_.end()) {
    drives_.push_back(drive);
    std::sort(drives_.begin(), drives_.end());
  }
  if (drive == drive_) return;
  drive_ = drive;
  Change();
}

std::string DriveListBox::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return drives_[index];
}

int DriveListBox::ListIndex() const {
  // The index is not stored but worked out from the place of drive_, so it stays right when a new
  // drive shifts the others.
  return static_cast<int>(std::find(drives_.begin(), drives_.end(), drive_) - drives_.begin());
}

void DriveListBox::UserSetValue(const std::string& value) {
  RequireReachable();
  DispatchScope scope;
  // Drive applies its usual rules, so a bad value raises 68 here too, and the same drive raises no
  // Change.
  if (TakeFocus()) Drive(value);
}

std::optional<std::string> DriveListBox::Property(std::string_view name) const {
  int i = 0;
  if (Is(name, "Drive")) return drive_;
  if (Is(name, "ListCount")) return std::to_string(ListCount());
  if (Is(name, "ListIndex")) return std::to_string(ListIndex());
  if (IndexedNumber(name, "List", i)) return List(i);
  return Control::Property(name);
}

void DirListBox::Path(const std::string& v) {
  // Checked first, so a path that is no folder raises its error and leaves the old path and list
  // in place.
  RequireFolder(v, FullName());
  std::string path = TrimSeparators(v);
  // Compared before path_ is overwritten. A path that differs only in case or in a trailing
  // separator reads the folder again but raises no Change.
  bool changed = !IEquals(path, path_);
  path_ = path;
  Refresh();
  if (changed) Change();
}

void DirListBox::Refresh() {
  subfolders_.clear();
  // The old index could name a different folder in the new list.
  listIndex_ = -1;
  std::error_code ec;
  // A folder that can't be opened sets ec and gives an empty list instead of an exception. Names
  // starting with a dot are left out.
  for (const auto& entry : fs::directory_iterator(HostPath(path_), ec))
    if (entry.is_directory(ec) && entry.path().filename().string()[0] != '.')
      subfolders_.push_back(PathText(entry.path().filename()));
  SortNames(subfolders_);
}

std::string DirListBox::List(int index) const {
  if (index >= ListCount()) return {};
  if (index >= 0) return Join(path_, subfolders_[index]);
  std::string p = path_;
  // Negative indexes climb from the current folder: for "C:\a\b", -1 gives the path itself, -2
  // "C:\a" and -3 "C:\". Going further stays at the root.
  for (int i = -1; i > index; --i) p = ParentPath(p);
  return p;
}

void DirListBox::ListIndex(int v) {
  if (v < -1 || v >= ListCount()) Raise(vbErrInvalidPropertyValue, FullName());
  // This only marks a subfolder. Path, and with it the list, stays the same.
  listIndex_ = v;
  Click();
}

void DirListBox::UserSetValue(const std::string& value) {
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Path(value);
}

void DirListBox::UserPick(const std::string& key) {
  for (int i = 0; i < ListCount(); ++i)
    if (IEquals(subfolders_[i], key) || IEquals(List(i), key)) {
      RequireReachable();
      DispatchScope scope;
      if (TakeFocus()) ListIndex(i);
      return;
    }
  Refuse(NoneNamed("folder", key, subfolders_, "it has none"));
}

std::optional<std::string> DirListBox::Property(std::string_view name) const {
  int i = 0;
  if (Is(name, "Path")) return path_;
  if (Is(name, "ListCount")) return std::to_string(ListCount());
  if (Is(name, "ListIndex")) return std::to_string(listIndex_);
  if (IndexedNumber(name, "List", i)) return List(i);
  return Control::Property(name);
}

void FileListBox::Path(const std::string& v) {
  RequireFolder(v, FullName());
  path_ = TrimSeparators(v);
  Refresh();
  // PathChange is raised on every assignment, also for the path already set, unlike Change in the
  // folder list.
  PathChange();
}

void FileListBox::Pattern(const std::string& v) {
  // An empty pattern falls back to "*.*", so there is always one to match with.
  pattern_ = v.empty() ? "*.*" : v;
  Refresh();
  PatternChange();
}

void FileListBox::Refresh() {
  files_.clear();
  listIndex_ = -1;
  // Before a folder has been set there is nothing to read, and the list stays empty.
  if (path_.empty()) return;
  std::vector<std::string> patterns;
  size_t start = 0;
  // The loop runs one step past the end so that the last pattern is closed too: "*.frm;*.bas"
  // gives two. Empty parts, as in "*.frm;;*.bas", are dropped.
  for (size_t i = 0; i <= pattern_.size(); ++i)
    if (i == pattern_.size() || pattern_[i] == ';') {
      std::string p = pattern_.substr(start, i - start);
      if (!p.empty()) patterns.push_back(p);
      start = i + 1;
    }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(HostPath(path_), ec)) {
    std::string name = PathText(entry.path().filename());
    if (!entry.is_regular_file(ec) || name[0] == '.') continue;
    for (const auto& p : patterns)
      if (WildcardMatch(name, p)) {
        files_.push_back(name);
        // A file that fits several patterns is listed once.
        break;
      }
  }
  SortNames(files_);
}

// FileName with a folder changes Path, with wildcards changes Pattern, else selects the file.
void FileListBox::FileName(const std::string& v) {
  std::string name = v;
  size_t cut = vb::LastPathSeparator(v);
  if (cut != std::string::npos) {
    // The folder part of a root keeps its separator: "C:\x.txt" is cut at 2 and gives "C:\", while
    // "C:\a\x.txt" gives "C:\a". Path reads the new folder before the name is looked up below.
    Path(v.substr(0, cut == 0 || (cut == 2 && v[1] == ':') ? cut + 1 : cut));
    name = v.substr(cut + 1);
  }
  if (name.find_first_of("*?") != std::string::npos) {
    Pattern(name);
    return;
  }
  // A name that is not in the list chooses nothing and raises no error.
  for (int i = 0; i < ListCount(); ++i)
    if (IEquals(files_[i], name)) {
      ListIndex(i);
      return;
    }
}

std::string FileListBox::List(int index) const {
  // As with the other lists, -1 and an index past the end read as an empty text, and a lower index
  // raises 381.
  if (index < -1) BadArrayIndex(FullName());
  return index >= 0 && index < ListCount() ? files_[index] : std::string();
}

void FileListBox::ListIndex(int v) {
  if (v < -1 || v >= ListCount()) Raise(vbErrInvalidPropertyValue, FullName());
  listIndex_ = v;
  Click();
}

void FileListBox::UserPick(const std::string& key) {
  // The name is searched in the files now listed, so one that the pattern hides is refused.
  for (int i = 0; i < ListCount(); ++i)
    if (IEquals(files_[i], key)) {
      RequireReachable();
      DispatchScope scope;
      if (TakeFocus()) ListIndex(i);
      return;
    }
  Refuse(NoneNamed("file", key, files_, "it has none"));
}

std::optional<std::string> FileListBox::Property(std::string_view name) const {
  int i = 0;
  if (Is(name, "Path")) return path_;
  if (Is(name, "Pattern")) return pattern_;
  if (Is(name, "FileName")) return FileName();
  if (Is(name, "ListCount")) return std::to_string(ListCount());
  if (Is(name, "ListIndex")) return std::to_string(listIndex_);
  if (IndexedNumber(name, "List", i)) return List(i);
  return Control::Property(name);
}

std::string FileListBox::Describe() const {
  return Quote(path_) + " " + Quote(pattern_) + ", " + std::to_string(ListCount()) + " files" +
         (listIndex_ >= 0 ? ", file " + Quote(files_[listIndex_]) : std::string());
}

}  // namespace vb
