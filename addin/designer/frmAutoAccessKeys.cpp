/*
 * Lists the captioned controls of the selected designer and lets the user give each an access key,
 * by hand, automatically or from a table of standard keys. LoadControls must fill the list first;
 * the buttons then change only the list entries, whose caption column carries the "&" markers, and
 * cmdApply_Click writes those captions to the designer. Whether a key is free is judged within a
 * key space, looked up by control name in spaces_. The enabled state of cmdApply doubles as the
 * record of unwritten changes, which cmdCancel_Click reads.
 */
#include "designer/frmAutoAccessKeys.h"

#include <string>

#include "vbrt/text/CodePage.h"
#include "builders/BuilderControls.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/Launchers.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "designer/ControlIcons.h"
#include "designer/DesignerCommands.h"
#include "designer/frmAutoAccessKeysOptions.h"
#include "generators/WaitPointer.h"
#include "vbrt/runtime/Conversions.h"
#include "designer/ShownControl.h"
#include "designer/WindowSize.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmAutoAccessKeys";
constexpr long kMinWidth = 9360;
constexpr long kMinHeight = 5835;
constexpr long kKeyColumnWidth = 1020;
// The columns after the key: caption, name, type.
constexpr int kCaption = 1, kName = 2, kType = 3;

// Initialising this constant is what registers the launcher. When LoadControls fails it has
// already told the user why in the cases it checks for, and Stop keeps an empty window from being
// shown.
const bool kLauncher = RegisterLauncher<frmAutoAccessKeys>("Show_AutoAccessKeys", [](frmAutoAccessKeys& w, Launch& l) {
  if (!w.LoadControls()) return SetUpResult::Stop;
  // OK only hides the window, so a later opening finds the earlier form's name in the caption.
  w.Caption(std::string(AutoAccessKeysName) + " - " + l.Component->Name());
  return SetUpResult::Show;
});

std::string KeyText(const vb::ListItem& entry) { return entry.Text; }
std::string CaptionOf(const vb::ListItem& entry) { return entry.SubItems(kCaption); }

// Checked before the component's Designer is asked for its controls, so a standard or class module
// is turned away with a message.
bool IsDesigner(long type) {
  return type == vbide::vbext_ct_VBForm || type == vbide::vbext_ct_VBMDIForm || type == vbide::vbext_ct_PropPage ||
         type == vbide::vbext_ct_UserControl;
}

}  // namespace

// ---- the rules on captions ----

// A single "&" before a character other than a blank marks that character: the only marker the
// tool writes. "&&" is a plain ampersand, and so is a single "&" before a blank or at the end
// ("Save & Exit", "Save&"): it is the user's, never a key, and never turned into "&&".
namespace {
// Returns byte offsets in ascending order, on which the functions below rely. A pair is skipped as
// a whole, so in "&&&Run" the first two are the plain ampersand and only offset 2 is a marker.
std::vector<std::size_t> AccessKeyMarkers(std::string_view caption) {
  std::vector<std::size_t> markers;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&' || i + 1 == caption.size()) continue;
    if (caption[i + 1] == '&')
      ++i;
    else if (caption[i + 1] != ' ')
      markers.push_back(i);
  }
  return markers;
}
}  // namespace

// With several markers the last one counts: "&Save &As" has markers at 0 and 6 and gives "A". The
// key is returned in the caption's own case and as a whole character, so a double-byte one is not
// cut in half. Without a marker the result is empty.
std::string ExtractAccessKey(std::string_view caption) {
  const std::vector<std::size_t> markers = AccessKeyMarkers(caption);
  if (markers.empty()) return {};
  const std::size_t key = markers.back() + 1;
  return std::string(caption.substr(key, vb::CharLengthAt(caption, key)));
}

std::string RemoveAccessKeyMarkers(std::string_view caption) {
  std::string out(caption);
  const std::vector<std::size_t> markers = AccessKeyMarkers(caption);
  // Erasing from the back keeps the offsets still to come valid. Only markers go: "R&&D &List"
  // becomes "R&&D List", with its pair intact.
  for (auto it = markers.rbegin(); it != markers.rend(); ++it) out.erase(*it, 1);
  return out;
}

// The caption as a user sees it on the control: markers vanish and each "&&" becomes one "&", so
// "R&&D &List" gives "R&D List". This text can't be written back as a Caption, because the pairs
// are gone.
std::string ShownCaption(std::string_view caption) {
  std::string out;
  const std::vector<std::size_t> markers = AccessKeyMarkers(caption);
  for (std::size_t i = 0, marker = 0; i < caption.size(); ++i) {
    if (marker < markers.size() && markers[marker] == i) {
      ++marker;
      continue;
    }
    out += caption[i];
    // The first "&" of a pair has just been copied; stepping over the second here also keeps it
    // from being copied as a character of its own.
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') ++i;
  }
  return out;
}

// The position counts characters from 1, as InStr returns it: "Open" with 2 gives "O&pen". A
// position of 1 or less puts the marker in front. Markers already in the caption stay, so callers
// pass one that has none.
std::string InsertAccessKeyMarker(std::string_view caption, long position) {
  if (position <= 1) return "&" + std::string(caption);
  return vb::Left(caption, position - 1) + "&" + vb::Mid(caption, position);
}

bool KeyValid(std::string_view character) {
  // A key is pressed with Alt: a letter or digit of one byte. A double-byte character is typed
  // through the input method, never so.
  return character.size() == 1 && character != "_" && IsAlphaNumericUnderscore(character, false);
}

// False stands for both an empty table and a failed read, so the caller needs only one message.
bool LoadStandardAccessKeys(std::vector<std::pair<std::string, std::string>>& table) {
  return vb::Guard(kModule, "LoadStandardAccessKeys", false, [&] {
    table = ReadList(SectionAccessKeys);
    return !table.empty();
  });
}

// ---- the window ----

frmAutoAccessKeys::frmAutoAccessKeys() : Form("frmAutoAccessKeys") {
  Caption(std::string(AutoAccessKeysName));
  Move(500, 500, kMinWidth, kMinHeight);

  LoadControlIcons(ilsControlIcons,
                   {"CheckBox", "SSTab", "Menu", "SSActiveTabPanel", "Unknown", "Controls", "ComboBox",
                    "CommandButton", "Frame", "Grid", "Image", "ImageCombo", "Label", "GridEX", "SSActiveTabs",
                    "SSActiveToolbars", "ListBox", "ListView", "OptionButton", "PictureBox", "TextBox", "Drive",
                    "DTPicker", "File", "Folder", "HScrollBar", "MonthView", "MSFlexGrid", "MaskEdBox", "RichTextBox",
                    "WebBrowser", "Slider", "Tab", "UpDown", "VScrollBar", "vsFlexArray"});
  fraControls.Caption("Co&ntrols");
  lvwControls.View(vb::lvwReport);
  lvwControls.Checkboxes(true);
  lvwControls.FullRowSelect(true);
  lvwControls.HideSelection(false);
  // The columns are added with width 0; Form_Resize gives them their real widths.
  for (const char* column : {"Access Key", "Caption", "Name", "Type"}) lvwControls.ColumnHeaders().Add(0, "", column);
  lblKeys.Caption("&Keys:");
  cboKeys.Style(vb::vbComboDropdownList);
  const std::pair<vb::CommandButton*, const char*> pictureButtons[] = {
      {&cmdAutoAccessKeys, "Auto Access Keys"}, {&cmdStandardKeys, "Apply Standard Access Keys"},
      {&cmdClearAll, "Clear All"},          {&cmdClearUnchecked, "Clear Unchecked"},
      {&cmdUp, "Move Control Up"},          {&cmdDown, "Move Control Down"}};
  // Each button is 420 high and the next starts 500 lower, from 120 for the first to 2620 for the
  // sixth.
  long top = 120;
  for (const auto& [button, tip] : pictureButtons) {
    button->Style(1);
    button->ToolTipText(tip);
    button->Move(kMinWidth - 660, top, 420, 420);
    top += 500;
  }
  cmdApply.Caption("&Apply");
  cmdApply.Enabled(false);
  cmdSet.Caption("&OK");
  cmdSet.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  // The tools stay disabled until LoadControls has put at least one entry in the list.
  EnableTools(false);

  On(Load, &frmAutoAccessKeys::Form_Load);
  On(Resize, &frmAutoAccessKeys::Form_Resize);
  On(cmdAutoAccessKeys.Click, &frmAutoAccessKeys::cmdAutoAccessKeys_Click);
  On(cmdStandardKeys.Click, &frmAutoAccessKeys::cmdStandardKeys_Click);
  On(cmdClearAll.Click, &frmAutoAccessKeys::cmdClearAll_Click);
  On(cmdClearUnchecked.Click, &frmAutoAccessKeys::cmdClearUnchecked_Click);
  On(cmdUp.Click, &frmAutoAccessKeys::cmdUp_Click);
  On(cmdDown.Click, &frmAutoAccessKeys::cmdDown_Click);
  On(cmdApply.Click, &frmAutoAccessKeys::cmdApply_Click);
  On(cmdSet.Click, &frmAutoAccessKeys::cmdSet_Click);
  On(cmdCancel.Click, &frmAutoAccessKeys::cmdCancel_Click);
  On(cboKeys.Click, &frmAutoAccessKeys::cboKeys_Click);
  On(lvwControls.ItemClick, &frmAutoAccessKeys::lvwControls_ItemClick);
  On(lvwControls.KeyDown, &frmAutoAccessKeys::lvwControls_KeyDown);
  On(mnuStandardKeys.Click, &frmAutoAccessKeys::mnuStandardKeys_Click);
  // The key text is the item's label, so editing it in place would change the key without moving
  // the marker in the caption. Every label edit is therefore cancelled.
  lvwControls.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
}

void frmAutoAccessKeys::Form_Load() {
  menus.Loaded();
  vb::Try([&] { HideOptionsMenu(*this); });
}

// Each step runs on its own, so a failure in one leaves the others to do their part. The order
// matters where a step reads what an earlier one set: the list takes its size from the frame, the
// columns from the list, and OK and Apply each stand 1300 left of the button placed before.
void frmAutoAccessKeys::Form_Resize() {
  if (!KeepMinimumSize(*this, kMinWidth, kMinHeight)) return;
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] { fraControls.Move(60, 0, Width() - 900, Height() - 1500); });
  step([&] { lvwControls.Move(120, 240, fraControls.Width() - 240, fraControls.Height() - 360); });
  step([&] {
    // At the minimum width of 9360 the frame is 8460 wide and the list 8220, which leaves (8220 -
    // 1020 - 75) / 3 = 2375 for each of the other three columns.
    const long rest = (lvwControls.Width() - kKeyColumnWidth - 75) / 3;
    lvwControls.ColumnHeaders().Item(1).Width = kKeyColumnWidth;
    for (int i = 2; i <= 4; ++i) lvwControls.ColumnHeaders().Item(i).Width = rest;
  });
  for (vb::CommandButton* b : {&cmdAutoAccessKeys, &cmdStandardKeys, &cmdClearAll, &cmdClearUnchecked, &cmdUp, &cmdDown})
    step([&] { b->Left(Width() - 660); });
  const long bottom = Height() - 1200;
  step([&] { lblKeys.Move(120, bottom + 60, 600, 255); });
  step([&] { cboKeys.Move(780, bottom, 1000, 315); });
  step([&] { cmdCancel.Move(Width() - 1485, bottom, 1215, 375); });
  step([&] { cmdSet.Move(cmdCancel.Left() - 1300, bottom, 1215, 375); });
  step([&] { cmdApply.Move(cmdSet.Left() - 1300, bottom, 1215, 375); });
}

// cmdApply is left out because its state records unwritten changes, and cmdCancel because the
// window must be closable with an empty list.
void frmAutoAccessKeys::EnableTools(bool enabled) {
  for (vb::Control* c : std::initializer_list<vb::Control*>{&cmdSet, &cmdUp, &cmdDown, &cmdClearAll, &cmdClearUnchecked,
                                                            &cmdStandardKeys, &cmdAutoAccessKeys, &cboKeys})
    c->Enabled(enabled);
}

std::string frmAutoAccessKeys::FindImageListKey(std::string_view type) {
  return FindControlIconKey(ilsControlIcons, type, kModule, "FindImageListKey");
}

// A Caption a control of another library keeps as a record of its own reads as no text: it is no
// caption to give a key, and writing one back would be refused.
bool frmAutoAccessKeys::DoesControlHaveCaptionProperty(vbide::VBControl& control) {
  // Stays false when the control has no Caption property and reading it raises an error.
  bool text = false;
  return !vb::Try([&] { text = control.Properties("Caption").Value().GetType() == vbide::PropertyValue::Type::String; }) &&
         text;
}

bool frmAutoAccessKeys::LoadControls() {
  return vb::Guard(kModule, "LoadControls", false, [&] {
    auto component = vb::Obj(VBInstance).SelectedVBComponent();
    if (!component) {
      vb::MsgBox("Select a module!", vb::vbExclamation);
      return false;
    }
    if (!IsDesigner(component->Type())) {
      vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      return false;
    }
    // Apply writes to this component, even if another one has been selected in the IDE since. The
    // list and the key spaces of an earlier opening are dropped with it.
    component_ = component;
    spaces_.clear();
    lvwControls.ListItems().Clear();
    // The keys of the entries loaded so far, by key space.
    std::unordered_map<std::string, std::vector<std::string>> earlierKeys;
    for (const vbide::VBControlRef& control : vb::Obj(component->Designer()).VBControls()) {
      if (!DoesControlHaveCaptionProperty(*control)) continue;
      // A label that shows its "&" as it stands has no access key to give.
      if (const vbide::ControlProperty* mnemonic = control->Properties().Find("UseMnemonic");
          mnemonic && !mnemonic->Value().AsBoolean())
        continue;
      const std::string name = ShownControlName(*control);
      const std::string caption = control->Properties("Caption").Value().ToText();
      const std::string key = ExtractAccessKey(caption);
      // A menu item is pressed only while its menu is open: the items under one menu are a key
      // space of their own. The form's controls and its menu-bar titles share the form's.
      const std::string space =
          Get_Control_Class_Name(*control) == "SubMenu" ? ShownControlName(vb::Obj(control->Container())) : "";
      // Stored under the name shown in the list, not under a position, so the entry is still found
      // after MoveEntry or a removal has shifted the list.
      spaces_[name] = space;
      std::vector<std::string>& earlier = earlierKeys[space];
      const bool duplicate = DuplicateUsed(earlier, key);
      // A letter already held higher up in the same space gets a star: of "&Open" and "&Options"
      // the first shows "O" and the second "O*". The star is only in the key column; the caption
      // keeps its text.
      vb::ListItem& entry = lvwControls.ListItems().Add(0, "", duplicate && IsLetter(key) ? key + "*" : key);
      entry.SubItems(kCaption, caption);
      entry.SubItems(kName, name);
      entry.SubItems(kType, control->ClassName());
      entry.SmallIcon = ilsControlIcons.ListImages().Item(FindImageListKey(control->ClassName())).Index();
      // Membership is all the list is asked about: each key once keeps it short on any form.
      if (!key.empty() && !duplicate) earlier.push_back(key);
    }
    qv::SetRedraw(lvwControls, true);
    if (lvwControls.ListItems().Count() == 0) {
      vb::MsgBox("No suitable controls on " + Get_Component_Type_Name(component->Type()) + "!", vb::vbExclamation);
      return false;
    }
    lvwControls.ListItems().Item(1).Selected(true);
    FillKeysCombo();
    EnableTools(true);
    return true;
  });
}

// Compares without case, so "o" after "O" is a duplicate. Controls without a key never count as
// duplicates of one another.
bool frmAutoAccessKeys::DuplicateUsed(const std::vector<std::string>& earlierKeys, const std::string& key) {
  return vb::Guard(kModule, "DuplicateUsed", false, [&] {
    if (key.empty()) return false;
    for (const std::string& k : earlierKeys)
      if (vb::IEquals(k, key)) return true;
    return false;
  });
}

// The form's own space is the empty string, which also answers for no entry and for a name that
// isn't in the map. The result is a reference, so the fallback is static to outlive the call.
const std::string& frmAutoAccessKeys::KeySpace(const vb::ListItem* entry) const {
  static const std::string form;
  if (!entry) return form;
  auto it = spaces_.find(entry->SubItems(kName));
  return it == spaces_.end() ? form : it->second;
}

// Whether a character is free in the key space of the subject (the form's without a subject): no
// entry of that space holds it, the subject's own key included. Keys compare without case; a key
// marked as a duplicate ("O*") holds nothing.
bool frmAutoAccessKeys::Free(std::string_view character, const vb::ListItem* subject) {
  if (character == ":") return false;
  // A blank trims to the empty text, which equals the key of an entry that has none. A blank in a
  // caption thus counts as taken while its space holds such an entry.
  const std::string trimmed = vb::Trim(character);
  const std::string& space = KeySpace(subject);
  for (const auto& entry : lvwControls.ListItems())
    if (vb::IEquals(KeyText(*entry), trimmed) && KeySpace(entry.get()) == space) return false;
  return true;
}

// An empty or unknown name gives null, which Free takes as the form's key space.
vb::ListItem* frmAutoAccessKeys::EntryNamed(std::string_view name) {
  vb::ListItem* found = nullptr;
  if (!name.empty())
    for (const auto& entry : lvwControls.ListItems())
      if (entry->SubItems(kName) == name) found = entry.get();
  return found;
}

// A failure answers false, so a character that couldn't be checked is treated as taken.
bool frmAutoAccessKeys::accessKeyNotUsed(std::string_view character, std::string_view name) {
  return vb::Guard(kModule, "accessKeyNotUsed", false, [&] { return Free(character, EntryNamed(name)); });
}

bool frmAutoAccessKeys::FillKeysAccessKeyNotUsed(std::string_view character) {
  return vb::Guard(kModule, "FillKeysAccessKeyNotUsed", false,
                   [&] { return Free(character, lvwControls.SelectedItem()); });
}

// A quick test before the search for a key. It doesn't ask KeyValid, so true means only that some
// character is free, perhaps a punctuation mark; the search itself may still find nothing.
bool frmAutoAccessKeys::AccessKeysAvailable(std::string_view caption, std::string_view name) {
  return vb::Guard(kModule, "AccessKeysAvailable", false, [&] {
    const std::string trimmed = vb::Trim(caption);
    for (std::size_t i = 0, length = 1; i < trimmed.size(); i += length) {
      // The step is the length of the current character in bytes, so the walk never lands on the
      // second byte of a double-byte character.
      length = vb::CharLengthAt(trimmed, i);
      const std::string character = trimmed.substr(i, length);
      if (character != "&" && accessKeyNotUsed(character, name)) return true;
    }
    return false;
  });
}

void frmAutoAccessKeys::FillKeysCombo() {
  vb::Guard(kModule, "FillKeysCombo", [&] {
    cboKeys.Clear();
    // The blank first item is the choice that takes the key away, and it is there even when no
    // character is free.
    cboKeys.AddItem(" ");
    vb::ListItem* selected = lvwControls.SelectedItem();
    if (!selected) return;
    const std::string caption = vb::Trim(CaptionOf(*selected));
    for (std::size_t i = 0, length = 1; i < caption.size(); i += length) {
      length = vb::CharLengthAt(caption, i);
      const std::string character = caption.substr(i, length);
      // The selected entry's own key counts as taken, so it isn't offered again.
      if (character != "&" && KeyValid(character) && FillKeysAccessKeyNotUsed(character)) cboKeys.AddItem(character);
    }
  });
}

long frmAutoAccessKeys::FindStartPosition(std::string_view caption, std::string_view character) {
  return vb::Guard(kModule, "FindStartPosition", 0L, [&] { return vb::InStr(caption, character); });
}

long frmAutoAccessKeys::FindControlIndex(std::string_view name, const ShownControls& controls) {
  return vb::Rethrow(kModule, "FindControlIndex", [&] { return controls.Find(name); });
}

// ---- the buttons ----

void frmAutoAccessKeys::cmdAutoAccessKeys_Click() {
  WaitPointer wait;
  vb::Guard(kModule, "cmdAutoAccessKeys_Click", [&] {
    // The list order is the priority: each entry sees the keys given to those above it.
    for (const auto& entry : lvwControls.ListItems()) {
      // The trimmed text is what the test below looks at, so a key of blanks counts as none.
      entry->Text = vb::Trim(entry->Text);
      const std::string caption = CaptionOf(*entry);
      const std::string name = entry->SubItems(kName);
      // A checked entry is protected from changes, and one that already has a key, starred or not,
      // keeps it.
      if (entry->Checked() || vb::Trim(caption).empty() || !entry->Text.empty() || !AccessKeysAvailable(caption, name))
        continue;
      // The first usable character from the left wins. With "Open" above "Options" in one space,
      // "Open" takes "O"; "Options" finds "O" taken and gets "p", giving "O&ptions". The key is
      // stored at once, so the next entry's test already sees it.
      for (long at = 1; at <= vb::Len(caption); ++at) {
        const std::string character = vb::Mid(caption, at, 1);
        if (accessKeyNotUsed(character, name) && KeyValid(character)) {
          entry->Text = character;
          entry->SubItems(kCaption, InsertAccessKeyMarker(caption, at));
          Refresh();
          break;
        }
      }
    }
    // The keys just given are no longer free, so the choices for the selected entry are built
    // anew.
    if (lvwControls.ListItems().Count() > 0) FillKeysCombo();
    cmdApply.Enabled(true);
  });
}

void frmAutoAccessKeys::cmdStandardKeys_Click() {
  vb::Guard(kModule, "cmdStandardKeys_Click", [&] {
    std::vector<std::pair<std::string, std::string>> table;
    if (!LoadStandardAccessKeys(table)) {
      vb::MsgBox("No standard access keys found!", vb::vbExclamation);
      return;
    }
    bool changed = false;
    for (const auto& entry : lvwControls.ListItems()) {
      const std::string caption = CaptionOf(*entry);
      if (entry->Checked() || vb::Trim(caption).empty() || !vb::Trim(entry->Text).empty()) continue;
      const std::string wanted = vb::LCase(vb::Trim(caption));
      // Captions are compared trimmed and without case, and the first matching row of the table
      // decides.
      for (const auto& [rowCaption, key] : table) {
        if (vb::LCase(vb::Trim(rowCaption)) != wanted) continue;
        entry->Text = key;
        // The text comparison finds the key in either case: "Exit" with the key "X" gives position
        // 2 and so "E&xit".
        entry->SubItems(kCaption, InsertAccessKeyMarker(caption, vb::InStr(1, caption, key, vb::vbTextCompare)));
        Refresh();
        changed = true;
        break;
      }
    }
    // Keys given from the table are changes like any other: Apply writes them, Cancel asks.
    if (changed) cmdApply.Enabled(true);
  });
}

// Clears the key and the markers together, since the two columns must agree. With keepMarked the
// checked entries are passed over; Clear All ignores the check marks.
void frmAutoAccessKeys::ClearKeys(bool keepMarked) {
  for (const auto& entry : lvwControls.ListItems()) {
    if (keepMarked && entry->Checked()) continue;
    entry->Text.clear();
    entry->SubItems(kCaption, RemoveAccessKeyMarkers(CaptionOf(*entry)));
  }
  cmdApply.Enabled(true);
}

void frmAutoAccessKeys::cmdClearAll_Click() {
  vb::Guard(kModule, "cmdClearAll_Click", [&] { ClearKeys(false); });
}

void frmAutoAccessKeys::cmdClearUnchecked_Click() {
  vb::Guard(kModule, "cmdClearUnchecked_Click", [&] { ClearKeys(true); });
}

// Moves a control by exchanging the contents of two neighbouring entries; the items themselves
// stay in place. The order sets only the priority for the automatic keys and is not written to the
// designer, so Apply isn't enabled here.
void frmAutoAccessKeys::MoveEntry(int offset) {
  vb::ListItem* selected = lvwControls.SelectedItem();
  if (!selected) return;
  const int other = selected->Index() + offset;
  // Positions run from 1 to the count, so the first entry can't go up nor the last one down.
  if (other < 1 || other > lvwControls.ListItems().Count()) return;
  vb::ListItem& neighbour = lvwControls.ListItems().Item(other);
  std::swap(selected->Text, neighbour.Text);
  std::swap(selected->SmallIcon, neighbour.SmallIcon);
  for (int column : {kCaption, kName, kType}) {
    const std::string mine = selected->SubItems(column);
    selected->SubItems(column, neighbour.SubItems(column));
    neighbour.SubItems(column, mine);
  }
  const bool checked = selected->Checked();
  selected->Checked(neighbour.Checked());
  neighbour.Checked(checked);
  // The selection follows the moved control, so repeated clicks carry the same one further.
  neighbour.Selected(true);
}

void frmAutoAccessKeys::cmdUp_Click() {
  vb::Guard(kModule, "cmdUp_Click", [&] { MoveEntry(-1); });
}

void frmAutoAccessKeys::cmdDown_Click() {
  vb::Guard(kModule, "cmdDown_Click", [&] { MoveEntry(1); });
}

// Writes the caption column of every entry, changed or not; entries removed from the list are left
// alone on the designer. The lookup is built once and stays valid through the loop, because
// setting a Caption neither adds, removes nor renames a control.
void frmAutoAccessKeys::UpdateAccessKeys() {
  vb::Rethrow(kModule, "UpdateAccessKeys", [&] {
    auto& controls = vb::Obj(vb::Obj(component_).Designer()).VBControls();
    const ShownControls shown(controls);
    for (const auto& entry : lvwControls.ListItems())
      vb::Obj(controls.Item(FindControlIndex(entry->SubItems(kName), shown)))
          .Properties("Caption")
          .SetValue(vbide::PropertyValue(CaptionOf(*entry)));
  });
}

void frmAutoAccessKeys::cmdApply_Click() {
  vb::Guard(kModule, "cmdApply_Click", [&] {
    vbide::VBComponent& component = vb::Obj(component_);
    const short count = component.FileCount();
    // A component without a file name has not been saved yet, so there is no file to check.
    if (!vb::Trim(component.FileNames(count)).empty()) {
      // The designer's own file; its extension in any case (a form saved as FORM1.FRM).
      std::string file;
      // A form can have a .frx file beside its .frm, so the file is picked by extension. The
      // lower-case copy serves only the test; the name is kept as the component gives it.
      for (short i = 1; i <= count && file.empty(); ++i) {
        const std::string name = vb::LCase(vb::Trim(component.FileNames(i)));
        if (name.ends_with(".pag") || name.ends_with(".ctl") || name.ends_with(".frm")) file = component.FileNames(i);
      }
      if (file.empty()) vb::Raise(vb::vbErrFileNotFound, "", "The designer has no form file");
      if (IsFileReadOnly(file)) {
        vb::MsgBox("Either the file " + component.Name() + " is readonly or it's checked in within Source Code control.",
                   vb::vbExclamation);
        // Nothing has been written at this point and Apply stays enabled, so the changes still
        // count as pending.
        return;
      }
    }
    UpdateAccessKeys();
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, AutoAccessKeysName);
    // Reached only when all captions were written. If UpdateAccessKeys raises an error, Apply
    // stays enabled.
    cmdApply.Enabled(false);
  });
}

void frmAutoAccessKeys::cmdSet_Click() {
  cmdApply_Click();
  vb::Try([&] { Hide(); });
}

void frmAutoAccessKeys::cmdCancel_Click() {
  vb::Try([&] {
    // An enabled Apply means changes not yet written; the window is unloaded only when
    // MayDropChanges agrees.
    if (MayDropChanges(cmdApply.Enabled(), false)) vb::Unload(*this);
  });
}

void frmAutoAccessKeys::cboKeys_Click() {
  vb::Guard(kModule, "cboKeys_Click", [&] {
    vb::ListItem* entry = lvwControls.SelectedItem();
    if (!entry) return;
    // The old marker goes first, so the position found below fits the text the new one is put
    // into. For "&Open" and the choice "p" the caption becomes "Open", the position is 2 and the
    // result is "O&pen".
    const std::string caption = RemoveAccessKeyMarkers(CaptionOf(*entry));
    entry->SubItems(kCaption, caption);
    const std::string chosen = cboKeys.Text();
    // The entry's present key takes part in the free test, so it is dropped only afterwards.
    const bool free = !vb::Trim(chosen).empty() && FillKeysAccessKeyNotUsed(chosen);
    // Position 0 covers the blank choice, a key that is taken and a character not in the caption;
    // in each case the entry ends with no key and no marker.
    const long at = free ? FindStartPosition(caption, chosen) : 0;
    entry->Text = at > 0 ? chosen : std::string();
    if (at > 0) entry->SubItems(kCaption, InsertAccessKeyMarker(caption, at));
    // The blank choice takes a key away: a change as much as any other.
    cmdApply.Enabled(true);
  });
}

void frmAutoAccessKeys::lvwControls_ItemClick(vb::ListItem&) {
  // The free characters depend on the selected entry's caption and key space, so each click builds
  // the choices again.
  if (lvwControls.ListItems().Count() > 0) FillKeysCombo();
}

void frmAutoAccessKeys::lvwControls_KeyDown(int& keyCode, int) {
  if (keyCode != vb::vbKeyDelete) return;
  vb::Guard(kModule, "lvwControls_KeyDown", [&] {
    // Counts down because a removal shifts the entries after it. Only the list entry goes: the
    // control stays on the designer, Apply no longer writes its caption, and its key no longer
    // counts as taken.
    for (int i = lvwControls.ListItems().Count(); i >= 1; --i)
      if (lvwControls.ListItems().Item(i).Selected()) lvwControls.ListItems().Remove(i);
    if (lvwControls.ListItems().Count() == 0) EnableTools(false);
  });
}

void frmAutoAccessKeys::mnuStandardKeys_Click() {
  vb::Try([] { vb::FormInstance<frmAutoAccessKeysOptions>().Show(vb::vbModal); });
  // The modal window may only have been hidden when it closed; an instance that still exists is
  // unloaded here.
  if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmAutoAccessKeysOptions))) vb::Unload(*still);
}

}  // namespace qv
