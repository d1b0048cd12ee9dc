/*
 * Lets the user assign key combinations to the add-in's tools and registers them with Windows on
 * this window's own handle. An assignment made in the box passes CheckHotKey, and cmdUpdate_Click
 * writes it to the registry; the list texts and the registrations are both read back from there.
 * The window stays at zero size until ShowFormForHotKeySetup opens it and drops the registrations;
 * cmdClose_Click hides it and has ActivateHotkeys register again. ActivateHotkeys fills the global
 * atom and name lists, which RemoveHotKeys needs to undo the work, so removal comes before each
 * refill and at unload.
 */
#include "editing/frmHotKey.h"

#include <algorithm>
#include <array>

#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "core/ToolIdentity.h"
#include "editing/modHotKeys.h"
#include "host/ButtonFaces.h"
#include "host/ConnectGlobals.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "win32/HotKeys.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmHotKey";
constexpr std::string_view kWindowName = "Hot Key Setup";

// Virtual-key codes of the function keys the IDE leaves free when pressed alone.
constexpr long kF1 = 112, kF6 = 117, kF10 = 121, kF11 = 122, kF12 = 123;
bool IsFreeFunctionKey(long key) { return key == kF6 || key == kF10 || key == kF11 || key == kF12; }
// The same four keys as text, for the key part of a stored value; both lists have to change
// together.
bool IsFreeFunctionKeyText(std::string_view key) { return key == "117" || key == "121" || key == "122" || key == "123"; }

// The combinations the IDE answers itself, by the box's modifiers (1 Shift, 2 Ctrl, 4 Alt).
bool UsedByIde(long modifier, long key) {
  // Function key codes run on from F1, so fn(5) is 112 + 5 - 1 = 116.
  auto fn = [](int n) { return kF1 + n - 1; };
  auto in = [key](std::initializer_list<long> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  switch (modifier) {
    case 0:
      return in({fn(1), fn(2), fn(3), fn(4), fn(5), fn(7), fn(8), fn(9), fn(12)});
    case 1:
      return in({fn(2), fn(4), fn(7), fn(8)});
    case 2:
      // For letters and the space bar the virtual-key code equals the character code, so the
      // characters can stand in the list directly.
      return in({' ', 'A', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'N', 'O', 'P', 'R', 'S', 'T', 'V', 'W', 'X', 'Z',
                 fn(5), fn(8), fn(9)});
    case 4:
      return in({'A', 'D', 'E', 'F', 'H', 'I', 'O', 'P', 'Q', 'R', 'T', 'U', 'V', 'W'});
    case 6:
      return in({'I', 'J', fn(2), fn(8), fn(9)});
    // Ctrl+Shift (3), Shift+Alt (5) and all three together (7) have no reserved keys here.
    default:
      return false;
  }
}

}  // namespace

std::string HotKeyStorePath() { return SettingsSubkeyPath(SubtreeHotKeys); }

std::string GetHotKey(std::string_view value) {
  return vb::Guard(kModule, "GetHotKey", std::string(), [&] {
    const long slash = vb::InStr(value, "/");
    // InStr counts from 1 and gives 0 for no match. A value without a slash has no key part, so it
    // raises an error instead of passing for a key.
    if (slash == 0) vb::Raise(vb::vbErrInvalidProcedureCall);
    return vb::Left(value, slash - 1);
  });
}

std::string GetHotMod(std::string_view value) {
  // For "80/6" the slash is at position 3 and the text from position 4 is "6".
  return vb::Guard(kModule, "GetHotMod", std::string(), [&] { return vb::Mid(value, vb::InStr(value, "/") + 1); });
}

std::string Convert_HotKey_Modifier(std::string_view modifiers) {
  // Only Shift and Alt swap their bits, so 0, 2, 5 and 7 read the same in both schemes and fall
  // through unchanged. Shift+Ctrl is 3 in the box and 6 in the store.
  if (modifiers == "1") return "4";
  if (modifiers == "4") return "1";
  if (modifiers == "3") return "6";
  if (modifiers == "6") return "3";
  return std::string(modifiers);
}

std::string GetHotKeyText(std::string_view toolKey, std::string_view keyPath) {
  return vb::Guard(kModule, "GetHotKeyText", std::string(), [&] {
    const std::string value = GetRegistryValue(reg::HKEY_CURRENT_USER, keyPath, toolKey);
    if (value == NotFound) return std::string();
    // The index is the stored modifier sum: 1 Alt, 2 Ctrl, 4 Shift. Index 6 is therefore "CTRL +
    // SHIFT".
    static const std::array<std::string_view, 8> kNames{"",      "ALT",         "CTRL",         "CTRL + ALT",
                                                         "SHIFT", "SHIFT + ALT", "CTRL + SHIFT", "CTRL + SHIFT + ALT"};
    const std::string modifiers = GetHotMod(value);
    std::string name;
    // The comparison is on text, so a modifier part other than "1" to "7" leaves the name empty
    // and only the lone function keys below can still give a text.
    for (std::size_t i = 1; i < kNames.size(); ++i)
      if (modifiers == std::to_string(i)) name = kNames[i];
    const std::string key = GetHotKey(value);
    // "80/6" becomes "CTRL + SHIFT + P", since key code 80 is also the character code of P.
    if (!vb::Trim(name).empty()) return name + " + " + vb::Chr(vb::CLng(key));
    if (key == "117") return std::string("F6");
    if (key == "121") return std::string("F10");
    if (key == "122") return std::string("F11");
    if (key == "123") return std::string("F12");
    return std::string();
  });
}

frmHotKey::frmHotKey() : Form("frmHotKey") {
  Caption("Hot Key Setup");
  menus.mnuHelpContents.Shortcut("");  // this window's Contents has no F1
  Move(500, 500, 7200, 6500);
  fraHotKeys.Caption("Hot Keys");
  fraHotKeys.Move(120, 60, 6945, 5200);
  lblAddins.Caption("Add-in / Function:");
  lblAddins.Move(120, 240, 2000, 195);
  lvwHotkeys.Move(120, 480, 6765, 3955);
  lvwHotkeys.View(vb::lvwReport);
  lvwHotkeys.FullRowSelect(true);
  lvwHotkeys.HideSelection(false);
  lvwHotkeys.ColumnHeaders().Add(0, {}, "Add-in / Function");
  lvwHotkeys.ColumnHeaders().Add(0, {}, "Hot Key");
  lblHotKey.Caption("Hot Key:");
  txtHotKey.Move(120, 4770, 2415, 315);
  cmdUpdate.Caption("Update");
  cmdClear.Caption("Clear All");
  cmdDefaults.Caption("Restore to Defaults");
  cmdDefaults.Width(1695);
  cmdClose.Caption("Close");

  On(Load, &frmHotKey::Form_Load);
  On(Resize, &frmHotKey::Form_Resize);
  On(QueryUnload, &frmHotKey::Form_QueryUnload);
  On(Unload, &frmHotKey::Form_Unload);
  On(lvwHotkeys.Click, &frmHotKey::lvwHotKeys_Click);
  On(cmdUpdate.Click, &frmHotKey::cmdUpdate_Click);
  On(cmdClose.Click, &frmHotKey::cmdClose_Click);
  cmdClear.Click.Bind([this] { vb::Try([&] { ClearHotKeys(true); }); });
  cmdDefaults.Click.Bind([this] {
    vb::Try([&] {
      // The question is asked here, so ClearHotKeys is told not to ask a second one.
      if (vb::MsgBox("Are you sure you want to restore the default hot keys?", vb::vbYesNo | vb::vbExclamation) !=
          vb::vbYes)
        return;
      if (!ClearHotKeys(false)) return;
      CreateDefaultHotKeys();
      // The rows stay and only their texts are read again, which keeps the selection; the click
      // handler then brings the box in line with the selected row.
      LoadAddins(false);
      lvwHotKeys_Click();
    });
  });
}

void frmHotKey::Form_Load() {
  vb::Try([&] {
    // The box as the window was designed with it: MS Sans Serif, no modifiers, so empty.
    vb::PropertyBag bag;
    // A property bag leaves out a value equal to its default. The default is given as "1" so that
    // the "0" is really written and the box reads it.
    bag.WriteProperty("HotKeyModifier", "0", "1");
    txtHotKey.HostReadProperties(bag);
  });
  vb::Try([&] { LoadIcons(); });
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
  vb::Try([&] {
    // The window is needed for its handle from the moment it loads, but has nothing to show yet.
    Width(0);
    Height(0);
  });
}

void frmHotKey::LoadIcons() {
  for (const ToolRow* tool : HotKeySetupTools()) {
    const FaceRow* face = FindFace(tool->Face);
    if (!face) continue;
    vb::Try([&] {
      // The picture is filed under the tool's key, by which LoadAddins looks it up; a tool without
      // a picture is just listed without an icon.
      imlAddins.ListImages().Add(0, std::string(tool->Key), LoadFacePicture(FaceFolder(face->Holder), face->PictureXP));
    });
  }
}

void frmHotKey::Form_Resize() {
  vb::Try([&] {
    if (!mblnSetupShown) {
      // Setting the size can raise Resize again, so it is set only when it differs.
      if (Width() != 0) Width(0);
      if (Height() != 0) Height(0);
      return;
    }
    SetRedraw(false);
    // The minimum matches the size set in the constructor. The layout runs from the outside in: at
    // 6500 high the frame is 5200 and the list 3955, and the label and the row of buttons are
    // placed below the list.
    if (Width() < 7200) Width(7200);
    if (Height() < 6500) Height(6500);
    cmdClose.Left(Width() - 1445);
    fraHotKeys.Width(Width() - 255);
    fraHotKeys.Height(Height() - 1300);
    lvwHotkeys.Height(fraHotKeys.Height() - 1245);
    lvwHotkeys.Width(fraHotKeys.Width() - 180);
    const long column = vb::CLng(lvwHotkeys.Width() / 2.0 - 30);
    for (int c = 1; c <= lvwHotkeys.ColumnHeaders().Count(); ++c) lvwHotkeys.ColumnHeaders().Item(c).Width = column;
    lblHotKey.Top(lvwHotkeys.Top() + lvwHotkeys.Height() + 75);
    const long top = vb::CLng(lblHotKey.Top() + 270.0);
    for (vb::Control* c : std::initializer_list<vb::Control*>{&txtHotKey, &cmdUpdate, &cmdClear, &cmdDefaults})
      c->Top(top);
    // The buttons are placed from right to left, each from the left edge of the one before, so
    // this order has to stay.
    cmdClear.Left(lvwHotkeys.Left() + lvwHotkeys.Width() - 1215);
    cmdDefaults.Left(cmdClear.Left() - (cmdDefaults.Width() + 60));
    cmdUpdate.Left(cmdDefaults.Left() - (cmdUpdate.Width() + 60));
    cmdClose.Top(fraHotKeys.Top() + fraHotKeys.Height() + 100);
  });
  // Outside the Try, so that drawing is switched on again even when a layout step fails.
  SetRedraw(true);
}

void frmHotKey::Form_QueryUnload(int& cancel, int unloadMode) {
  // The window carries the hot keys for as long as the add-in is connected: a person's close
  // only hides it, as Close does. The host's unload at disconnection goes through.
  if (unloadMode != vb::vbFormControlMenu) return;
  // Cancelling keeps the window and its handle alive, which the registration in cmdClose_Click
  // depends on.
  cancel = 1;
  cmdClose_Click();
}

void frmHotKey::Form_Unload(int&) {
  // Unregistering needs the window handle, so it has to happen before the window is gone.
  vb::Try([&] { RemoveHotKeys(); });
}

bool frmHotKey::ShowFormForHotKeySetup() {
  // Set before anything that changes the size, since Form_Resize would otherwise push the window
  // back to zero.
  vb::Try([&] { mblnSetupShown = true; });
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
  vb::Try([&] { LoadAddins(true); });
  // A registered combination goes to its hot key and not to the box, so it could not be typed
  // there while still active.
  vb::Try([&] { RemoveHotKeys(); });
  vb::Try([&] { Show(vb::vbModeless); });
  return false;
}

void frmHotKey::ActivateHotkeys() {
  vb::Guard(kModule, "ActivateHotkeys", [&] {
    // Registered on a window nobody listens to, the combinations would be taken from every
    // other program and do nothing.
    if (!hWnd() || HookedHotKeyWindow() != hWnd()) return;
    // Clears the previous registrations first, so repeated calls neither register twice nor lose
    // track of atoms still to be deleted.
    RemoveHotKeys();
    const std::string path = HotKeyStorePath();
    long count = 0;
    while (!EndOfValues(EnumRegistryValue(reg::HKEY_CURRENT_USER, path, count))) ++count;
    if (count == 0) return;
    gintHotKeyAtoms.assign(static_cast<std::size_t>(count), 0);
    gstrHotKeyNames.assign(static_cast<std::size_t>(count), std::string());
    for (long i = 0; i < count; ++i) {
      const auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, path, i);
      if (EndOfValues(value)) break;
      // The atom is the hot key's id. Held as a signed 16-bit number, it is negative from 0x8000
      // up; RemoveHotKeys passes the same number to unregister and casts it back to delete the
      // atom.
      const auto atom = static_cast<std::int16_t>(win32::AddAtom(value[1].c_str()));
      gintHotKeyAtoms[static_cast<std::size_t>(i)] = atom;
      gstrHotKeyNames[static_cast<std::size_t>(i)] = value[1];
      // An empty value keeps its atom and name at this index but claims no combination.
      if (vb::Trim(value[2]).empty()) continue;
      // A value that does not read is reported; the values after it still register.
      vb::Guard(kModule, "ActivateHotkeys", [&] {
        // The stored modifiers already follow RegisterHotKey's scheme and need no conversion:
        // "80/6" registers P with Ctrl (2) and Shift (4).
        const long modifiers = vb::CLng(GetHotMod(value[2]));
        const long key = vb::CLng(GetHotKey(value[2]));
        win32::RegisterHotKey(hWnd(), atom, static_cast<win32::UINT>(modifiers), static_cast<win32::UINT>(key));
      });
    }
  });
}

void frmHotKey::RemoveHotKeys() {
  vb::Guard(kModule, "RemoveHotKeys", [&] {
    for (std::size_t i = 0; i < gintHotKeyAtoms.size(); ++i) {
      win32::UnregisterHotKey(hWnd(), gintHotKeyAtoms[i]);
      win32::DeleteAtom(static_cast<win32::ATOM>(gintHotKeyAtoms[i]));
    }
    // Emptied, so that no later removal meets atoms that are no longer ours.
    gintHotKeyAtoms.clear();
    gstrHotKeyNames.clear();
  });
}

void frmHotKey::LoadAddins(bool rebuild) {
  vb::Guard(kModule, "LoadAddins", [&] {
    const std::string path = HotKeyStorePath();
    if (!rebuild) {
      for (int i = 1; i <= lvwHotkeys.ListItems().Count(); ++i) {
        vb::ListItem& item = lvwHotkeys.ListItems().Item(i);
        // The row's key doubles as the name of the registry value; the click handler, Update and
        // the duplicate check rely on that too.
        item.SubItems(1, GetHotKeyText(item.Key(), path));
      }
      return;
    }
    lvwHotkeys.ListItems().Clear();
    for (const ToolRow* tool : HotKeySetupTools()) {
      int icon = 0;
      // A missing picture leaves the index at 0 and the row is still added.
      vb::Try([&] { icon = imlAddins.ListImages().Item(tool->Key).Index(); });
      vb::ListItem& item =
          lvwHotkeys.ListItems().Add(0, std::string(tool->Key), std::string(HotKeySetupCaption(*tool)), 0, icon);
      item.SubItems(1, GetHotKeyText(tool->Key, path));
    }
    // With the first row selected, the box and Update have a tool to work on from the start.
    lvwHotkeys.ListItems().Item(1).Selected(true);
    lvwHotKeys_Click();
  });
}

// The extended-key flag is 8, so a box value of 10 comes out as 2, plain Ctrl.
long frmHotKey::BoxModifier() const { return txtHotKey.HotKeyModifier() & ~static_cast<long>(win32::HOTKEYF_EXT); }

void frmHotKey::lvwHotKeys_Click() {
  vb::Guard(kModule, "lvwHotKeys_Click", [&] {
    vb::ListItem* item = lvwHotkeys.SelectedItem();
    if (!item) return;
    const std::string value = GetRegistryValue(reg::HKEY_CURRENT_USER, HotKeyStorePath(), item->Key());
    if (value == NotFound) {
      vb::Try([&] {
        txtHotKey.SetFocus();
        txtHotKey.HotKeyModifier(0);
      });
      return;
    }
    const std::string key = GetHotKey(value);
    const std::string modifiers = GetHotMod(value);
    if (IsFreeFunctionKeyText(key)) {
      // F6, F10, F11 and F12 may stand alone: the box starts from no modifiers, not from the
      // previous row's.
      txtHotKey.HotKeyModifier(0);
      txtHotKey.HotKey(vb::CLng(key));
      // For "117/4" the box ends up with F6 and modifier 1, its own number for Shift.
      const long stored = vb::CLng(Convert_HotKey_Modifier(modifiers));
      if (stored != 0) txtHotKey.HotKeyModifier(stored);
      return;
    }
    txtHotKey.HotKey(vb::CLng(key));
    txtHotKey.HotKeyModifier(vb::CLng(Convert_HotKey_Modifier(modifiers)));
  });
}

bool frmHotKey::CheckHotKey() {
  return vb::Guard(kModule, "CheckHotKey", false, [&] {
    const long key = txtHotKey.HotKey();
    const long modifier = BoxModifier();
    // An empty box is accepted, because Update uses it to remove an assignment.
    if (key == 0 && modifier == 0) return true;
    if (modifier == 0 && !(key >= kF1 && key <= kF12)) {
      vb::MsgBox("You need to specify a modifier key!", vb::vbExclamation);
      return false;
    }
    if (UsedByIde(modifier, key)) {
      vb::MsgBox("VB uses that Hot Key!", vb::vbExclamation);
      return false;
    }
    vb::ListItem* selected = lvwHotkeys.SelectedItem();
    const std::string own = selected ? selected->Key() : std::string();
    const std::string path = HotKeyStorePath();
    for (long i = 0;; ++i) {
      const auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, path, i);
      if (EndOfValues(value)) break;
      // The selected tool's own value is skipped, so storing its present combination again is no
      // clash.
      if (value[1] == own || vb::Trim(value[2]).empty()) continue;
      if (vb::CLng(GetHotKey(value[2])) == key &&
          vb::CLng(Convert_HotKey_Modifier(GetHotMod(value[2]))) == modifier) {
        vb::MsgBox("You have already used that Hot Key for " + GetAddinNameFromRegValue(value[1] + "nM164") + "!",
                   vb::vbExclamation);
        return false;
      }
    }
    return true;
  });
}

void frmHotKey::cmdUpdate_Click() {
  vb::Guard(kModule, "cmdUpdate_Click", [&] {
    if (!CheckHotKey()) {
      vb::Try([&] { txtHotKey.SetFocus(); });
      return;
    }
    vb::ListItem* item = lvwHotkeys.SelectedItem();
    if (!item) return;
    // The old value goes first, so an emptied box leaves no assignment behind. Deleting a value
    // that does not exist is an error in VB, hence the Try of its own.
    vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionHotKeys, item->Key()); });
    const long key = txtHotKey.HotKey();
    const long modifier = BoxModifier();
    if (modifier == 0 && !IsFreeFunctionKey(key)) {
      item->SubItems(1, "");
      return;
    }
    vb::SaveSetting(gstrAppName, SectionHotKeys, item->Key(),
                    std::to_string(key) + "/" + Convert_HotKey_Modifier(std::to_string(modifier)));
    item->SubItems(1, GetHotKeyText(item->Key(), HotKeyStorePath()));
    // State 0 is the normal window; the bounds of a minimised or maximised one are not kept.
    if (WindowState() == 0) SaveFormPosition(*this, kWindowName);
  });
}

bool frmHotKey::ClearHotKeys(bool ask) {
  return vb::Guard(kModule, "ClearHotKeys", false, [&] {
    if (ask && vb::MsgBox("Are you sure you want to clear all hot keys?", vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
      return false;
    // There may be no section to delete yet; the texts and the box are cleared even if this fails.
    vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionHotKeys); });
    for (int i = 1; i <= lvwHotkeys.ListItems().Count(); ++i) lvwHotkeys.ListItems().Item(i).SubItems(1, "");
    txtHotKey.HotKeyModifier(0);
    return true;
  });
}

void frmHotKey::cmdClose_Click() {
  vb::Try([&] { Hide(); });
  vb::Try([&] {
    if (WindowState() == 0) SaveFormPosition(*this, kWindowName);
  });
  // Comes last and in its own Try, so the hot keys are registered again even if hiding or saving
  // the position failed.
  vb::Try([&] { ActivateHotkeys(); });
}

namespace {
const bool kRegistered = vb::RegisterFormClass<frmHotKey>("frmHotKey");
}  // namespace

}  // namespace qv
