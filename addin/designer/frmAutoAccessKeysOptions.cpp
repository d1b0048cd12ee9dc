/*
 * Lists the stored caption and key pairs as rows that can be added, changed, deleted or cleared,
 * and writes them back only on Save. Clicking a row copies it into the two boxes, and Update puts
 * the boxes back into the list. The enabled states of Save and Update double as the record of
 * pending changes: edits turn them on, a completed save turns Save off, and Close asks about
 * either. The check box locks and unlocks the editing controls.
 */
#include "designer/frmAutoAccessKeysOptions.h"

#include <string>

#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "designer/WindowSize.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmAutoAccessKeysOptions";
constexpr long kMinWidth = 5115;
constexpr long kMinHeight = 5190;

const bool registered = vb::RegisterFormClass<frmAutoAccessKeysOptions>("frmAutoAccessKeysOptions");

// The confirm-on-cancel option holds the number 1.
bool ConfirmCancel() {
  // Stays false when the option cannot be read, so Close then asks nothing.
  bool confirm = false;
  vb::Try([&] { confirm = setting::ConfirmCancel.Read(); });
  return confirm;
}

}  // namespace

frmAutoAccessKeysOptions::frmAutoAccessKeysOptions() : Form("frmAutoAccessKeysOptions") {
  Caption("Auto Access Keys");
  Move(500, 500, kMinWidth, kMinHeight);
  // The form sees keys before the focused control does, so the F1 handler below works wherever the
  // focus is.
  KeyPreview(true);
  fraDefaults.Caption("Stan&dard Access Keys");
  chkStandardKeys.Caption("Appl&y Standard Access Keys");
  chkStandardKeys.Move(120, 240, 3000, 255);
  lvwStandardAccessKeys.View(vb::lvwReport);
  lvwStandardAccessKeys.FullRowSelect(true);
  lvwStandardAccessKeys.HideSelection(false);
  lvwStandardAccessKeys.ColumnHeaders().Add(0, "", "Caption");
  lvwStandardAccessKeys.ColumnHeaders().Add(0, "", "Access Key");
  lblMenuItem.Caption("Ca&ption:");
  txtMenuItem.MaxLength(100);
  lblAccessKey.Caption("&Key:");
  txtAccessKey.MaxLength(1);
  cmdUpdate.Caption("&Update");
  cmdClear.Caption("C&lear");
  cmdSave.Caption("&Save");
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  // Editing stays off until the box is ticked.
  for (vb::Control* c : std::initializer_list<vb::Control*>{&lvwStandardAccessKeys, &txtMenuItem, &txtAccessKey,
                                                            &cmdUpdate, &cmdClear})
    c->Enabled(false);

  On(Load, &frmAutoAccessKeysOptions::Form_Load);
  On(Resize, &frmAutoAccessKeysOptions::Form_Resize);
  On(chkStandardKeys.Click, &frmAutoAccessKeysOptions::chkStandardKeys_Click);
  On(cmdUpdate.Click, &frmAutoAccessKeysOptions::cmdUpdate_Click);
  On(cmdClear.Click, &frmAutoAccessKeysOptions::cmdClear_Click);
  On(cmdSave.Click, &frmAutoAccessKeysOptions::cmdSave_Click);
  On(cmdClose.Click, &frmAutoAccessKeysOptions::cmdClose_Click);
  On(lvwStandardAccessKeys.ItemClick, &frmAutoAccessKeysOptions::lvwStandardAccessKeys_ItemClick);
  On(lvwStandardAccessKeys.KeyDown, &frmAutoAccessKeysOptions::lvwStandardAccessKeys_KeyDown);
  // Cancels editing in place: a caption enters the list only through the boxes and the checks in
  // cmdUpdate_Click.
  lvwStandardAccessKeys.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  for (vb::TextBox* box : {&txtMenuItem, &txtAccessKey}) {
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
    // Typing in either box makes Update available, which also counts as a pending change when the
    // window is closed.
    box->Change.Bind([this] { vb::Try([&] { cmdUpdate.Enabled(true); }); });
  }
  // Captions may hold dots and blanks, so these skip the name filter; the key box below has no
  // such exception.
  txtMenuItem.KeyPress.Bind([](int& key) {
    if (key != '.' && key != ' ') key = ValidNameChars(key);
  });
  txtAccessKey.KeyPress.Bind([](int& key) { key = ValidNameChars(key); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "AutoAccessKeysOptions.html"); });
  });
}

void frmAutoAccessKeysOptions::Form_Load() {
  Set_Options();
  // Comes after Set_Options, because setting the check box can raise its Click, whose handler
  // enables Save.
  vb::Try([&] { cmdSave.Enabled(false); });
  vb::Try([&] { RestoreFormPosition(*this, AutoAccessKeysOptionsKey); });
}

void frmAutoAccessKeysOptions::Form_Resize() {
  if (!KeepMinimumSize(*this, kMinWidth, kMinHeight)) return;
  // Each move is guarded on its own, so one that fails does not keep the rest from being placed.
  auto step = [](auto&& body) { vb::Try(body); };
  // At the minimum size of 5115 by 5190 the frame is 4875 by 4170 and the list 4635 by 2670. The
  // list then ends at 3270, just above the boxes, which start at 4170 - 840 = 3330.
  step([&] { fraDefaults.Move(60, 0, Width() - 240, Height() - 1020); });
  step([&] { lvwStandardAccessKeys.Move(120, 600, fraDefaults.Width() - 240, fraDefaults.Height() - 1500); });
  const long boxes = fraDefaults.Height() - 840;
  step([&] { lblMenuItem.Move(120, boxes + 45, 700, 255); });
  step([&] { txtMenuItem.Move(840, boxes, fraDefaults.Width() - 2040, 315); });
  step([&] { lblAccessKey.Move(120, boxes + 435, 700, 255); });
  step([&] { txtAccessKey.Move(840, boxes + 390, 495, 315); });
  step([&] { cmdUpdate.Move(fraDefaults.Width() - 1140, boxes - 15, 1020, 345); });
  step([&] { cmdClear.Move(fraDefaults.Width() - 1140, boxes + 375, 1020, 345); });
  step([&] { cmdClose.Move(Width() - 1395, Height() - 930, 1215, 375); });
  step([&] { cmdSave.Move(cmdClose.Left() - 1300, cmdClose.Top(), 1215, 375); });
}

void frmAutoAccessKeysOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    // The stored rows are always listed: saving after ticking the box must not lose them.
    LoadStandardAccessKeys();
    chkStandardKeys.Value(AutoAccessKeysEditable.Read() ? vb::vbChecked : vb::vbUnchecked);
  });
}

void frmAutoAccessKeysOptions::LoadStandardAccessKeys() {
  vb::Guard(kModule, "LoadStandardAccessKeys", [&] {
    // Emptied first, so that a repeated load replaces the rows instead of doubling them.
    lvwStandardAccessKeys.ListItems().Clear();
    for (const auto& [caption, key] : ReadList(SectionAccessKeys))
      lvwStandardAccessKeys.ListItems().Add(0, "", caption).SubItems(1, key);
    qv::SetRedraw(lvwStandardAccessKeys, true);
  });
}

void frmAutoAccessKeysOptions::chkStandardKeys_Click() {
  vb::Try([&] {
    const bool on = chkStandardKeys.Value() == vb::vbChecked;
    for (vb::Control* c :
         std::initializer_list<vb::Control*>{&lvwStandardAccessKeys, &txtMenuItem, &txtAccessKey, &cmdClear})
      c->Enabled(on);
    // Unticking also switches Update off, but ticking does not switch it on: that waits for a
    // change in one of the boxes.
    if (!on) cmdUpdate.Enabled(false);
    cmdSave.Enabled(true);
  });
}

void frmAutoAccessKeysOptions::ClearBoxes() {
  txtMenuItem.Text("");
  txtAccessKey.Text("");
}

void frmAutoAccessKeysOptions::cmdUpdate_Click() {
  vb::Guard(kModule, "cmdUpdate_Click", [&] {
    const std::string caption = txtMenuItem.Text();
    const std::string key = txtAccessKey.Text();
    // Shows the reason and puts the focus on the box to correct; the list and both boxes stay as
    // they are.
    auto refuse = [&](std::string_view text, vb::TextBox& box) {
      vb::MsgBox(text, vb::vbExclamation);
      SafeSetFocus(box);
    };
    if (vb::Trim(caption).empty()) return refuse("You need to enter a menu caption!", txtMenuItem);
    if (vb::Trim(key).empty()) return refuse("You need to enter an access key!", txtAccessKey);
    if (vb::InStr(caption, key) == 0) return refuse("Access key is not in the caption!", txtAccessKey);
    // The first row whose text matches keeps that text and gets only the new key, so an update
    // does not list a caption twice. A row is added only when none matches.
    vb::ListItem* row = nullptr;
    for (const auto& item : lvwStandardAccessKeys.ListItems())
      if (!row && vb::IEquals(item->Text, caption)) row = item.get();
    if (!row) {
      row = &lvwStandardAccessKeys.ListItems().Add(0, "", caption);
    }
    row->SubItems(1, key);
    // The boxes are emptied before Update is disabled, since a Change raised by emptying them
    // would enable it again.
    ClearBoxes();
    cmdUpdate.Enabled(false);
    cmdSave.Enabled(true);
  });
}

void frmAutoAccessKeysOptions::lvwStandardAccessKeys_ItemClick(vb::ListItem& item) {
  vb::Try([&] {
    // With the row's caption in the box, a following Update finds this same row and changes its
    // key.
    txtMenuItem.Text(item.Text);
    txtAccessKey.Text(item.SubItems(1));
  });
}

void frmAutoAccessKeysOptions::lvwStandardAccessKeys_KeyDown(int& keyCode, int) {
  if (keyCode != vb::vbKeyDelete) return;
  vb::Guard(kModule, "lvwStandardAccessKeys_KeyDown", [&] {
    vb::ListItem* row = lvwStandardAccessKeys.SelectedItem();
    if (!row) return;
    if (vb::MsgBox("Are you sure you want to delete the access key for the caption '" + row->Text + "'?",
                   vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    // The row must not be used after this; its text was needed for the question above.
    lvwStandardAccessKeys.ListItems().Remove(row->Index());
    ClearBoxes();
    // Selects the first remaining row, so that Delete can be pressed again; an emptied list has
    // none to select.
    if (lvwStandardAccessKeys.ListItems().Count() > 0) lvwStandardAccessKeys.ListItems().Item(1).Selected(true);
    cmdSave.Enabled(true);
  });
}

void frmAutoAccessKeysOptions::cmdClear_Click() {
  vb::Guard(kModule, "cmdClear_Click", [&] {
    // Empties the list only; the stored table keeps its rows until Save.
    lvwStandardAccessKeys.ListItems().Clear();
    ClearBoxes();
    cmdSave.Enabled(true);
  });
}

// The option and the whole table in one store transaction: a failure leaves the table stored
// before as it was.
bool frmAutoAccessKeysOptions::UpdateRegistry() {
  return ReplaceList(kModule, "UpdateRegistry", [&] {
    Options::WriteText(AutoAccessKeysEditable.Key, chkStandardKeys.Value() == vb::vbChecked ? "1" : "0");
    // The old section goes first, so rows deleted from the list do not survive in the store.
    // Deleting a section that does not exist raises an error in VB, which must not stop a first
    // save.
    vb::Try([] { vb::DeleteSetting(gstrAppName, SectionAccessKeys); });
    for (const auto& row : lvwStandardAccessKeys.ListItems()) {
      const std::string key = row->SubItems(1);
      // A row with a blank caption or a blank key is not written.
      if (!vb::Trim(row->Text).empty() && !vb::Trim(key).empty())
        vb::SaveSetting(gstrAppName, SectionAccessKeys, row->Text, key);
    }
  });
}

void frmAutoAccessKeysOptions::cmdSave_Click() {
  vb::Guard(kModule, "cmdSave_Click", [&] {
    // After a failed save the button stays enabled, so the changes still count as pending and can
    // be saved again.
    if (!UpdateRegistry()) return;
    cmdSave.Enabled(false);
    SafeSetFocus(cmdClose);
    // The position is kept only in the normal state, so the bounds of a maximized or minimized
    // window are not stored.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, AutoAccessKeysOptionsKey);
  });
}

void frmAutoAccessKeysOptions::cmdClose_Click() {
  vb::Try([&] {
    // An enabled Update counts too: it means text typed into the boxes that has not reached the
    // list.
    if (ConfirmCancel() && (cmdSave.Enabled() || cmdUpdate.Enabled()) &&
        vb::MsgBox("You have made changes, Are you sure?", vb::vbYesNo | vb::vbExclamation) == vb::vbNo)
      return;
    Hide();
  });
}

}  // namespace qv
