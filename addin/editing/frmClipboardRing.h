// frmClipboardRing: lists the clipboard ring (the texts the timer form took from the Windows
// clipboard) or, in its Multi Clipboard mode, the filled Multi Clipboard slots; the selected text
// goes into the code at the cursor, back onto the Windows clipboard, or into a message box.
#pragma once

#include <array>
#include <string>

#include "editing/EditingMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"

namespace qv {

class frmClipboardRing : public vb::Form {
 public:
  frmClipboardRing();

  vbide::VBE* VBInstance = nullptr;

  // Clipboard Ring mode, the ring listed; always true.
  bool SetUpForm();
  // Multi Clipboard mode, the slots listed.
  bool LoadMultiClips(const std::array<std::string, 10>& slots, vbide::VBE* vbe);

  EditingMenus menus{this, "mnuSepBar", [this] { return (mblnMultiClipboard ? "MultiClipboard" : "ClipboardRing") + std::string(".html"); }, [this] { vb::Try([&] { vb::Unload(*this); }); }};

  vb::Frame fraClipboard{this, "fraClipboard"};
  vb::ListView lvwClipboard{this, "lvwClipboard", fraClipboard};
  vb::CommandButton cmdSet{this, "cmdSet"};
  vb::CommandButton cmdPasteClipboard{this, "cmdPasteClipboard"};
  vb::CommandButton cmdView{this, "cmdView"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::ImageList ImageList1{this, "ImageList1"};

 private:
  void Form_Load();
  void Form_Resize();
  void LoadClipboardRing();
  void EnableButtons();
  void UpdateAppWithClipboardData();
  void cmdSet_Click();
  void cmdPasteClipboard_Click();
  void cmdView_Click();
  void lvwClipboard_ColumnClick(vb::ColumnHeader& column);
  std::string ModeName() const;
  void SavePositionWhenNormal();

  bool mblnMultiClipboard = false;
};

}  // namespace qv
