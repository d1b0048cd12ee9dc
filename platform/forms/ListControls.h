// The list controls: ComboBox (styles 0 and 2), ListBox (plain, with check boxes, multi-select)
// and the file-system lists DriveListBox, DirListBox, FileListBox.
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"

namespace vb {

// Items with their ItemData and the chosen item (ListIndex), kept sorted when asked; the sort
// compares without regard to case, as the Windows list does. source names the control in errors.
class ListItemsData {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Inserts at index (-1: at the end, or in order when sorted); returns the position. Error 5
  // for an index past the end. The chosen item keeps its place.
  int Add(const std::string& item, int index, bool sorted, const std::string& source);
  // Returns whether the chosen item went (ListIndex is then -1).
  bool Remove(int index, const std::string& source);
  void Clear();
  const std::string& Item(int index) const { return items_[index]; }
  // List(i): "" for -1 and past the end, error 381 below -1.
  std::string List(int index, const std::string& source) const;
  void List(int index, std::string v, const std::string& source);
  long ItemData(int index, const std::string& source) const;
  void ItemData(int index, long v, const std::string& source);
  // Error 381 for an index outside the list.
  void CheckIndex(int index, const std::string& source) const;
  std::vector<bool>& Selected() { return selected_; }
  const std::vector<bool>& Selected() const { return selected_; }
  // The first item equal to text (without case), or -1.
  int FindExact(std::string_view text) const;
  int newIndex = -1;
  int listIndex = -1;

 private:
  std::vector<std::string> items_;
  std::vector<long> data_;
  std::vector<bool> selected_;
};

enum ComboBoxConstants : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public EditControl {
 public:
  using EditControl::EditControl;
  std::string Kind() const override { return "ComboBox"; }

  int Style() const { return style_; }
  void Style(int v) { style_ = v; }
  bool Sorted() const { return sorted_; }
  void Sorted(bool v) { sorted_ = v; }

  // AddItem: index past ListCount is error 5; a sorted list ignores no index.
  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return list_.Count(); }
  // List(i): "" for -1 and past the end, error 381 below -1.
  std::string List(int index) const { return list_.List(index, FullName()); }
  void List(int index, std::string v) { list_.List(index, std::move(v), FullName()); }
  long ItemData(int index) const { return list_.ItemData(index, FullName()); }
  void ItemData(int index, long v) { list_.ItemData(index, v, FullName()); }
  int NewIndex() const { return list_.newIndex; }
  int ListIndex() const { return list_.listIndex; }
  // Setting ListIndex raises Click; outside -1..ListCount-1 is error 380.
  void ListIndex(int v);
  // Style 2: the selected item's text; setting it selects the matching item (Click), error 383
  // when none matches. Style 0: the edit text.
  using EditControl::Text;
  void Text(std::string v) override;

  Event<> Click;

  void KeyAction(const KeyStroke& key) override;
  void CharAction(int ascii) override;
  void UserSetValue(const std::string& value) override;
  void UserPick(const std::string& key) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  ListItemsData list_;
  int style_ = vbComboDropdown;
  bool sorted_ = false;
};

class ListBox : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "ListBox"; }

  // 0 plain, 1 with check boxes (Selected is the check mark).
  int Style() const { return style_; }
  void Style(int v) { style_ = v; }
  // 0 single, 1 simple, 2 extended.
  int MultiSelect() const { return multiSelect_; }
  void MultiSelect(int v) { multiSelect_ = v; }
  bool Sorted() const { return sorted_; }
  void Sorted(bool v) { sorted_ = v; }

  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return list_.Count(); }
  std::string List(int index) const { return list_.List(index, FullName()); }
  void List(int index, std::string v) { list_.List(index, std::move(v), FullName()); }
  long ItemData(int index) const { return list_.ItemData(index, FullName()); }
  void ItemData(int index, long v) { list_.ItemData(index, v, FullName()); }
  int NewIndex() const { return list_.newIndex; }
  int ListIndex() const { return list_.listIndex; }
  void ListIndex(int v);
  std::string Text() const { return List(list_.listIndex); }
  bool Selected(int index) const;
  // Check boxes: a change raises ItemCheck (from code too). Single-select: selects the item
  // (ListIndex, Click). Multi-select: a change raises Click.
  void Selected(int index, bool v);
  int SelCount() const;
  int TopIndex() const { return topIndex_; }
  void TopIndex(int v) { topIndex_ = v; }

  Event<> Click;
  Event<> DblClick;
  Event<int> ItemCheck;  // (Item)

  void CharAction(int ascii) override;
  void UserTick(const std::string& key) override;
  void UserPick(const std::string& key) override;
  void UserSetValue(const std::string& value) override { UserPick(value); }
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  int ItemOf(const std::string& key) const;
  ListItemsData list_;
  int style_ = 0;
  int multiSelect_ = 0;
  bool sorted_ = false;
  int topIndex_ = 0;
};

// Lists drive "c:", the only drive the host maps by default, and any drive set.
class DriveListBox : public Control {
 public:
  DriveListBox(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "DriveListBox"; }
  const std::string& Drive() const { return drive_; }
  // "d:" or "D:\Some\Path": the drive letter, lower case; Change when it differs.
  void Drive(const std::string& v);
  int ListCount() const { return static_cast<int>(drives_.size()); }
  std::string List(int index) const;
  int ListIndex() const;

  Event<> Change;

  void UserSetValue(const std::string& value) override;
  void UserPick(const std::string& key) override { UserSetValue(key); }
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override { return Quote(drive_); }

 private:
  std::string drive_ = "c:";
  std::vector<std::string> drives_{"c:"};
};

// The folders below Path: List(0..ListCount-1) are its subfolders (full paths, sorted),
// List(-1) is Path itself and List(-2), List(-3) ... the folders above it.
class DirListBox : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "DirListBox"; }
  const std::string& Path() const { return path_; }
  // Error 76 when the folder does not exist; Change when it differs.
  void Path(const std::string& v);
  int ListCount() const { return static_cast<int>(subfolders_.size()); }
  std::string List(int index) const;
  int ListIndex() const { return listIndex_; }
  void ListIndex(int v);
  void Refresh();

  Event<> Change;
  Event<> Click;

  void UserSetValue(const std::string& value) override;
  void UserPick(const std::string& key) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override { return Quote(path_); }

 private:
  std::string path_;
  std::vector<std::string> subfolders_;
  int listIndex_ = -1;
};

// The files of Path that match Pattern ("*.frm;*.bas"), sorted without regard to case.
class FileListBox : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "FileListBox"; }
  const std::string& Path() const { return path_; }
  void Path(const std::string& v);  // PathChange; error 76 for a missing folder
  const std::string& Pattern() const { return pattern_; }
  void Pattern(const std::string& v);  // PatternChange
  std::string FileName() const { return listIndex_ >= 0 ? files_[listIndex_] : std::string(); }
  void FileName(const std::string& v);
  int ListCount() const { return static_cast<int>(files_.size()); }
  std::string List(int index) const;
  int ListIndex() const { return listIndex_; }
  void ListIndex(int v);
  void Refresh();

  Event<> Click;
  Event<> PathChange;
  Event<> PatternChange;

  void UserSetValue(const std::string& value) override { UserPick(value); }
  void UserPick(const std::string& key) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  std::string path_;
  std::string pattern_ = "*.*";
  std::vector<std::string> files_;
  int listIndex_ = -1;
};


}  // namespace vb
