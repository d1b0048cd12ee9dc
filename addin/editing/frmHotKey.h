// frmHotKey: the Hot Key Setup window, and at the same time the hidden window the tools' hot keys
// are registered on. The assignments live in section "awes345df", one value per tool key holding
// "key code/modifiers" with RegisterHotKey's modifiers (1 Alt, 2 Ctrl, 4 Shift); the hot-key box
// uses the common control's (1 Shift, 2 Ctrl, 4 Alt). While the window is open no hot key is
// registered; Close or Exit registers what it stored.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editing/HotKey.h"
#include "editing/EditingMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"

namespace qv {

// The store's key below HKEY_CURRENT_USER.
std::string HotKeyStorePath();
// The key code part of a stored value (in front of its first "/"), and the modifier part (behind
// it; the whole value when it holds none).
std::string GetHotKey(std::string_view value);
std::string GetHotMod(std::string_view value);
// Shift and Alt trade places between the two modifier schemes; the same call converts both ways.
std::string Convert_HotKey_Modifier(std::string_view modifiers);
// The text of a tool's assignment as the list shows it ("CTRL + SHIFT + P", "F6", "").
std::string GetHotKeyText(std::string_view toolKey, std::string_view keyPath);

class frmHotKey : public vb::Form {
 public:
  frmHotKey();

  // Opens the window: geometry, the list, every hot key unregistered meanwhile.
  bool ShowFormForHotKeySetup();
  // Registers every stored hot key on this window; only while the window is hooked, since the
  // hot keys' messages are dispatched by the hook.
  void ActivateHotkeys();
  // Unregisters every recorded hot key and deletes its atom; the records go with them.
  void RemoveHotKeys();

  EditingMenus menus{this, "mnuSepBar3", [] { return std::string("HotKeySetup.html"); }, [this] { cmdClose_Click(); }};

  vb::Frame fraHotKeys{this, "fraHotKeys"};
  vb::Label lblAddins{this, "lblAddins", fraHotKeys};
  vb::ListView lvwHotkeys{this, "lvwHotkeys", fraHotKeys};
  vb::ImageList imlAddins{this, "imlAddins"};
  vb::Label lblHotKey{this, "lblHotKey", fraHotKeys};
  cHotKey txtHotKey{this, "txtHotKey", fraHotKeys};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", fraHotKeys};
  vb::CommandButton cmdClear{this, "cmdClear", fraHotKeys};
  vb::CommandButton cmdDefaults{this, "cmdDefaults", fraHotKeys};
  vb::CommandButton cmdClose{this, "cmdClose"};

  // The checks of Update: true when the box's combination may be stored.
  bool CheckHotKey();

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void Form_Unload(int& cancel);
  void LoadAddins(bool rebuild);
  void LoadIcons();
  bool ClearHotKeys(bool ask);
  void lvwHotKeys_Click();
  void cmdUpdate_Click();
  void cmdClose_Click();
  // The box's modifiers without the extended-key flag, which RegisterHotKey would read as the
  // Windows key.
  long BoxModifier() const;

  bool mblnSetupShown = false;
};

}  // namespace qv
