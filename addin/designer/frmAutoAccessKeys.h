// frmAutoAccessKeys: the captions of one form designer's controls and menus, given access keys
// automatically, by hand or from the standard access keys table, then written back to the
// designer. The form's controls and its menu-bar titles share one key space; the items under one
// menu share another, apart from everything else.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "designer/ShownControl.h"
#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"

namespace qv {

inline constexpr std::string_view AutoAccessKeysName = "Auto Access Keys";

// The key a caption marks: the character after its last marker, a single "&" before a character
// other than a blank ("&&", and a single "&" before a blank or at the end, are plain ampersands);
// empty when it marks none.
std::string ExtractAccessKey(std::string_view caption);
// The caption without its key markers; its plain ampersands stay.
std::string RemoveAccessKeyMarkers(std::string_view caption);
// The caption as the control shows it: without its key markers, and "&&" as the one "&" it shows.
std::string ShownCaption(std::string_view caption);
// The caption with a key marker before the character at the 1-based position.
std::string InsertAccessKeyMarker(std::string_view caption, long position);
// A letter or a digit: the characters a key is chosen from.
bool KeyValid(std::string_view character);
// The standard access keys table (caption, key) in store order; false when it holds no row.
bool LoadStandardAccessKeys(std::vector<std::pair<std::string, std::string>>& table);

class frmAutoAccessKeys : public vb::Form {
 public:
  frmAutoAccessKeys();

  vbide::VBE* VBInstance = nullptr;

  bool LoadControls();
  std::string FindImageListKey(std::string_view type);
  bool DoesControlHaveCaptionProperty(vbide::VBControl& control);

  // The key rules over the list's entries.
  // Whether the key was held by an earlier entry of the same key space.
  bool DuplicateUsed(const std::vector<std::string>& earlierKeys, const std::string& key);
  bool accessKeyNotUsed(std::string_view character, std::string_view name);
  bool FillKeysAccessKeyNotUsed(std::string_view character);
  // Whether the caption holds a character free in the key space of the named entry (the form's
  // without a name).
  bool AccessKeysAvailable(std::string_view caption, std::string_view name = {});
  void FillKeysCombo();
  long FindStartPosition(std::string_view caption, std::string_view character);
  long FindControlIndex(std::string_view name, const ShownControls& controls);

  ToolMenus menus{this,
                  {{"mnuStandardKeys", "&Standard Access Keys"}, {"mnuSepStandardKeys", "-"}},
                  "AutoAccessKeys.html",
                  [this] { cmdCancel_Click(); }};
  vb::Menu& mnuStandardKeys = *menus.mnuFileItems[0];

  vb::Frame fraControls{this, "fraControls"};
  vb::ListView lvwControls{this, "lvwControls", fraControls};
  vb::ImageList ilsControlIcons{this, "ilsControlIcons"};
  vb::Label lblKeys{this, "lblKeys"};
  vb::ComboBox cboKeys{this, "cboKeys"};
  vb::CommandButton cmdAutoAccessKeys{this, "cmdAutoAccessKeys"};
  vb::CommandButton cmdStandardKeys{this, "cmdStandardKeys"};
  vb::CommandButton cmdClearAll{this, "cmdClearAll"};
  vb::CommandButton cmdClearUnchecked{this, "cmdClearUnchecked"};
  vb::CommandButton cmdUp{this, "cmdUp"};
  vb::CommandButton cmdDown{this, "cmdDown"};
  vb::CommandButton cmdApply{this, "cmdApply"};
  vb::CommandButton cmdSet{this, "cmdSet"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdAutoAccessKeys_Click();
  void cmdStandardKeys_Click();
  void cmdClearAll_Click();
  void cmdClearUnchecked_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdApply_Click();
  void cmdSet_Click();
  void cmdCancel_Click();
  void cboKeys_Click();
  void lvwControls_ItemClick(vb::ListItem& item);
  void lvwControls_KeyDown(int& keyCode, int shift);
  void mnuStandardKeys_Click();

  void ClearKeys(bool keepMarked);
  void MoveEntry(int offset);
  void EnableTools(bool enabled);
  void UpdateAccessKeys();
  // The key space of an entry: empty for the form's, else the shown name of the menu it is under.
  const std::string& KeySpace(const vb::ListItem* entry) const;
  bool Free(std::string_view character, const vb::ListItem* subject);
  vb::ListItem* EntryNamed(std::string_view name);

  // The designer the list was loaded from: Apply writes to it, whatever is selected since.
  std::shared_ptr<vbide::VBComponent> component_;
  // Each entry's key space, by name, read once per load.
  std::unordered_map<std::string, std::string> spaces_;
};

}  // namespace qv
